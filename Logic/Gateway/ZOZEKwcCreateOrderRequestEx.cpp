#include "Logic/Gateway/ZOZEKwcCreateOrderRequestEx.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "SDK/Gateway/ZAPI.h"

std::shared_ptr<ZOZEKwcCreateOrderRequestEx> ZOZEKwcCreateOrderRequestEx::create() {
    std::shared_ptr<ZOZEKwcCreateOrderRequestEx> request(new ZOZEKwcCreateOrderRequestEx);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEKwcCreateOrderRequestEx::sendRequest() {
    addParam("*", "v");
    gateway::addDataTextWhenSet(*this, account, "account");
    gateway::addDataTextWhenSet(*this, type, "type");
    addDataParam(ZAPI::wapSID(), "sid");
    addDataParam(ZAPI::wapTTID(), "ttid");
    gateway::addDataTextWhenSet(*this, itemId, "itemId");
    ZOZERequest::sendRequest();
}
