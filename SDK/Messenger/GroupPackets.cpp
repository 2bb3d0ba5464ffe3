#include "SDK/Messenger/GroupPackets.h"

#include "SDK/Messenger/FieldIO.h"
#include "SDK/Messenger/SessionPackets.h"
#include "base/TextEncoding.h"

namespace messenger {

using field::get;
using field::put;

void CImReqTribe::PackData(std::string& out) {
    ResetOutBuff(out);
    out.reserve(32 + operation.size() + params.size() + clientData.size());
    runPack(out, [&] {
        *this << uint8_t(3);
        put(*this, operation);
        put(*this, params);
        put(*this, clientData);
    });
}

int CImReqTribe::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(3);
        get(*this, operation);
        get(*this, params);
        get(*this, clientData);
    });
}

int CImRspTribe::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(4);
        get(*this, result);
        get(*this, operation);
        get(*this, data);
        get(*this, clientData);
    });
}

int CImNtfTribe::UnpackData(const std::string& in) {
    ResetInBuff(in);
    return runUnpack([&] {
        readFieldCount(2);
        get(*this, operation);
        get(*this, data);
    });
}

std::optional<std::string> CImNtfTribe::dataText() const {
    if (auto text = base::decodeText(data, "UTF-8")) return text;
    return base::gb18030ToUtf8(data);
}

CPackData& operator<<(CPackData& pack, const SNotifyPlugin& value) {
    pack << uint8_t(10);
    put(pack, value.pluginId);
    put(pack, value.itemId);
    put(pack, value.opaqueText);
    put(pack, value.notifyTime);
    put(pack, value.expireTime);
    put(pack, value.notifyType);
    put(pack, value.title);
    put(pack, value.logoUrl);
    put(pack, value.content);
    put(pack, value.detailUrl);
    return pack;
}

CPackData& operator>>(CPackData& pack, SNotifyPlugin& value) {
    const uint8_t count = pack.readFieldCount(10);
    get(pack, value.pluginId);
    get(pack, value.itemId);
    get(pack, value.opaqueText);
    get(pack, value.notifyTime);
    get(pack, value.expireTime);
    get(pack, value.notifyType);
    get(pack, value.title);
    get(pack, value.logoUrl);
    get(pack, value.content);
    get(pack, value.detailUrl);
    uint8_t read = 10;
    if (count >= 11) {
        get(pack, value.opaqueText2);
        read = 11;
    }
    if (count >= 12) {
        get(pack, value.opaqueNumber);
        read = 12;
    }
    pack.skipFields(count, read);
    return pack;
}

}  // namespace messenger
