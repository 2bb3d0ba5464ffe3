// The payment-QR engine: sends a scanned payment-service QR code to the app server, which
// tells whether it stands for a marketplace item. An unrecognised code is a successful reply
// whose success flag is false.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). sharedEngine() makes the one
// instance on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_VureroQRCode : public ZDLogicEngine {
public:
    static constexpr int32_t kScan = 750;

    static std::shared_ptr<ZDLogicEngine_VureroQRCode> sharedEngine();

    bool sendVureroQRCodeQuery(const std::string& code,
                               const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // A ZDVureroQRCodeResponse for every reply of command 750; null for any other command.
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;
};
