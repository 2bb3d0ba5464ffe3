// An item's extra detail in one object (KVAuctionDetailItem): the purchase rule, the group of
// yes/no tags (two of them seckill tags with parameters), the delivery facts and the seller.
//
// Contract: plain models on the main thread, read from the reply by field name; not archived.
// A tag missing from the reply stays null.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class KVUser;

// Whether the item may go into the cart and be bought from a phone or a tablet (texts).
class KVItemPurchaseRuleItem : public KVModel {
    DAREV_OBJECT(KVItemPurchaseRuleItem, KVModel);

    std::string isAllowShopCart;
    std::string isAllowVedoru;
    std::string isAllowIpad;
};

class KVAuctionTagItem : public KVModel {
    DAREV_OBJECT(KVAuctionTagItem, KVModel);

    std::string value;  // "true" means set
    std::string tagName;

    // True exactly for the value "true".
    bool isTrue() const { return value == "true"; }
};

class KVSecKillItem : public KVAuctionTagItem {
    DAREV_OBJECT(KVSecKillItem, KVAuctionTagItem);

    base::Json params;  // the seckill's parameters, as the reply gives them
};

class KVAuctionTagGroup : public KVModel {
    DAREV_OBJECT(KVAuctionTagGroup, KVModel);

    std::shared_ptr<KVAuctionTagItem> itemVirtual;  // "virtual"
    std::shared_ptr<KVAuctionTagItem> auction;
    std::shared_ptr<KVAuctionTagItem> limitPromotion;
    std::shared_ptr<KVAuctionTagItem> supermarket;
    std::shared_ptr<KVSecKillItem> seckillWap;
    std::shared_ptr<KVSecKillItem> seckillPc;
    std::shared_ptr<KVAuctionTagItem> nearo;
    std::shared_ptr<KVAuctionTagItem> darev;
    std::shared_ptr<KVAuctionTagItem> directRecharge;
    std::shared_ptr<KVAuctionTagItem> autopost;
    std::shared_ptr<KVAuctionTagItem> voucher;
    std::shared_ptr<KVAuctionTagItem> fixPromotion;
    std::shared_ptr<KVAuctionTagItem> soldout;

    // "virtual" -> itemVirtual.
    const KeyMap* keyMapDictionary() const override;
};

class KVAuctionDeliveryItem : public KVModel {
    DAREV_OBJECT(KVAuctionDeliveryItem, KVModel);

    std::string deliveryFeeType;
    std::string destination;
    std::string title;
    base::Json deliveryFees;  // the reply's list; each element's "title" is a fee's text

    // The "title" of every fee, in order, joined with "; "; "" for none.
    std::string deliveryFeesString() const;
};

class KVAuctionDetailItem : public KVModel {
    DAREV_OBJECT(KVAuctionDetailItem, KVModel);

    std::shared_ptr<KVItemPurchaseRuleItem> purchaseRule;
    std::shared_ptr<KVAuctionTagGroup> itemTags;
    std::shared_ptr<KVAuctionDeliveryItem> delivery;
    std::shared_ptr<KVUser> user;
    std::string itemNumId;
    std::string totalSoldQuantity;

    // The base fill, then a seller id given as text becomes the number of its digits.
    void setFromDictionary(const base::Json& dictionary) override;
};
