// The reply and error objects of the app-server road. A reply names the call it answers by
// its command id; feature engines derive their reply classes from ZDResponse.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Json.h"

// `object[key]` exactly as the reply sent it, for readers that keep a value whatever its
// type; a shared null when `object` is not an object or lacks the key.
inline const base::Json& replyMember(const base::Json& object, std::string_view key) {
    static const base::Json none;
    if (!object.is_object())
        return none;
    auto found = object.find(key);
    return found == object.end() ? none : *found;
}

class ZDResponse {
public:
    virtual ~ZDResponse() = default;
    // The base only initialises; reply classes built from a dictionary override it.
    virtual void initWithDictionary(const base::Json&) {}

    int32_t retCode = 0;
    std::string retMsg;
    int32_t publicCMDID = 0;
    base::Json responseData;  // the parsed reply document, or what a subclass keeps there
};

class ZDResponseError {
public:
    // The code of a degraded, missing or unreadable reply.
    static constexpr int32_t kUnknownErrorCode = INT32_MIN;
    // The code of a session that could not be renewed.
    static constexpr int32_t kSessionExpiredCode = -105;

    int32_t publicCMDID = 0;
    int32_t errorCode = 0;
    std::string errorCodeString;
    std::string errorString;
};
