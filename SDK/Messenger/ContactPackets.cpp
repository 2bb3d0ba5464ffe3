#include "SDK/Messenger/ContactPackets.h"

#include "SDK/Messenger/FieldIO.h"
#include "SDK/Messenger/SessionPackets.h"

namespace messenger {

using field::get;
using field::put;

namespace {

template <class T>
void putRecords(CPackData& pack, const VECTOR<T>& records) {
    pack << uint8_t(FT_VECTOR) << uint8_t(FT_STRUCT) << static_cast<uint32_t>(records.size());
    for (const auto& record : records.get()) pack << record;
}

uint32_t readCount(CPackData& pack) {
    pack.expectField(FT_VECTOR);  // the element descriptor is not compared
    uint32_t n;
    pack >> n;
    if (n > kMaxVectorCount) throw PACK_LENGTH_ERROR;
    return n;
}

template <class T>
void getRecords(CPackData& pack, VECTOR<T>& records) {
    const uint32_t n = readCount(pack);
    auto& list = records.mutate();
    for (uint32_t i = 0; i < n; ++i) {
        T record;
        pack >> record;
        list.push_back(std::move(record));
    }
}

void putStrings(CPackData& pack, const std::vector<std::string>& strings) {
    pack << uint8_t(FT_VECTOR) << uint8_t(FT_STRING) << static_cast<uint32_t>(strings.size());
    for (const auto& s : strings) pack << s;
}

void getStrings(CPackData& pack, std::vector<std::string>& strings) {
    const uint32_t n = readCount(pack);
    for (uint32_t i = 0; i < n; ++i) {
        std::string s;
        pack >> s;
        strings.push_back(std::move(s));
    }
}

template <class T>
void getRecord(CPackData& pack, T& record) {
    pack.expectField(FT_STRUCT);
    pack >> record;
}

}  // namespace

CPackData& operator<<(CPackData& pack, const SContactInfo& value) {
    pack << uint8_t(5);
    put(pack, value.contactId);
    put(pack, value.nickname);
    put(pack, value.md5Phone);
    put(pack, value.opaqueText);
    put(pack, value.groupId);
    return pack;
}

CPackData& operator>>(CPackData& pack, SContactInfo& value) {
    const uint8_t count = pack.readFieldCount(5);
    get(pack, value.contactId);
    get(pack, value.nickname);
    get(pack, value.md5Phone);
    get(pack, value.opaqueText);
    get(pack, value.groupId);
    pack.skipFields(count, 5);
    return pack;
}

CPackData& operator<<(CPackData& pack, const SChgContactInfo& value) {
    pack << uint8_t(5);
    put(pack, value.changeMask);
    put(pack, value.contactId);
    put(pack, value.nickname);
    put(pack, value.opaqueText);
    put(pack, value.opaqueNumber);
    return pack;
}

CPackData& operator>>(CPackData& pack, SChgContactInfo& value) {
    const uint8_t count = pack.readFieldCount(5);
    get(pack, value.changeMask);
    get(pack, value.contactId);
    get(pack, value.nickname);
    get(pack, value.opaqueText);
    get(pack, value.opaqueNumber);
    pack.skipFields(count, 5);
    return pack;
}

CPackData& operator>>(CPackData& pack, SUserGroup& value) {
    const uint8_t count = pack.readFieldCount(3);
    get(pack, value.groupId);
    get(pack, value.parentId);
    get(pack, value.name);
    pack.skipFields(count, 3);
    return pack;
}

CPackData& operator>>(CPackData& pack, SLatentContact& value) {
    const uint8_t count = pack.readFieldCount(8);
    get(pack, value.userId);
    get(pack, value.nickname);
    get(pack, value.phoneMD5);
    get(pack, value.reason);
    get(pack, value.distance);
    get(pack, value.gender);
    get(pack, value.avatar);
    get(pack, value.signature);
    pack.skipFields(count, 8);
    return pack;
}

CPackData& operator>>(CPackData& pack, SNotifyContactOperate& value) {
    const uint8_t count = pack.readFieldCount(4);
    get(pack, value.operation);
    get(pack, value.contactId);
    get(pack, value.nickname);
    get(pack, value.detail);
    pack.skipFields(count, 4);
    return pack;
}

CPackData& operator>>(CPackData& pack, SContactAddNotify& value) {
    const uint8_t count = pack.readFieldCount(2);
    get(pack, value.opaqueNumber);
    get(pack, value.contactRecord);
    pack.skipFields(count, 2);
    return pack;
}

CPackData& operator>>(CPackData& pack, SFriendRecommendItem& value) {
    const uint8_t count = pack.readFieldCount(7);
    get(pack, value.userId);
    get(pack, value.nickname);
    get(pack, value.md5Phone);
    get(pack, value.relation);
    get(pack, value.message);
    get(pack, value.opaqueText);
    get(pack, value.avatar);
    pack.skipFields(count, 7);
    return pack;
}

CPackData& operator>>(CPackData& pack, SFriendRecommendList& value) {
    const uint8_t count = pack.readFieldCount(1);
    getRecords(pack, value.items);
    pack.skipFields(count, 1);
    return pack;
}

void CCntReqGetContact::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(2);
        put(*this, syncFlag);
        put(*this, contactCount);
    });
}

