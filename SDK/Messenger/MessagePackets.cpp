#include "SDK/Messenger/MessagePackets.h"

#include "SDK/Messenger/FieldIO.h"
#include "SDK/Messenger/SessionPackets.h"

namespace messenger {

using field::get;
using field::put;

CPackData& operator<<(CPackData& pack, const SMsgItem& value) {
    const bool extra = value.extraNumber != kAbsentExtraNumber;
    pack << uint8_t(extra ? 6 : 5);
    put(pack, value.type);
    put(pack, value.content);
    put(pack, value.previewUrl);
    put(pack, value.fileSize);
    put(pack, value.duration);
    if (extra) put(pack, value.extraNumber);
    return pack;
}

CPackData& operator>>(CPackData& pack, SMsgItem& value) {
    const uint8_t count = pack.readFieldCount(5);
    get(pack, value.type);
    get(pack, value.content);
    get(pack, value.previewUrl);
    get(pack, value.fileSize);
    get(pack, value.duration);
    if (count >= 6) get(pack, value.extraNumber);
    pack.skipFields(count, count >= 6 ? 6 : 5);
    return pack;
}

CPackData& operator<<(CPackData& pack, const SMessageBody& value) {
    pack << uint8_t(1) << uint8_t(FT_VECTOR) << uint8_t(FT_STRUCT)
         << static_cast<uint32_t>(value.items.size());
    for (const auto& item : value.items.get()) pack << item;
    return pack;
}

CPackData& operator>>(CPackData& pack, SMessageBody& value) {
    const uint8_t count = pack.readFieldCount(1);
    pack.expectField(FT_VECTOR);  // the element descriptor is not compared
    uint32_t n;
    pack >> n;
    if (n > kMaxVectorCount) throw PACK_LENGTH_ERROR;
    auto& items = value.items.mutate();
    for (uint32_t i = 0; i < n; ++i) {
        SMsgItem item;
        pack >> item;
        items.push_back(std::move(item));
    }
    pack.skipFields(count, 1);
    return pack;
}

CPackData& operator<<(CPackData& pack, const SMsgStatus& value) {
    pack << uint8_t(1);
    put(pack, value.status);
    return pack;
}

CPackData& operator>>(CPackData& pack, SNotifyOffmsgItem& value) {
    const uint8_t count = pack.readFieldCount(2);
    get(pack, value.messageCount);
    get(pack, value.totalSize);
    pack.skipFields(count, 2);
    return pack;
}

std::string CImReqSendimmessage::tooLong() const {
    return receiverId.size() > kMaxReceiverIdLength ? "receiver id" : "";
}

void CImReqSendimmessage::PackData(std::string& out) {
    ResetOutBuff(out);
    out.reserve(64 + receiverId.size() + opaqueText.size() + body.size());
    runPack(out, [&] {
        if (!tooLong().empty()) throw PACK_SYSTEM_ERROR;
        *this << uint8_t(7);
        put(*this, receiverId);
        put(*this, chatFlag);
        put(*this, messageKind);
        put(*this, messageId);
        put(*this, opaqueText);
        put(*this, body);
        put(*this, appIdType);
    });
}

int CImReqSendimmessage::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        const uint8_t count = readFieldCount(6);
        get(*this, receiverId);
        get(*this, chatFlag);
        get(*this, messageKind);
        get(*this, messageId);
        get(*this, opaqueText);
        get(*this, body);
        if (count >= 7) get(*this, appIdType);
    });
}

void CImNtfImmessage::PackData(std::string& out) {
    ResetOutBuff(out);
    out.reserve(64 + senderId.size() + body.size() + senderNick.size());
    runPack(out, [&] {
        *this << uint8_t(6);
        put(*this, senderId);
        put(*this, sendTime);
        put(*this, messageKind);
        put(*this, messageId);
        put(*this, body);
        put(*this, senderNick);
    });
}

int CImNtfImmessage::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(6);
        get(*this, senderId);
        get(*this, sendTime);
        get(*this, messageKind);
        get(*this, messageId);
        get(*this, body);
        get(*this, senderNick);
    });
}

int CImNtfOperationtip::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(4);
        get(*this, opaqueText);
        get(*this, opaqueNumber);
        get(*this, tipKind);
        get(*this, payload);
    });
}

void CImReqDelofflinemsg::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(2);
        put(*this, lastTime);
        put(*this, messageCount);
    });
}

void CImReqChgstatus::PackData(std::string& out) {
    ResetOutBuff(out);
    runPack(out, [&] {
        *this << uint8_t(2);
        put(*this, status);
        put(*this, previousStatus);
    });
}

}  // namespace messenger
