// Asks the gateway for an access token to upload one file with
// ("com.virivo.zoze.getUploadFileToken", version "1.0").
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Session signed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/ZOZERequest.h"
#include "base/Json.h"

class ZOZEGetUploadFileTokenResult {
public:
    ZOZEGetUploadFileTokenResult() = default;
    explicit ZOZEGetUploadFileTokenResult(const base::Json& data);

    int32_t tryNum = 0;  // uploads the token allows
    std::optional<std::string> accessToken;
    int64_t validTime = 0;
};

class ZOZEGetUploadFileTokenRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.getUploadFileToken";

    static std::shared_ptr<ZOZEGetUploadFileTokenRequest> create();
    // Protocol "v" = "1.0", nothing else.
    void sendRequest() override;
    // Null when the reply has no data.
    std::shared_ptr<ZOZEGetUploadFileTokenResult> buildGetUploadFileTokenResult() const;

protected:
    ZOZEGetUploadFileTokenRequest() = default;
};
