#include "Logic/Gateway/KVGetCollectRequestEx.h"

#include "Logic/Gateway/GatewayRequestConventions.h"

std::shared_ptr<KVGetCollectRequestEx> KVGetCollectRequestEx::create() {
    std::shared_ptr<KVGetCollectRequestEx> request(new KVGetCollectRequestEx);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void KVGetCollectRequestEx::sendRequest() {
    addParam("1.0", "v");
    addDataParam(gateway::intText(itemType), "type");
    addDataParam(gateway::intText(page), "page");
    addDataParam(gateway::intText(pageSize), "pageSize");
    ZOZERequest::sendRequest();
}

std::shared_ptr<KVCollectResultEx> KVGetCollectRequestEx::buildCollectResult() const {
    const auto data = responseJSON();
    if (!data || !data->is_object()) return nullptr;
    return KVModel::modelWithJSON<KVCollectResultEx>(*data);
}

std::shared_ptr<KVDeleteCollectRequestEx> KVDeleteCollectRequestEx::create() {
    std::shared_ptr<KVDeleteCollectRequestEx> request(new KVDeleteCollectRequestEx);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void KVDeleteCollectRequestEx::sendRequest() {
    addDataParam(itemID + gateway::intText(itemType), "infoId");
    ZOZERequest::sendRequest();
}
