#include "Logic/Gateway/ZOZEFkGroupJoinReqeust.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "SDK/Gateway/ZAPI.h"

DAREV_REGISTER(KVFkGroupJoin, DAREV_PROPERTY(resultCode), DAREV_PROPERTY(key), DAREV_PROPERTY(message),
               DAREV_PROPERTY(success), DAREV_PROPERTY(url));

std::shared_ptr<ZOZEFkGroupJoinReqeust> ZOZEFkGroupJoinReqeust::create() {
    std::shared_ptr<ZOZEFkGroupJoinReqeust> request(new ZOZEFkGroupJoinReqeust);
    request->initWithMethod(kApiName);
    if (ZAPI::isLoggedIn())
        request->setNeedEcode(true);
    return request;
}

void ZOZEFkGroupJoinReqeust::sendRequest() {
    addParam("1.0", "v");
    gateway::addDataText(*this, itemId, "itemId");
    ZOZERequest::sendRequest();
}

std::shared_ptr<KVFkGroupJoin> ZOZEFkGroupJoinReqeust::buildFkGroupJoin() const {
    auto reply = responseJSON();
    if (!reply)
        return nullptr;
    return KVModel::modelWithJSON<KVFkGroupJoin>(*reply);
}
