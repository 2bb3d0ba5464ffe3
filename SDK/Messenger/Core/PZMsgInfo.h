// One chat message's fields as a plain value: no behaviour besides its fields. The messages
// themselves live in the store as PZMessage records; nothing makes a PZMsgInfo.
#pragma once

#include <cstdint>
#include <string>

#include "base/Date.h"

namespace messenger {

struct PZMsgInfo {
    int64_t audioPlayStatus = 0;
    std::string content;
    int64_t duration = 0;
    int64_t fileSize = 0;
    std::string imagePreviewURL;
    int64_t index = 0;
    int64_t isOutgoing = 0;
    int64_t messageId = 0;
    std::string mimeType;
    std::string receiverId;
    std::string sectionName;
    std::string senderId;
    int64_t status = 0;
    base::Date time;
    int64_t type = 0;
};

}  // namespace messenger
