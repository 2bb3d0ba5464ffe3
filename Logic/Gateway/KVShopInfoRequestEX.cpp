#include "Logic/Gateway/KVShopInfoRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "Logic/Gateway/KVShop.h"

std::shared_ptr<KVShopInfoRequestEX> KVShopInfoRequestEX::create() {
    std::shared_ptr<KVShopInfoRequestEX> request(new KVShopInfoRequestEX);
    request->initWithMethod(kApiName);
    return request;
}

void KVShopInfoRequestEX::sendRequest() {
    gateway::addFormText(*this, fields, "fields");
    if (nick)
        addParam(*nick, "nick");
    ZAPIRequest::sendRequest();
}

std::shared_ptr<KVShop> KVShopInfoRequestEX::buildShopInfo() const {
    const auto json = responseJSON();
    if (!json)
        return nullptr;
    const base::Json* shop = gateway::memberAt(*json, {"shop"});
    if (!shop || !shop->is_object())
        return nullptr;
    return KVModel::modelWithJSON<KVShop>(*shop);
}
