#include "Logic/Gateway/ZOZECreateOrderRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVCreateTradeResult, DAREV_PROPERTY(bizOrderId), DAREV_PROPERTY(vureroOrderId),
               DAREV_PROPERTY(buyerNumId), DAREV_PROPERTY(buyerNick), DAREV_PROPERTY(sellerNick),
               DAREV_PROPERTY(reason), DAREV_PROPERTY(extraInfo));
DAREV_REGISTER(KVCreateTradeResultEX, DAREV_PROPERTY(nextUrl));

bool KVCreateTradeResultEX::initWithDictionary(const base::Json& dictionary) {
    KVCreateTradeResult::initWithDictionary(dictionary);
    secretPay = base::hasKey(dictionary, "secritPay") && dictionary["secritPay"] == "true";
    return true;
}

std::shared_ptr<ZOZECreateOrderRequestEX> ZOZECreateOrderRequestEX::create() {
    std::shared_ptr<ZOZECreateOrderRequestEX> request(new ZOZECreateOrderRequestEX);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZECreateOrderRequestEX::setHidden(const base::Json& hidden) {
    hidden_ = hidden;
    if (hidden.is_null())
        return;
    itemId = base::jsonOptionalString(hidden, "itemId");
    skuId = base::jsonOptionalString(hidden, "skuId");
    quantity = base::hasKey(hidden, "quantity") ? hidden["quantity"] : base::Json();
    outOrderId = base::jsonOptionalString(hidden, "outOrderId");
}

void ZOZECreateOrderRequestEX::setPromotionManager(std::shared_ptr<KVPromotionManagerEX> manager) {
    promotionManager_ = std::move(manager);
    if (!promotionManager_)
        return;
    umpItemPromId = promotionManager_->getPromotionId("umpItemPromId");
    umpShopPromId = promotionManager_->getPromotionId("umpShopPromId");
}

void ZOZECreateOrderRequestEX::sendRequest() {
    addParam("2.0", "v");
    gateway::addDataText(*this, itemId, "itemId");
    gateway::addDataText(*this, outOrderId, "outOrderId");
    addDataParam(quantity.is_null() ? base::Json("") : quantity, "quantity");
    gateway::addDataText(*this, shipping, "shipping");
    gateway::addDataText(*this, skuId, "skuId");
    gateway::addDataText(*this, checkCode, "checkCode");
    gateway::addDataText(*this, umpItemPromId, "umpItemPromId");
    gateway::addDataText(*this, umpShopPromId, "umpShopPromId");
    gateway::addDataText(*this, addressId, "addressId");
    addDataParam(point, "point");
    gateway::addDataText(*this, memo, "memo");
    addDataParam(anony, "anony");
    gateway::addDataText(*this, ttid, "ttid");
    gateway::addDataText(*this, fkbKey, "fkbKey");
    gateway::addDataText(*this, helpPay, "helpPay");
    addDataParam(gateway::boolText(securityPay), "securityPay");
    gateway::addDataText(*this, tks, "tks");
    gateway::addDataText(*this, toWho, "toWho");
    gateway::addDataText(*this, receiveMobile, "receiveMobile");
    gateway::addDataText(*this, yourNick, "yourNick");
    gateway::addDataText(*this, bless, "bless");
    ZOZERequest::sendRequest();
}

std::shared_ptr<KVCreateTradeResultEX> ZOZECreateOrderRequestEX::buildeCreateTradeResult() const {
    return gateway::buildModel<KVCreateTradeResultEX>(*this);
}
