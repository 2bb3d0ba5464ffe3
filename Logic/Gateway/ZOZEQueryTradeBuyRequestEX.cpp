#include "Logic/Gateway/ZOZEQueryTradeBuyRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

ZOZEQueryTradeBuyResultEX::ZOZEQueryTradeBuyResultEX(const base::Json& data) {
    needAddress = base::hasKey(data, "needAddress") && data["needAddress"] == "true";
    if (base::hasKey(data, "hidden") && data["hidden"].is_object()) {
        hidden = data["hidden"];
        itemId = base::jsonOptionalString(data, "itemId");
        skuId = base::jsonOptionalString(data, "skuId");
    }
    const base::Json& info = base::jsonObject(data, "itemInfo");
    if (info.is_object() && !info.empty()) {
        picUrl = base::jsonOptionalString(info, "picUrl");
        price = base::jsonDouble(info, "price");
        promPrice = base::jsonDouble(info, "promPrice");
        unitPrice = base::jsonDouble(info, "unitPrice");
        quantity = static_cast<uint32_t>(base::jsonInt64(info, "quantity"));
        skuDesc = base::jsonOptionalString(info, "skuDesc");
        title = base::jsonOptionalString(info, "title");
        sellerNick = base::jsonOptionalString(info, "sellerNick");
        serviceDesc = base::jsonOptionalString(info, "serviceDesc");
        servicePrice = base::jsonDouble(info, "servicePrice");
        periodicDesc = base::jsonOptionalString(info, "periodicDesc");
        preorder = base::jsonString(info, "preorder") == "true";
    }
    if (const base::Json& list = base::jsonArray(data, "promInfo"); list.is_array() && !list.empty())
        promotionManager = std::make_shared<KVPromotionManagerEX>(list);
    if (const base::Json& list = base::jsonArray(data, "deliverList"); list.is_array() && !list.empty())
        deliverList = KVModel::modelArrayWithJSON<KVDeliveryInfoEX>(list);
    checkCode = base::jsonOptionalString(base::jsonObject(data, "extInfo"), "checkCode");
    if (base::hasKey(data, "virtualInfo") && !data["virtualInfo"].is_null())
        virtualInfoList = data["virtualInfo"];
}

std::shared_ptr<ZOZEQueryTradeBuyRequestEX> ZOZEQueryTradeBuyRequestEX::create() {
    std::shared_ptr<ZOZEQueryTradeBuyRequestEX> request(new ZOZEQueryTradeBuyRequestEX);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEQueryTradeBuyRequestEX::sendRequest() {
    gateway::addDataText(*this, address, "address");
    addDataParam(gateway::boolText(includeDeliver), "includeDeliver");
    addDataParam(gateway::boolText(includeCheckCode), "includeCheckCode");
    gateway::addDataText(*this, itemId, "itemId");
    addDataParam(gateway::intText(static_cast<int32_t>(quantity)), "quantity");
    gateway::addDataText(*this, skuId, "skuId");
    gateway::addDataText(*this, tgKey, "tgKey");
    gateway::addDataText(*this, sellerId, "sellerId");
    gateway::addDataText(*this, pid, "pid");
    gateway::addDataText(*this, strPid, "strPid");
    gateway::addDataText(*this, unionId, "unionId");
    for (const auto& [value, key] : {std::pair{&serviceId, "serviceId"}, std::pair{&divisionCode, "divisionCode"},
                                     std::pair{&cycleCount, "cycleCount"}, std::pair{&cycleInterval, "cycleInterval"}})
        if (*value && !(*value)->empty()) addDataParam(**value, key);
    if (preorder) addDataParam(std::string("true"), "preorder");
    // The caller's app key replaces the configured one; an unset one keeps it, since a call
    // without an app key is refused whatever it asks.
    if (appKey && !appKey->empty())
        addParam(*appKey, "appKey");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEQueryTradeBuyResultEX> ZOZEQueryTradeBuyRequestEX::buildResult() const {
    return gateway::buildResult<ZOZEQueryTradeBuyResultEX>(*this);
}
