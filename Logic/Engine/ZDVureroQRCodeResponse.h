// The reply to a scanned payment-service QR code: whether the server recognised it and, when
// it did, the marketplace item it stands for; otherwise the payment service's error fields.
//
// Contract: a plain value made on the main thread by ZDLogicEngine_VureroQRCode and owned by
// the caller.
#pragma once

#include <string>

#include "Logic/Engine/ZDResponse.h"
#include "base/Json.h"

class ZDVureroQRCodeResponse : public ZDResponse {
public:
    // Reads the reply's "data" object.
    void initWithDictionary(const base::Json& data) override;

    bool success = false;
    std::string itemType;
    std::string itemId;
    std::string systemErrorCode;
    std::string businessErrorCode;
    std::string businessErrorMessage;
};