int CCntReqGetContact::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(2);
        get(*this, syncFlag);
        get(*this, contactCount);
    });
}

int CCntRspGetContact::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(3);
        get(*this, result);
        getRecords(*this, contacts);
        get(*this, syncFlag);
    });
}

void CCntReqAddContact::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(4) << uint8_t(FT_STRUCT) << contact;
        put(*this, addType);
        put(*this, message);
        put(*this, opaqueNumber);
    });
}

int CCntReqAddContact::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        const uint8_t count = readFieldCount(3);
        getRecord(*this, contact);
        get(*this, addType);
        get(*this, message);
        if (count >= 4) get(*this, opaqueNumber);
    });
}

int CCntRspAddContact::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        const uint8_t count = readFieldCount(5);
        get(*this, result);
        get(*this, addState);
        getRecord(*this, contact);
        get(*this, syncFlag);
        get(*this, opaqueText);
        if (count >= 6) get(*this, question);
        if (count >= 7) get(*this, opaqueText2);
    });
}

std::string CCntReqAckContact::tooLong() const {
    return contactId.size() > kMaxContactIdLength ? "contact id" : "";
}

void CCntReqAckContact::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        if (!tooLong().empty()) throw PACK_SYSTEM_ERROR;
        *this << uint8_t(5);
        put(*this, uint8_t(ackType == 0 ? 0 : 1));
        put(*this, contactId);
        put(*this, opaqueNumber);
        put(*this, displayName);
        put(*this, message);
    });
}

int CCntReqAckContact::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(5);
        get(*this, ackType);
        get(*this, contactId);
        get(*this, opaqueNumber);
        get(*this, displayName);
        get(*this, message);
    });
}

void CCntReqChgContact::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(1);
        putRecords(*this, changes);
    });
}

int CCntReqChgContact::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(1);
        getRecords(*this, changes);
    });
}

int CCntRspChgContact::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(3);
        get(*this, result);
        getRecords(*this, changes);
        get(*this, syncFlag);
    });
}

void CCntReqDelContact::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(1);
        putStrings(*this, contactIds);
    });
}

int CCntReqDelContact::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(1);
        getStrings(*this, contactIds);
    });
}

int CCntRspDelContact::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(3);
        get(*this, result);
        getStrings(*this, contactIds);
        get(*this, syncFlag);
    });
}

void CCntReqGetGroup::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(1);
        put(*this, groupStamp);
    });
}

int CCntReqGetGroup::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(1);
        get(*this, groupStamp);
    });
}

int CCntRspGetGroup::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(3);
        get(*this, result);
        getRecords(*this, groups);
        get(*this, groupStamp);
    });
}

void CImReqGetContactsFlag::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(2);
        putStrings(*this, userIds);
        put(*this, opaqueNumber);
    });
}

int CImReqGetContactsFlag::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(1);
        getStrings(*this, userIds);
    });
}

int CImRspGetContactsFlag::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(2);
        get(*this, result);
        getStrings(*this, contactIds);
    });
}

void CImReqSearchLatentContact::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(3);
        put(*this, searchType);
        put(*this, longitude);
        put(*this, latitude);
    });
}

int CImReqSearchLatentContact::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        const uint8_t count = readFieldCount(1);
        get(*this, searchType);
        if (count >= 2) get(*this, longitude);
        if (count >= 3) get(*this, latitude);
    });
}

int CImRspSearchLatentContact::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(2);
        get(*this, result);
        getRecords(*this, contacts);
    });
}

}  // namespace messenger
