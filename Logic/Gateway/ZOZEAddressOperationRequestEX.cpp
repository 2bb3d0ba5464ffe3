#include "Logic/Gateway/ZOZEAddressOperationRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

void ZOZEAddressOperationRequestEX::initWithApi(const std::string& api) {
    initWithMethod(api);
    setNeedEcode(true);
}

void ZOZEAddressOperationRequestEX::sendWithDeliverId() {
    gateway::addDataText(*this, deliverId, "deliverId");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEDeleteAddressRequestEX> ZOZEDeleteAddressRequestEX::create() {
    std::shared_ptr<ZOZEDeleteAddressRequestEX> request(new ZOZEDeleteAddressRequestEX);
    request->initWithApi(kApiName);
    return request;
}

void ZOZEDeleteAddressRequestEX::sendRequest() {
    sendWithDeliverId();
}

std::shared_ptr<ZOZESetDefaultAddressReqeustEX> ZOZESetDefaultAddressReqeustEX::create() {
    std::shared_ptr<ZOZESetDefaultAddressReqeustEX> request(new ZOZESetDefaultAddressReqeustEX);
    request->initWithApi(kApiName);
    return request;
}

void ZOZESetDefaultAddressReqeustEX::sendRequest() {
    sendWithDeliverId();
}

std::shared_ptr<ZOZEGetAddressDetailRequestEX> ZOZEGetAddressDetailRequestEX::create() {
    std::shared_ptr<ZOZEGetAddressDetailRequestEX> request(new ZOZEGetAddressDetailRequestEX);
    request->initWithApi(kApiName);
    return request;
}

void ZOZEGetAddressDetailRequestEX::sendRequest() {
    sendWithDeliverId();
}

std::shared_ptr<KVShippingAddress> ZOZEGetAddressDetailRequestEX::buildAddressDetailResult() const {
    return gateway::buildModel<KVShippingAddress>(*this);
}

std::shared_ptr<ZOZECreateAddressRequestEX> ZOZECreateAddressRequestEX::create() {
    std::shared_ptr<ZOZECreateAddressRequestEX> request(new ZOZECreateAddressRequestEX);
    request->initWithApi(kApiName);
    return request;
}

void ZOZECreateAddressRequestEX::sendRequest() {
    gateway::addDataText(*this, fullName, "fullName");
    gateway::addDataText(*this, mobile, "mobile");
    gateway::addDataText(*this, post, "post");
    gateway::addDataText(*this, divisionCode, "divisionCode");
    gateway::addDataText(*this, addressDetail, "addressDetail");
    ZOZERequest::sendRequest();
}

std::optional<std::string> ZOZECreateAddressRequestEX::getAddressId() const {
    const auto json = responseJSON();
    if (!json)
        return std::nullopt;
    return base::jsonOptionalString(*json, "addressId");
}

std::shared_ptr<ZOZEEditAddressRequestEX> ZOZEEditAddressRequestEX::create() {
    std::shared_ptr<ZOZEEditAddressRequestEX> request(new ZOZEEditAddressRequestEX);
    request->initWithApi(kApiName);
    return request;
}

void ZOZEEditAddressRequestEX::sendRequest() {
    gateway::addDataText(*this, deliverId, "deliverId");
    ZOZECreateAddressRequestEX::sendRequest();
}
