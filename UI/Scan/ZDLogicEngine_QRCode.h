// The short-link resolver: a QR code printed as a link under the mobile site's "/qr/" path is
// resolved by the app server ("oss.qrCenter", command 751) into an action for the app's router.
//
// Contract: a feature engine on the ZDLogicEngine core (main thread; the caller is not owned).
// One engine per process; the delegate hears zdLogicEngineSuccess with a ZDQRCodeResponse, or
// zdLogicEngineFail, both with command 751.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDResponse.h"

class ZDQRCodeResponse : public ZDResponse {
public:
    // The action to run; none when the reply carries none (still a success).
    std::optional<std::string> action;
};

class ZDLogicEngine_QRCode : public ZDLogicEngine {
public:
    static constexpr int32_t kQRCodeQuery = 751;

    static std::shared_ptr<ZDLogicEngine_QRCode> sharedEngine();

    // A missing code or params is sent as the empty string.
    void sendQRCodeQuery(const std::optional<std::string>& code, const std::optional<std::string>& params,
                         const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;
};
