// The promotions of an item (KVItemPromotion) and their kinds, each a KVItemPromotionBase: a
// group buy (KVItemFkbPromotion, with the group-buy item KVFkbItem), a directional promotion
// with its own price or price range (KVItemDirectionalPromotion), a time-limited discount
// (KVItemLimitPromotion) and spend-and-get-a-gift promotions (KVItemManjiusongPromotion).
// The record tells whether the item has a promotion, which price promotion is in effect (group
// buy, then directional, then the discount), the price range that results, whether the seller
// pays the postage, how many pieces one buyer may take and which promotion id applies.
//
// Contract: plain models on the main thread, read from the reply by field name. The item is a
// back-reference that is not owned. The group buy is read from the reply member "fkb_prom".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class KVItem;

class KVItemPromotionBase : public KVModel {
    DAREV_OBJECT(KVItemPromotionBase, KVModel);

    using PriceRange = std::optional<std::vector<std::string>>;

    std::shared_ptr<KVItem> item() const { return item_.lock(); }
    virtual void setItem(const std::shared_ptr<KVItem>& item) { item_ = item; }

    virtual bool hasPromotion() const { return false; }
    // The item's priceRangeWithSku; none without an item.
    virtual PriceRange priceRange() const;
    virtual std::optional<std::string> promotionId() const { return std::nullopt; }
    virtual bool isSellerPayPostage() const { return false; }
    virtual int limitBuyCount() const { return 0; }
    // priceRange() joined with "~"; "" for none.
    std::string priceRangeString() const;

    // "a:b;c:d" -> {a: b, c: d}; empty entries and entries without exactly two parts skipped.
    static std::map<std::string, std::string> attributePairs(const std::string& attributes);

private:
    std::weak_ptr<KVItem> item_;
};

class KVItemDirectionalPromotion : public KVItemPromotionBase {
    DAREV_OBJECT(KVItemDirectionalPromotion, KVItemPromotionBase);

    std::string promId;
    std::string policyId;
    std::string promPrice;  // hundredths
    std::string attributes;

    bool hasPromotion() const override { return !promId.empty(); }
    std::optional<std::string> promotionId() const override { return policyId; }
    // "price_range" of the attributes split at "-" (one part when both are equal); else
    // promPrice / 100 "%0.2f"; else the item's price.
    PriceRange priceRange() const override;
    // The attribute pairs, computed on the first call.
    const std::map<std::string, std::string>& attributesDict() const;

private:
    mutable std::optional<std::map<std::string, std::string>> attributesDict_;
};

class KVFkbItem : public KVModel {
    DAREV_OBJECT(KVFkbItem, KVModel);

    // The numbered image host; the number replaces the "%c".
    static constexpr char kImageHostPattern[] = "http://img0%c.darev.example/tps/";

    int platform_id = 0;
    int category_id = 0;
    int child_category = 0;
    int parent_category = 0;
    int original_price = 0;
    int activity_price = 0;  // hundredths
    std::string discount;
    std::string pay_postage;  // "true": the seller pays
    int current_stock = 0;
    bool exist_hold_stock = false;
    int sold_count = 0;
    std::string is_lock;
    std::string item_desc;
    std::string item_guarantee;
    base::Json item_id;  // decimal
    std::string item_status;
    std::string item_url;
    std::string long_name;
    std::optional<std::string> pic_url;
    std::string pic_url_from_ic;
    std::optional<std::string> pic_wide_url;
    base::Json online_end_time;    // decimal
    base::Json online_start_time;  // decimal
    int seller_credit = 0;
    uint32_t seller_id = 0;
    std::string seller_nick;
    std::string shop_type;
    std::string short_name;

    // The path on its numbered host (the path's second character, else 3), folder "/tps/".
    std::optional<std::string> fullPicUrl() const;
    std::optional<std::string> fullWidePicUrl() const;
    // 1 "WAIT_FOR_START", 2 "AVAIL_BUY", 3 "EXIST_HOLDER", 4 "NO_STOCK", 5 "OUT_OF_TIME", else 0.
    int itemStatus() const;
    std::string itemStatusTitle() const;

