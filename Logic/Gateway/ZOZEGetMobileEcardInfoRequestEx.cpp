#include "Logic/Gateway/ZOZEGetMobileEcardInfoRequestEx.h"

#include "Logic/Gateway/GatewayRequestConventions.h"

std::shared_ptr<ZOZEGetMobileEcardInfoRequestEx> ZOZEGetMobileEcardInfoRequestEx::create() {
    std::shared_ptr<ZOZEGetMobileEcardInfoRequestEx> request(new ZOZEGetMobileEcardInfoRequestEx);
    request->initWithMethod(kApiName);
    return request;
}

void ZOZEGetMobileEcardInfoRequestEx::sendRequest() {
    addParam("*", "v");
    gateway::addDataTextWhenSet(*this, account, "account");
    gateway::addDataTextWhenSet(*this, faceVid, "faceVid");
    gateway::addDataTextWhenSet(*this, catId, "catId");
    gateway::addDataTextWhenSet(*this, areaId, "areaId");
    ZOZERequest::sendRequest();
}

std::optional<base::Json> ZOZEGetMobileEcardInfoRequestEx::getResult() const {
    return gateway::nestedValue(*this, {"itemData"});
}
