#include "Logic/Engine/ZDDetailPrice.h"

DAREV_REGISTER(ZDDetailPromotion, DAREV_PROPERTY(isUnloginShopVip), DAREV_PROPERTY(isUnloginKvvip),
               DAREV_PROPERTY(isLimitProm), DAREV_PROPERTY(type), DAREV_PROPERTY(typeUrl), DAREV_PROPERTY(price),
               DAREV_PROPERTY(limitTime), DAREV_PROPERTY(add), DAREV_PROPERTY(gift), DAREV_PROPERTY(limitedAmount),
               DAREV_PROPERTY(isStart), DAREV_PROPERTY(promText), DAREV_PROPERTY(isTfCartSupport),
               DAREV_PROPERTY(promType), DAREV_PROPERTY(startTime), DAREV_PROPERTY(endTime),
               DAREV_PROPERTY(isPostageFree), DAREV_PROPERTY(status));
DAREV_REGISTER(ZDDetailItemPrice, DAREV_PROPERTY(price), DAREV_PROPERTY(tagPrice), DAREV_PROPERTY(defaultPromotion),
               DAREV_PROPERTY(promotionList), DAREV_PROPERTY(canSell), DAREV_PROPERTY(auctionPoint),
               DAREV_PROPERTY(darevPoints), DAREV_PROPERTY(hasKeyCanSell));
DAREV_REGISTER(ZDCampaignInfo, DAREV_PROPERTY(compaignInfoId), DAREV_PROPERTY(name), DAREV_PROPERTY(url),
               DAREV_PROPERTY(serviceType), DAREV_PROPERTY(isWarmUp), DAREV_PROPERTY(startTime),
               DAREV_PROPERTY(endTime), DAREV_PROPERTY(title), DAREV_PROPERTY(promotionPlan),
               DAREV_PROPERTY(isShopHalfPrice));
DAREV_REGISTER(ZDDetailPrice, DAREV_PROPERTY(campaignInfos), DAREV_PROPERTY(isLargeScaleSPHalfPrice),
               DAREV_PROPERTY(isLargeScaleSPOfficial), DAREV_PROPERTY(isLargeScaleSPUnofficial),
               DAREV_PROPERTY(isShopHalfPrice), DAREV_PROPERTY(largeScaleSPPeriod),
               DAREV_PROPERTY(isBetweenLargeScaleSP), DAREV_PROPERTY(isWarmUp), DAREV_PROPERTY(defaultPrice),
               DAREV_PROPERTY(festivalState), DAREV_PROPERTY(festivalItemType));
DAREV_REGISTER(ZDDetailFkb, DAREV_PROPERTY(activityPrice), DAREV_PROPERTY(discount), DAREV_PROPERTY(groupId),
               DAREV_PROPERTY(limitNum), DAREV_PROPERTY(soldCount), DAREV_PROPERTY(onlineStartTime),
               DAREV_PROPERTY(onlineEndTime), DAREV_PROPERTY(payPostage), DAREV_PROPERTY(status),
               DAREV_PROPERTY(statusTitle));
DAREV_REGISTER(ZDDetailGift, DAREV_PROPERTY(from), DAREV_PROPERTY(to), DAREV_PROPERTY(content));
DAREV_REGISTER(ZDDetailPresale, DAREV_PROPERTY(type), DAREV_PROPERTY(price), DAREV_PROPERTY(startTime),
               DAREV_PROPERTY(endTime), DAREV_PROPERTY(currentUserAmount), DAREV_PROPERTY(maxAmount),
               DAREV_PROPERTY(currentAmount), DAREV_PROPERTY(isFullPayment), DAREV_PROPERTY(phaseCounts),
               DAREV_PROPERTY(phasePrices), DAREV_PROPERTY(status), DAREV_PROPERTY(gifts));
DAREV_REGISTER(ZDSalesVolume, DAREV_PROPERTY(monthlySales));

bool ZDDetailItemPrice::initWithDictionary(const base::Json& dictionary) {
    if (!dictionary.is_object()) return false;
    return KVModel::initWithDictionary(dictionary);
}

const KVModel::KeyMap* ZDCampaignInfo::keyMapDictionary() const {
    static const KeyMap map = {{"id", "compaignInfoId"}};
    return &map;
}

const KVModel::KeyMap* ZDDetailPrice::keyMapDictionary() const {
    static const KeyMap map = {{"def", "defaultPrice"}};
    return &map;
}

bool ZDDetailPrice::initWithDictionary(const base::Json& dictionary) {
    if (!dictionary.is_object()) return false;
    KVModel::initWithDictionary(dictionary);
    skuPriceMap.clear();
    if (auto member = dictionary.find("skuPriceMap"); member != dictionary.end() && member->is_object())
        for (const auto& [sku, entry] : member->items())
            if (auto price = KVModel::modelWithJSON<ZDDetailItemPrice>(entry)) skuPriceMap[sku] = std::move(price);
    return true;
}
