#include "Logic/Gateway/KVItemDetailEX.h"

#include <cstdlib>

#include "Logic/Gateway/DetailReading.h"
#include "Logic/Gateway/GatewayRequestConventions.h"
#include "Logic/Gateway/KVAuctionDetailItem.h"
#include "Logic/Gateway/KVChangeArea.h"
#include "Logic/Gateway/KVPromotionEX.h"
#include "Logic/Gateway/KVSellerEX.h"
#include "Logic/Gateway/KVSkuManagerEX.h"
#include "Logic/Gateway/KVWapItem.h"

DAREV_REGISTER(KVTagEX);
DAREV_REGISTER(KVDetailItemInfo);
DAREV_REGISTER(KVTradePropertiesEX);
DAREV_REGISTER(KVEbookTO);
DAREV_REGISTER(KVItemDetailEX);

using detail_reading::modelWhenPresent;
using detail_reading::presentMember;

bool KVTagEX::initWithDictionary(const base::Json& dictionary) {
    setup();
    if (const base::Json* bits = presentMember(dictionary, "value"))
        value = static_cast<uint32_t>(base::int64Value(*bits));
    if (const base::Json* given = presentMember(dictionary, "params"))
        params = *given;
    return true;
}

bool KVDetailItemInfo::initWithDictionary(const base::Json& d) {
    setup();
    itemNumId = base::jsonOptionalString(d, "itemNumId");
    title = base::jsonOptionalString(d, "title");
    price = base::jsonOptionalString(d, "price");
    stuffStatus = base::jsonOptionalString(d, "stuffStatus");
    itemStatus = base::jsonOptionalString(d, "itemStatus");
    location = base::jsonOptionalString(d, "location");
    for (const auto& path : base::jsonArray(d, "picsPath"))
        if (path.is_string()) picsPath.push_back(path.get<std::string>());
    totalSoldQuantity = base::jsonOptionalString(d, "totalSoldQuantity");
    evaluateCount = base::jsonOptionalString(d, "evaluateCount");
    quantity = base::jsonOptionalString(d, "quantity");
    soldout = base::jsonBool(d, "soldout");
    favcount = base::jsonOptionalString(d, "favcount");
    itemGradeAvg = base::jsonOptionalString(d, "itemGradeAvg");
    sku = base::jsonBool(d, "sku");
    tag = modelWhenPresent<KVTagEX>(d, "tag");
    itemUrl = base::jsonOptionalString(d, "itemUrl");
    waitForStart = base::jsonBool(d, "waitForStart");
    return true;
}

bool KVTradePropertiesEX::initWithDictionary(const base::Json& d) {
    setup();
    // Only the text "true" says yes (not JSON true).
    const auto saysTrue = [&d](std::string_view key) {
        const base::Json* flag = presentMember(d, key);
        return flag && flag->is_string() && flag->get_ref<const std::string&>() == "true";
    };
    cartSupport = saysTrue("cartSupport");
    buySupport = saysTrue("buySupport");
    url = base::jsonOptionalString(d, "url");
    if (const base::Json* bits = presentMember(d, "tag"))
        tag = static_cast<uint32_t>(base::int64Value(*bits));
    return true;
}

bool KVEbookTO::initWithDictionary(const base::Json& d) {
    setup();
    auctionType = base::jsonInt(d, "auctionType");
    author = base::jsonString(d, "author");
    buy = base::jsonBool(d, "buy");
    supportVedoru = base::jsonBool(d, "supportVedoru");
    supportIpad = base::jsonBool(d, "supportIpad");
    fileSize = base::jsonString(d, "fileSize");
    return true;
}

