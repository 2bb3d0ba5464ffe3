#include "Logic/Gateway/KVChangeArea.h"

#include "Logic/Gateway/DetailReading.h"
#include "Logic/Gateway/GatewayRequestConventions.h"
#include "Logic/Gateway/KVAuctionDetailItem.h"
#include "Logic/Gateway/KVItemDetailEX.h"
#include "Logic/Gateway/KVSkuManagerEX.h"
#include "base/StringUtil.h"

DAREV_REGISTER(KVMallArea);
DAREV_REGISTER(KVMallInfo);
DAREV_REGISTER(KVChangeArea);

bool KVMallArea::initWithDictionary(const base::Json& d) {
    setup();
    city = base::jsonBool(d, "city");
    cityId = base::jsonOptionalString(d, "cityId");
    name = base::jsonOptionalString(d, "name");
    areas = KVModel::modelArrayWithJSON<KVMallArea>(base::jsonArray(d, "areas"));
    return true;
}

bool KVMallInfo::initWithDictionary(const base::Json& d) {
    setup();
    tags = base::jsonOptionalString(d, "tags");
    allAreaSold = base::jsonBool(d, "allAreaSold");
    soldAreas = KVModel::modelArrayWithJSON<KVMallArea>(base::jsonArray(d, "soldAreas"));
    hasService = base::jsonBool(d, "hasService");
    serIdMap = base::jsonObject(d, "serIdMap");
    uniqIdMap = base::jsonObject(d, "uniqIdMap");
    return true;
}

bool KVMallInfo::hasTag(int tag) const {
    if (!tags)
        return false;
    for (const std::string& entry : base::split(*tags, ","))
        if (base::intValue(base::Json(entry)) == tag)
            return true;
    return false;
}

std::optional<std::string> KVMallInfo::serIdName(int64_t serId) const {
    return base::jsonOptionalString(serIdMap, std::to_string(serId));
}

std::optional<std::string> KVMallInfo::uniqIdName(int64_t uniqId) const {
    return base::jsonOptionalString(uniqIdMap, std::to_string(uniqId));
}

bool KVChangeArea::initWithDictionary(const base::Json& d) {
    setup();
    mallInfo = detail_reading::modelWhenPresent<KVMallInfo>(d, "mallInfo");
    areaSold = base::jsonBool(d, "areaSold");
    areaId = base::jsonOptionalString(d, "areaId");
    delivery = detail_reading::modelWhenPresent<KVAuctionDeliveryItem>(d, "delivery");
    pointratio = base::jsonOptionalString(d, "pointratio");
    pointcounts = base::jsonOptionalString(d, "pointcounts");
    serviceUnits = KVSkuEX::serviceGroupsOf(base::jsonArray(d, "serviceUnits"));
    item = detail_reading::modelWhenPresent<KVDetailItemInfo>(d, "item");
    skuManager = detail_reading::modelWhenPresent<KVSkuManagerEX>(d, "sku");
    priceUnits = KVModel::modelArrayWithJSON<KVPriceUnit>(base::jsonArray(d, "priceUnits"));
    return true;
}

std::shared_ptr<ZOZEChangeAreaRequest> ZOZEChangeAreaRequest::create() {
    std::shared_ptr<ZOZEChangeAreaRequest> request(new ZOZEChangeAreaRequest);
    request->initWithMethod(kApiName);
    return request;
}

void ZOZEChangeAreaRequest::sendRequest() {
    addParam("3.0", "v");
    gateway::addSessionId(*this);
    gateway::addDataText(*this, itemNumId, "itemNumId");
    gateway::addDataText(*this, areaId, "areaId");
    ZOZERequest::sendRequest();
}

std::shared_ptr<KVChangeArea> ZOZEChangeAreaRequest::buildChangeArea() const {
    const auto json = responseJSON();
    if (!json || !json->is_object())
        return nullptr;
    return KVModel::modelWithJSON<KVChangeArea>(*json);
}
