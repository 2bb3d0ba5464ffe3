#include "Logic/Engine/ZDLogicEngine_VureroQRCode.h"

#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Engine/ZDVureroQRCodeResponse.h"
#include "base/JsonRead.h"

std::shared_ptr<ZDLogicEngine_VureroQRCode> ZDLogicEngine_VureroQRCode::sharedEngine() {
    return singleton<ZDLogicEngine_VureroQRCode>();
}

bool ZDLogicEngine_VureroQRCode::sendVureroQRCodeQuery(
    const std::string& code, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("vureroQRCode.scan", {{"qrcode", code}}, kScan, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_VureroQRCode::requestSuccess(ZDURLRequest& request,
                                                                       const base::Json& document) {
    if (request.publicCMDID != kScan) return nullptr;
    auto response = std::make_shared<ZDVureroQRCodeResponse>();
    response->initWithDictionary(base::jsonObject(document, "data"));
    response->publicCMDID = kScan;
    return response;
}