    void setValueForUndefinedKey(const base::Json& value, std::string_view key) override;
    base::Json valueForUndefinedKey(std::string_view key) const override;
};

class KVItemFkbPromotion : public KVItemPromotionBase {
    DAREV_OBJECT(KVItemFkbPromotion, KVItemPromotionBase);

    std::string fkbKey;
    std::shared_ptr<KVFkbItem> fkbItem;

    bool hasPromotion() const override { return !fkbKey.empty(); }
    // activity_price / 100 "%0.2f".
    PriceRange priceRange() const override;
    bool isSellerPayPostage() const override { return fkbItem && fkbItem->pay_postage == "true"; }
};

class KVItemLimitPromotion : public KVItemPromotionBase {
    DAREV_OBJECT(KVItemLimitPromotion, KVItemPromotionBase);

    std::optional<std::string> idValue;  // reply key "id" (or "idValue")
    std::string limitQantity;
    std::string lpc;  // per-buyer limit
    std::string limitPromotionPrice;
    std::string remainingTime;
    std::string isInlimitPromotion;  // "true" while the discount runs
    std::string lpp;  // thousandths

    bool hasPromotion() const override { return idValue && isInlimitPromotion == "true"; }
    std::optional<std::string> promotionId() const override { return idValue; }
    float limitPromotionRate() const;
    float limitPromotionRatio() const { return limitPromotionRate(); }
    // The item's priceRangeWithSku times the rate, "%0.2f"; unchanged for a rate of exactly 1.
    PriceRange priceRange() const override;
    int limitBuyCount() const override;

    const KeyMap* keyMapDictionary() const override;
    void setValueForUndefinedKey(const base::Json& value, std::string_view key) override;
    base::Json valueForUndefinedKey(std::string_view key) const override;
};

class KVItemManjiusongPromotion : public KVItemPromotionBase {
    DAREV_OBJECT(KVItemManjiusongPromotion, KVItemPromotionBase);

    std::string mjsGiftUrl;
    std::string mjsInfo;
};

class KVItemPromotion : public KVModel {
    DAREV_OBJECT(KVItemPromotion, KVModel);

    using PriceRange = KVItemPromotionBase::PriceRange;

    std::shared_ptr<KVItemLimitPromotion> limit_prom;
    std::shared_ptr<KVItemDirectionalPromotion> fix_prom;
    std::vector<std::shared_ptr<KVItemManjiusongPromotion>> mjs_prom;
    std::shared_ptr<KVItemFkbPromotion> fkb_prom;

    std::shared_ptr<KVItem> item() const { return item_.lock(); }
    // Stores the item (not owned) and, when it changes, gives it to every promotion.
    void setItem(const std::shared_ptr<KVItem>& item);

    bool hasPromotion() const { return hasPricePromotion() || hasManjiusongPromotion(); }
    bool hasPricePromotion() const { return hasFlockbuyPromotion() || hasLimitPromotion() || hasDirectionalPromotion(); }
    bool hasFlockbuyPromotion() const { return fkb_prom && fkb_prom->hasPromotion(); }
    bool hasLimitPromotion() const { return limit_prom && limit_prom->hasPromotion(); }
    bool hasDirectionalPromotion() const { return fix_prom && fix_prom->hasPromotion(); }
    bool hasManjiusongPromotion() const { return !mjs_prom.empty(); }
    // The group buy, the directional promotion or the discount: the first that applies.
    std::shared_ptr<KVItemPromotionBase> effectedPricePromotion() const;
    std::optional<std::string> promotionId() const;
    bool isSellerPayPostage() const;
    int limitBuyCount() const;
    // The promotion in effect's range; without one the item's priceRange.
    PriceRange priceRange() const;
    std::string priceRangeString() const;

private:
    std::weak_ptr<KVItem> item_;
};
