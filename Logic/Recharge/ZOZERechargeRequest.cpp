#include "Logic/Recharge/ZOZERechargeRequest.h"

std::shared_ptr<ZOZERechargeRequest> ZOZERechargeRequest::create(const std::string& api, bool userSession) {
    std::shared_ptr<ZOZERechargeRequest> request(new ZOZERechargeRequest);
    request->initWithMethod(api);
    request->timeOutSeconds = 30;
    if (userSession) request->setNeedEcode(true);
    return request;
}

void ZOZERechargeRequest::sendRequest() {
    for (const auto& [key, value] : dataParams) addDataParam(value, key);
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}
