#include "Logic/Gateway/KVAuctionDetailItem.h"

#include "Logic/Gateway/KVUser.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVItemPurchaseRuleItem, DAREV_PROPERTY(isAllowShopCart),
               DAREV_PROPERTY(isAllowVedoru), DAREV_PROPERTY(isAllowIpad));
DAREV_REGISTER(KVAuctionTagItem, DAREV_PROPERTY(value), DAREV_PROPERTY(tagName));
DAREV_REGISTER(KVSecKillItem, DAREV_PROPERTY(params));
DAREV_REGISTER(KVAuctionTagGroup, DAREV_PROPERTY(itemVirtual), DAREV_PROPERTY(auction),
               DAREV_PROPERTY(limitPromotion), DAREV_PROPERTY(supermarket),
               DAREV_PROPERTY(seckillWap), DAREV_PROPERTY(seckillPc), DAREV_PROPERTY(nearo),
               DAREV_PROPERTY(darev), DAREV_PROPERTY(directRecharge), DAREV_PROPERTY(autopost),
               DAREV_PROPERTY(voucher), DAREV_PROPERTY(fixPromotion), DAREV_PROPERTY(soldout));
DAREV_REGISTER(KVAuctionDeliveryItem, DAREV_PROPERTY(deliveryFeeType),
               DAREV_PROPERTY(destination), DAREV_PROPERTY(title), DAREV_PROPERTY(deliveryFees));
DAREV_REGISTER(KVAuctionDetailItem, DAREV_PROPERTY(purchaseRule), DAREV_PROPERTY(itemTags),
               DAREV_PROPERTY(delivery), DAREV_PROPERTY(user), DAREV_PROPERTY(itemNumId),
               DAREV_PROPERTY(totalSoldQuantity));

const KVModel::KeyMap* KVAuctionTagGroup::keyMapDictionary() const {
    static const KeyMap map = {{"virtual", "itemVirtual"}};
    return &map;
}

std::string KVAuctionDeliveryItem::deliveryFeesString() const {
    std::string joined;
    if (!deliveryFees.is_array())
        return joined;
    bool first = true;
    for (const auto& fee : deliveryFees) {
        if (!first)
            joined += "; ";
        joined += base::jsonString(fee, "title");
        first = false;
    }
    return joined;
}

void KVAuctionDetailItem::setFromDictionary(const base::Json& dictionary) {
    KVModel::setFromDictionary(dictionary);
    if (user && user->user_id.is_string())
        user->user_id = base::int64Value(user->user_id);
}
