#include "Logic/Gateway/ZOZEFeedbackRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"

std::shared_ptr<ZOZEFeedbackRequestEX> ZOZEFeedbackRequestEX::create() {
    std::shared_ptr<ZOZEFeedbackRequestEX> request(new ZOZEFeedbackRequestEX);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEFeedbackRequestEX::sendRequest() {
    gateway::addDataText(*this, content, "content");
    addDataParam(typeIsiPad ? "rered_izoz" : "vodor_orirez", "apptype");
    ZOZERequest::sendRequest();
}
