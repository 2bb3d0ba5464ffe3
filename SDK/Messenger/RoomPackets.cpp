#include "SDK/Messenger/RoomPackets.h"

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

// Only the vector's base type is checked; each element is read with the record's reader.
template <class T>
void getRecords(CPackData& pack, VECTOR<T>& records) {
    pack.expectField(FT_VECTOR);
    uint32_t n;
    pack >> n;
    if (n > kMaxVectorCount) throw PACK_LENGTH_ERROR;
    auto& list = records.mutate();
    for (uint32_t i = 0; i < n; ++i) {
        T record;
        pack >> record;
        list.push_back(std::move(record));
    }
}

template <class T>
void getRecord(CPackData& pack, T& record) {
    pack.expectField(FT_STRUCT);
    pack >> record;
}

}  // namespace

CPackData& operator<<(CPackData& pack, const SRoomUserInfo& value) {
    pack << uint8_t(2);
    put(pack, value.userId);
    put(pack, value.nickname);
    return pack;
}

CPackData& operator>>(CPackData& pack, SRoomUserInfo& value) {
    const uint8_t count = pack.readFieldCount(2);
    get(pack, value.userId);
    get(pack, value.nickname);
    pack.skipFields(count, 2);
    return pack;
}

CPackData& operator>>(CPackData& pack, SMpcsMessage& value) {
    const uint8_t count = pack.readFieldCount(4);
    get(pack, value.senderId);
    get(pack, value.kind);
    get(pack, value.body);
    get(pack, value.sendTime);
    if (count >= 5) get(pack, value.opaqueNumber);
    pack.skipFields(count, count >= 5 ? 5 : 4);
    return pack;
}

CPackData& operator>>(CPackData& pack, SRoomInfo& value) {
    const uint8_t count = pack.readFieldCount(6);
    get(pack, value.roomName);
    get(pack, value.opaqueText);
    get(pack, value.memberTimeFlag);
    getRecords(pack, value.members);
    get(pack, value.opaqueNumber);
    getRecords(pack, value.messages);
    if (count >= 7) get(pack, value.messageTimeFlag);
    pack.skipFields(count, count >= 7 ? 7 : 6);
    return pack;
}

void CMpcsReqCreateroom::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(2);
        put(*this, roomName);
        putRecords(*this, members);
    });
}

int CMpcsRspCreateroom::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(4);
        get(*this, result);
        get(*this, roomId);
        getRecord(*this, room);
        get(*this, retMsg);
    });
}

int CMpcsNtfCreateroom::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(3);
        get(*this, roomId);
        get(*this, opaqueText);
        getRecord(*this, room);
    });
}

void CMpcsReqInviteroom::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(3);
        put(*this, roomId);
        putRecords(*this, members);
        put(*this, message);
    });
}

int CMpcsReqInviteroom::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(3);
        get(*this, roomId);
        getRecords(*this, members);
        get(*this, message);
    });
}

int CMpcsRspInviteroom::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(5);
        get(*this, result);
        get(*this, roomId);
        getRecords(*this, members);
        get(*this, memberTimeFlag);
        get(*this, retMsg);
    });
}

void CMpcsReqExitroom::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(1);
        put(*this, roomId);
    });
}

int CMpcsReqExitroom::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(1);
        get(*this, roomId);
    });
}

int CMpcsRspExitroom::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(2);
        get(*this, result);
        get(*this, opaqueText);
    });
}

void CMpcsReqGetroominfo::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(3);
        put(*this, roomId);
        put(*this, messageTimeFlag);
        put(*this, memberTimeFlag);
    });
}

int CMpcsRspGetroominfo::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(3);
        get(*this, result);
        get(*this, roomId);
        getRecord(*this, room);
    });
}

void CMpcsReqSendMsg::PackData(std::string& out) {
    ResetOutBuff(out);
    out.reserve(64 + roomId.size() + body.size() + receiverId.size());
    runPack(out, [&] {
        *this << uint8_t(5);
        put(*this, roomId);
        put(*this, opaqueFlag);
        put(*this, body);
        put(*this, receiverId);
        put(*this, messageId);
    });
}

int CMpcsReqSendMsg::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(5);
        get(*this, roomId);
        get(*this, opaqueFlag);
        get(*this, body);
        get(*this, receiverId);
        get(*this, messageId);
    });
}

int CMpcsNtfMessage::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(3);
        get(*this, roomId);
        get(*this, opaqueText);
        get(*this, kind);
    });
}

int CMpcsNtfUsersts::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(7);
        get(*this, roomId);
        get(*this, userId);
        get(*this, nickname);
        get(*this, operatorId);
        get(*this, left);
        get(*this, memberTimeFlag);
        get(*this, opaqueText);
    });
}

}  // namespace messenger
