#include "Logic/Gateway/KVAddCollectRequestEx.h"

#include "Logic/Gateway/GatewayRequestConventions.h"

std::shared_ptr<KVAddCollectRequestEx> KVAddCollectRequestEx::create() {
    std::shared_ptr<KVAddCollectRequestEx> request(new KVAddCollectRequestEx);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void KVAddCollectRequestEx::sendRequest() {
    addDataParam(gateway::intText(itemType), "type");
    gateway::addDataText(*this, itemId, "itemId");
    ZOZERequest::sendRequest();
}
