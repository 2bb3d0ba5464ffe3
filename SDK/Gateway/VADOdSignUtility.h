// The gateway signature: MD5 over "[ecode&]secret&md5(appKey)&api&v&imei&imsi&md5(data)&t",
// lower-case hexadecimal, where md5(data) digests the compact JSON text that is sent.
// In safe-secret mode the outside secret manager signs instead (absent without one).
//
// Contract: pure apart from the secret-manager lookup; any thread.
#pragma once

#include <optional>
#include <string>

#include "base/Json.h"

class VADOdSignUtility final {
public:
    VADOdSignUtility() = delete;

    static std::optional<std::string> getZozeSignWithParm(
        const base::Json& data, const std::string& api, const std::string& version,
        const std::optional<std::string>& ecode, const std::string& imei,
        const std::string& imsi, const std::string& timeStamp, const std::string& appKey,
        const std::string& appSecret, bool safeSecret = false);

    // The same, over the "data" object's wire text already made (dataJSONText).
    static std::optional<std::string> getZozeSignWithDataText(
        const std::string& dataText, const std::string& api, const std::string& version,
        const std::optional<std::string>& ecode, const std::string& imei,
        const std::string& imsi, const std::string& timeStamp, const std::string& appKey,
        const std::string& appSecret, bool safeSecret = false);

    // The JSON text of a "data" object as it goes on the wire ("{}" when empty).
    static std::string dataJSONText(const base::Json& data);
};
