// Group ("tribe") operation packets, which carry a named operation with JSON text, and the
// plug-in notice record carried inside message pushes and operation tips.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "SDK/Messenger/PackData.h"

namespace messenger {

class CImReqTribe : public CPackData {
public:
    std::string operation;
    std::string params;      // a JSON object as text
    std::string clientData;  // returned in the reply
    void PackData(std::string& out);
    int UnpackData(const std::string& in);
};

class CImRspTribe : public CPackData {
public:
    uint32_t result = UINT32_MAX;
    std::string operation;
    std::string data;
    std::string clientData;
    int UnpackData(const std::string& in);
};

class CImNtfTribe : public CPackData {
public:
    std::string operation;  // "tribeMsg" or "inviteTribe"
    std::string data;
    int UnpackData(const std::string& in);
    // `data` as UTF-8 text: as it is when valid UTF-8, else decoded from GB 18030.
    std::optional<std::string> dataText() const;
};

struct SNotifyPlugin {
    uint32_t pluginId = 0;
    std::string itemId;
    std::string opaqueText;
    uint32_t notifyTime = 0;
    uint32_t expireTime = 0;  // 0: none
    uint32_t notifyType = 0;
    std::string title;
    std::string logoUrl;
    std::string content;
    std::string detailUrl;
    std::string opaqueText2;   // optional 11th field
    uint32_t opaqueNumber = 0;  // optional 12th field
};
CPackData& operator>>(CPackData& pack, SNotifyPlugin& value);
// The ten fields a plug-in service writes (the optional two are left out).
CPackData& operator<<(CPackData& pack, const SNotifyPlugin& value);

}  // namespace messenger
