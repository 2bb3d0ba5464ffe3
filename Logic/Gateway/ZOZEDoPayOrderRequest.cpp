#include "Logic/Gateway/ZOZEDoPayOrderRequest.h"

#include "Logic/Gateway/GatewayRequestConventions.h"

std::shared_ptr<ZOZEDoPayOrderRequest> ZOZEDoPayOrderRequest::create() {
    std::shared_ptr<ZOZEDoPayOrderRequest> request(new ZOZEDoPayOrderRequest);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEDoPayOrderRequest::sendRequest() {
    addDataParam(payType, "payType");
    addParam("1.0", "v");
    gateway::addDataTextWhenSet(*this, orderId, "orderId");
    ZOZERequest::sendRequest();
}

std::shared_ptr<KVDoPayResult> ZOZEDoPayOrderRequest::buildDoPayResult() const {
    return gateway::buildResult<KVDoPayResult>(*this);
}