bool KVItemDetailEX::initWithDictionary(const base::Json& d) {
    setup();
    item = modelWhenPresent<KVDetailItemInfo>(d, "item");
    trade = modelWhenPresent<KVTradePropertiesEX>(d, "trade");
    guarantees = KVModel::modelArrayWithJSON<KVGuaranteeEX>(base::jsonArray(d, "guarantees"));
    seller = modelWhenPresent<KVSellerEX>(d, "seller");
    delivery = modelWhenPresent<KVAuctionDeliveryItem>(d, "delivery");
    areaId = base::jsonOptionalString(d, "areaId");
    areaSold = base::jsonBool(d, "areaSold");
    properties = KVModel::modelArrayWithJSON<KVPropertyEX>(base::jsonArray(d, "props"));
    skuManager = modelWhenPresent<KVSkuManagerEX>(d, "sku");
    promotion = KVModel::modelArrayWithJSON<KVPromotionEX>(base::jsonArray(d, "promotion"));
    fkbItemInfo = modelWhenPresent<KVFkbInfoEX>(d, "fkbItemInfo");
    mallInfo = modelWhenPresent<KVMallInfo>(d, "mallInfo");
    serviceUnits = KVSkuEX::serviceGroupsOf(base::jsonArray(d, "serviceUnits"));
    if (const base::Json* units = presentMember(d, "priceUnits"))
        priceUnits = KVModel::modelArrayWithJSON<KVPriceUnit>(*units);
    ebookTO = modelWhenPresent<KVEbookTO>(d, "ebookTO");
    presell = modelWhenPresent<KVMassBuyEX>(d, "massbuy");
    pointcounts = base::jsonOptionalString(d, "pointcounts");
    return true;
}

KVItemDetailEX::Text KVItemDetailEX::itemNumId() const { return item ? item->itemNumId : std::nullopt; }
KVItemDetailEX::Text KVItemDetailEX::title() const { return item ? item->title : std::nullopt; }
KVItemDetailEX::Text KVItemDetailEX::price() const { return item ? item->price : std::nullopt; }
KVItemDetailEX::Text KVItemDetailEX::quantity() const { return item ? item->quantity : std::nullopt; }
std::vector<std::string> KVItemDetailEX::picsPath() const { return item ? item->picsPath : std::vector<std::string>{}; }
KVItemDetailEX::Text KVItemDetailEX::itemStatus() const { return item ? item->itemStatus : std::nullopt; }
KVItemDetailEX::Text KVItemDetailEX::totalSoldQuantity() const { return item ? item->totalSoldQuantity : std::nullopt; }
KVItemDetailEX::Text KVItemDetailEX::evaluateCount() const { return item ? item->evaluateCount : std::nullopt; }
bool KVItemDetailEX::sku() const { return item && item->sku; }
KVItemDetailEX::Text KVItemDetailEX::location() const { return item ? item->location : std::nullopt; }

double KVItemDetailEX::realPriceWithLogined(bool logined) const {
    return KVSkuEX::realPrice(price(), priceUnits.value_or(std::vector<std::shared_ptr<KVPriceUnit>>{}), logined);
}

std::shared_ptr<KVWapItem> KVItemDetailEX::toKVWapItem(const std::optional<std::string>& skuId) const {
    auto wapItem = KVModel::model<KVWapItem>();
    if (auto id = itemNumId())
        wapItem->setNum_iid(base::Json(*id));
    wapItem->setTitle(title());
    if (skuId) {
        auto chosen = skuManager ? skuManager->getSkuAccordingToId(*skuId) : nullptr;
        wapItem->setPrice(chosen ? chosen->skuPrice() : std::nullopt);
    } else {
        wapItem->setPrice(price());
    }
    wapItem->quantity = quantity();
    if (auto pictures = picsPath(); !pictures.empty())
        wapItem->setPic_url(pictures.front());
    return wapItem;
}

void KVItemDetailEX::skuPrice(double& minPrice, double& maxPrice) const {
    if (!skuManager)
        return;
    bool first = true;
    for (const auto& sku : skuManager->skus) {
        if (!sku)
            continue;
        const auto shown = sku->skuPrice();
        const double value = shown ? std::strtod(shown->c_str(), nullptr) : 0;
        // The first SKU sets both ends, so a price of 0 counts like any other.
        if (first || value < minPrice) minPrice = value;
        if (first || value > maxPrice) maxPrice = value;
        first = false;
    }
}

std::shared_ptr<ZOZEGetItemDetailRequestEX> ZOZEGetItemDetailRequestEX::create() {
    std::shared_ptr<ZOZEGetItemDetailRequestEX> request(new ZOZEGetItemDetailRequestEX);
    request->initWithMethod(kApiName);
    return request;
}

void ZOZEGetItemDetailRequestEX::sendRequest() {
    addParam("3.1", "v");
    gateway::addSessionId(*this);
    gateway::addDataText(*this, itemNumId, "itemNumId");
    ZOZERequest::sendRequest();
}

std::shared_ptr<KVItemDetailEX> ZOZEGetItemDetailRequestEX::buildKVDetailItem() const {
    const auto json = responseJSON();
    if (!json || !json->is_object())
        return nullptr;
    return KVModel::modelWithJSON<KVItemDetailEX>(*json);
}
