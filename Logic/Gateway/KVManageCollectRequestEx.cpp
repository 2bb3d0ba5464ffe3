#include "Logic/Gateway/KVManageCollectRequestEx.h"

#include "Logic/Gateway/GatewayRequestConventions.h"

std::shared_ptr<KVManageCollectRequestEx> KVManageCollectRequestEx::create() {
    std::shared_ptr<KVManageCollectRequestEx> request(new KVManageCollectRequestEx);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void KVManageCollectRequestEx::sendRequest() {
    gateway::addDataTextWhenSet(*this, pageSize, "pageSize");
    gateway::addDataTextWhenSet(*this, page, "page");
    gateway::addDataTextWhenSet(*this, function, "func");
    const std::string name = function.value_or("");
    const char* idKey = name == "addAuction"                        ? "itemNumId"
                        : name == "addShop"                         ? "shopId"
                        : name == "delAuction" || name == "delShop" ? "infoId"
                                                                    : nullptr;
    if (idKey) gateway::addDataTextWhenSet(*this, infoId, idKey);
    ZOZERequest::sendRequest();
}
