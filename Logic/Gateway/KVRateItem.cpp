#include "Logic/Gateway/KVRateItem.h"

DAREV_REGISTER(KVRateItem, DAREV_PROPERTY(type), DAREV_PROPERTY(typeDesc), DAREV_PROPERTY(showName));
DAREV_REGISTER(KVRateScoreItem, DAREV_PROPERTY(nullable), DAREV_PROPERTY(choiceValueEnum),
               DAREV_PROPERTY(choiceNameEnum));
DAREV_REGISTER(KVRateCheckBoxItem, DAREV_PROPERTY(checked), DAREV_PROPERTY(disabled));
DAREV_REGISTER(KVRateTextItem, DAREV_PROPERTY(nullable), DAREV_PROPERTY(maxLength));
DAREV_REGISTER(KVOrderRateInfo, DAREV_PROPERTY(orderMerchandiseScore), DAREV_PROPERTY(serviceQualityScore),
               DAREV_PROPERTY(saleConsignmentScore), DAREV_PROPERTY(logisticsServiceScore),
               DAREV_PROPERTY(extendsRateOptions));
DAREV_REGISTER(KVOrderRateInfoAuctionInfo, DAREV_PROPERTY(auctionId), DAREV_PROPERTY(auctionTitle),
               DAREV_PROPERTY(auctionPicUrl), DAREV_PROPERTY(auctionPrice), DAREV_PROPERTY(skuInfo));
DAREV_REGISTER(KVSubOrderRateInfo, DAREV_PROPERTY(key), DAREV_PROPERTY(auctionInfo), DAREV_PROPERTY(rateAnnoy),
               DAREV_PROPERTY(feedback), DAREV_PROPERTY(orderMerchandiseScore), DAREV_PROPERTY(rateResult),
               DAREV_PROPERTY(extendsRateOptions));

const base::ClassInfo* KVOrderRateInfo::classForKey(std::string_view) const {
    return &KVRateScoreItem::staticClassInfo();
}

int KVOrderRateInfo::itemCount() const {
    return (orderMerchandiseScore ? 1 : 0) + (serviceQualityScore ? 1 : 0) + (saleConsignmentScore ? 1 : 0) +
           (logisticsServiceScore ? 1 : 0) + (extendsRateOptions ? 1 : 0);
}

const base::ClassInfo* KVSubOrderRateInfo::classForKey(std::string_view key) const {
    if (key == "rateAnnoy") return &KVRateCheckBoxItem::staticClassInfo();
    if (key == "feedback") return &KVRateTextItem::staticClassInfo();
    if (key == "key") return KVModel::classForKey(key);
    if (key == "auctionInfo") return &KVOrderRateInfoAuctionInfo::staticClassInfo();
    return &KVRateScoreItem::staticClassInfo();
}

std::map<std::string, int> KVSubOrderRateInfo::itemCategoryCount() const {
    std::map<std::string, int> counts;
    const KVRateItem* items[] = {rateAnnoy.get(), feedback.get(), orderMerchandiseScore.get(), rateResult.get(),
                                 extendsRateOptions.get()};
    for (const KVRateItem* item : items)
        if (item && !item->type.empty()) ++counts[item->type];
    return counts;
}
