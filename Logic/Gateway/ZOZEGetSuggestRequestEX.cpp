#include "Logic/Gateway/ZOZEGetSuggestRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"

DAREV_REGISTER(KVSuggestEX, DAREV_PROPERTY(keyword), DAREV_PROPERTY(count));

std::shared_ptr<ZOZEGetSuggestRequestEX> ZOZEGetSuggestRequestEX::create() {
    std::shared_ptr<ZOZEGetSuggestRequestEX> request(new ZOZEGetSuggestRequestEX);
    request->initWithMethod(kApiName);
    return request;
}

void ZOZEGetSuggestRequestEX::sendRequest() {
    gateway::addDataText(*this, key, "key");
    ZOZERequest::sendRequest();
}

std::optional<std::vector<std::shared_ptr<KVSuggestEX>>> ZOZEGetSuggestRequestEX::buildSuggestList() const {
    const auto json = responseJSON();
    if (!json)
        return std::nullopt;
    const base::Json* result = gateway::memberAt(*json, {"result"});
    if (!result || result->is_null())
        return std::nullopt;
    return KVModel::modelArrayWithJSON<KVSuggestEX>(*result);
}
