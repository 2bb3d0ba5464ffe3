#include "UI/Scan/ZDLogicEngine_QRCode.h"

#include "Logic/Engine/ZDURLRequest.h"
#include "base/JsonRead.h"

std::shared_ptr<ZDLogicEngine_QRCode> ZDLogicEngine_QRCode::sharedEngine() {
    return singleton<ZDLogicEngine_QRCode>();
}

void ZDLogicEngine_QRCode::sendQRCodeQuery(const std::optional<std::string>& code,
                                           const std::optional<std::string>& params,
                                           const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    base::Json parameters = {{"code", code.value_or("")}, {"params", params.value_or("")}};
    sendApi("oss.qrCenter", parameters, kQRCodeQuery, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_QRCode::requestSuccess(ZDURLRequest& request, const base::Json& document) {
    auto response = std::make_shared<ZDQRCodeResponse>();
    response->publicCMDID = kQRCodeQuery;
    const base::Json& data = base::jsonObject(document, "data");
    auto action = data.find("action");
    if (action != data.end() && action->is_string()) response->action = action->get<std::string>();
    (void)request;
    return response;
}
