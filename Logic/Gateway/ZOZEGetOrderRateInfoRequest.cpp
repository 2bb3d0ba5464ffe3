#include "Logic/Gateway/ZOZEGetOrderRateInfoRequest.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

std::shared_ptr<ZOZEGetOrderRateInfoRequest> ZOZEGetOrderRateInfoRequest::create() {
    std::shared_ptr<ZOZEGetOrderRateInfoRequest> request(new ZOZEGetOrderRateInfoRequest);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEGetOrderRateInfoRequest::sendRequest() {
    addParam("1.0", "v");
    gateway::addSessionId(*this);
    if (!orderId.empty()) addDataParam(orderId, "orderId");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEGetOrderRateInfoResult> ZOZEGetOrderRateInfoRequest::buildGetOrderRateInfoResult() const {
    const auto json = responseJSON();
    if (!json) return nullptr;
    auto result = std::make_shared<ZOZEGetOrderRateInfoResult>();
    result->orderType = base::jsonInt(*json, "orderType");
    const base::Json& main = base::jsonObject(*json, "mainOrderRateInfo");
    result->mainOrderRateInfo = KVModel::modelWithJSON<KVOrderRateInfo>(main.is_object() ? main : base::Json());
    const base::Json& subs = base::jsonArray(*json, "subOrderRateInfos");
    if (subs.is_array() && !subs.empty()) result->subOrderRateInfos = KVModel::modelArrayWithJSON<KVSubOrderRateInfo>(subs);
    return result;
}

std::shared_ptr<ZOZEDoRateRequest> ZOZEDoRateRequest::create() {
    std::shared_ptr<ZOZEDoRateRequest> request(new ZOZEDoRateRequest);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEDoRateRequest::sendRequest() {
    addParam("2.0", "v");
    gateway::addSessionId(*this);
    if (!orderId.empty()) addDataParam(orderId, "orderId");
    if (!mainOrderRateInfo.is_null()) addDataParam(base::dumpJson(mainOrderRateInfo), "mainOrderRateInfo");
    if (subOrderRateInfo.is_array() && !subOrderRateInfo.empty())
        addDataParam(base::dumpJson(subOrderRateInfo), "subOrderRateInfo");
    ZOZERequest::sendRequest();
}
