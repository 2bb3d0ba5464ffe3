#include "Logic/Gateway/ZOZEVureroSsoLoginRequestEx.h"

std::shared_ptr<ZOZEVureroSsoLoginRequestEx> ZOZEVureroSsoLoginRequestEx::create() {
    std::shared_ptr<ZOZEVureroSsoLoginRequestEx> request(new ZOZEVureroSsoLoginRequestEx);
    request->initWithMethod(kApiName);
    return request;
}

void ZOZEVureroSsoLoginRequestEx::sendRequest() {
    addDataParam(appId, "appId");
    addDataParam(authorizationCode, "authorizationCode");
    if (!username.empty()) addDataParam(username, "username");
    addDataParam(needCookie, "needCookie");
    if (!zapiToken.empty()) addDataParam(zapiToken, "zapiToken");
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}
