// The price branches of the item detail tree: the price of the item and of each SKU with
// their promotions, the shop campaigns, the group-buy offer, the presale offer with its price
// phases and buyer gifts, and the sales of the last month.
//
// Money comes in the two forms the server writes: decimal texts in currency units (the
// `price` texts of prices and promotions) and 64-bit counts of hundredths (the group-buy
// price, the presale deposit and phase prices). Times are milliseconds since 1970.
//
// Contract: plain models on the main thread, read from the detail reply by field name; a JSON
// null member counts as absent. ZDDetailPrice and ZDDetailItemPrice refuse no dictionary
// (modelWithJSON answers null); skuPriceMap is always present once a price branch is read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class ZDDetailPromotion : public KVModel {
    DAREV_OBJECT(ZDDetailPromotion, KVModel);

    bool isUnloginShopVip = false;  // a shop-member price shown to a shopper not logged in
    bool isUnloginKvvip = false;
    bool isLimitProm = false;
    std::string type;  // the promotion's name shown beside the price
    std::string typeUrl;
    std::string price;  // currency units
    std::string limitTime;
    std::string add;  // extra points text
    std::string gift;
    std::string limitedAmount;  // pieces one order may hold, as integer text; 0 for no limit
    bool isStart = false;
    std::string promText;
    bool isTfCartSupport = false;
    std::string promType;
    int64_t startTime = 0;
    int64_t endTime = 0;
    bool isPostageFree = false;
    int status = 0;
};

// One price entry: the item as a whole or one SKU.
class ZDDetailItemPrice : public KVModel {
    DAREV_OBJECT(ZDDetailItemPrice, KVModel);

    std::string price;     // currency units, as written
    std::string tagPrice;  // the list price shown struck through
    std::shared_ptr<ZDDetailPromotion> defaultPromotion;
    std::vector<std::shared_ptr<ZDDetailPromotion>> promotionList;
    bool canSell = true;  // true when the member is absent
    int64_t auctionPoint = 0;
    int64_t darevPoints = -1;  // -1 when the member is absent
    bool hasKeyCanSell = false;

    bool initWithDictionary(const base::Json& dictionary) override;
};

class ZDCampaignInfo : public KVModel {
    DAREV_OBJECT(ZDCampaignInfo, KVModel);

    int64_t compaignInfoId = 0;  // "id"
    std::string name;
    std::string url;
    int serviceType = 0;
    bool isWarmUp = false;
    std::string startTime;
    std::string endTime;
    std::string title;
    std::vector<std::string> promotionPlan;
    bool isShopHalfPrice = false;

    const KeyMap* keyMapDictionary() const override;
};

class ZDDetailPrice : public KVModel {
    DAREV_OBJECT(ZDDetailPrice, KVModel);

    std::vector<std::shared_ptr<ZDCampaignInfo>> campaignInfos;
    bool isLargeScaleSPHalfPrice = false;
    bool isLargeScaleSPOfficial = false;
    bool isLargeScaleSPUnofficial = false;
    bool isShopHalfPrice = false;
    int largeScaleSPPeriod = 0;
    bool isBetweenLargeScaleSP = false;
    bool isWarmUp = false;
    std::shared_ptr<ZDDetailItemPrice> defaultPrice;  // "def"
    std::map<std::string, std::shared_ptr<ZDDetailItemPrice>> skuPriceMap;  // SKU id text -> price
    int festivalState = 0;
    int festivalItemType = 0;

    const KeyMap* keyMapDictionary() const override;
    bool initWithDictionary(const base::Json& dictionary) override;
};

// A group-buy offer; status 0 to 2 counts as running.
class ZDDetailFkb : public KVModel {
    DAREV_OBJECT(ZDDetailFkb, KVModel);

    int64_t activityPrice = 0;  // hundredths
    float discount = 0;
    int64_t groupId = 0;
    int64_t limitNum = 0;  // negative: no group-buy limit
    int64_t soldCount = 0;
    int64_t onlineStartTime = 0;
    int64_t onlineEndTime = 0;
    int payPostage = 0;
    int status = 0;  // 0 not started, 1 running, 2 running with places that may free up, 3+ over
    std::string statusTitle;
};

// A presale gift for the buyers from place `from` to place `to`.
class ZDDetailGift : public KVModel {
    DAREV_OBJECT(ZDDetailGift, KVModel);

    std::string from;
    std::string to;
    std::string content;
};

class ZDDetailPresale : public KVModel {
    DAREV_OBJECT(ZDDetailPresale, KVModel);

    int type = 0;
    int64_t price = 0;  // the deposit, hundredths
    int64_t startTime = 0;
    int64_t endTime = 0;
    std::string currentUserAmount;  // buyers so far
    std::string maxAmount;          // pieces per order; negative: no limit
    std::string currentAmount;
    bool isFullPayment = false;
    base::Json phaseCounts;  // the buyer place from which each phase applies, ascending
    base::Json phasePrices;  // each phase's price in hundredths
    int status = 0;          // 1 not started, 2 running, 3 over
    std::vector<std::shared_ptr<ZDDetailGift>> gifts;
};

class ZDSalesVolume : public KVModel {
    DAREV_OBJECT(ZDSalesVolume, KVModel);

    int64_t monthlySales = 0;
};
