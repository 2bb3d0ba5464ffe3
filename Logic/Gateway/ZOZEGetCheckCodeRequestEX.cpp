#include "Logic/Gateway/ZOZEGetCheckCodeRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "Logic/Gateway/KVCheckCode.h"

std::shared_ptr<ZOZEGetCheckCodeRequestEX> ZOZEGetCheckCodeRequestEX::create() {
    auto request = std::shared_ptr<ZOZEGetCheckCodeRequestEX>(new ZOZEGetCheckCodeRequestEX());
    request->initWithMethod(kApiName);
    return request;
}

std::shared_ptr<KVCheckCode> ZOZEGetCheckCodeRequestEX::getCheckCode() const {
    const auto json = responseJSON();
    if (!json || !json->is_object()) return nullptr;
    return KVModel::modelWithJSON<KVCheckCode>(*json);
}
