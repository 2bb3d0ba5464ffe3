#include "Logic/Gateway/KVItemPromotion.h"

#include <cstdio>
#include <cstdlib>

#include "Logic/Gateway/KVItem.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVItemPromotionBase);
DAREV_REGISTER(KVItemDirectionalPromotion, DAREV_PROPERTY(promId), DAREV_PROPERTY(policyId),
               DAREV_PROPERTY(promPrice), DAREV_PROPERTY(attributes));
DAREV_REGISTER(KVFkbItem, DAREV_PROPERTY(platform_id), DAREV_PROPERTY(category_id),
               DAREV_PROPERTY(child_category), DAREV_PROPERTY(parent_category),
               DAREV_PROPERTY(original_price), DAREV_PROPERTY(activity_price), DAREV_PROPERTY(discount),
               DAREV_PROPERTY(pay_postage), DAREV_PROPERTY(current_stock), DAREV_PROPERTY(exist_hold_stock),
               DAREV_PROPERTY(sold_count), DAREV_PROPERTY(is_lock), DAREV_PROPERTY(item_desc),
               DAREV_PROPERTY(item_guarantee), DAREV_PROPERTY(item_id), DAREV_PROPERTY(item_status),
               DAREV_PROPERTY(item_url), DAREV_PROPERTY(long_name), DAREV_PROPERTY(pic_url_from_ic),
               DAREV_PROPERTY(online_end_time), DAREV_PROPERTY(online_start_time),
               DAREV_PROPERTY(seller_credit), DAREV_PROPERTY(seller_id), DAREV_PROPERTY(seller_nick),
               DAREV_PROPERTY(shop_type), DAREV_PROPERTY(short_name));
DAREV_REGISTER(KVItemFkbPromotion, DAREV_PROPERTY(fkbKey), DAREV_PROPERTY(fkbItem));
DAREV_REGISTER(KVItemLimitPromotion, DAREV_PROPERTY(limitQantity), DAREV_PROPERTY(lpc),
               DAREV_PROPERTY(limitPromotionPrice), DAREV_PROPERTY(remainingTime),
               DAREV_PROPERTY(isInlimitPromotion), DAREV_PROPERTY(lpp));
DAREV_REGISTER(KVItemManjiusongPromotion, DAREV_PROPERTY(mjsGiftUrl), DAREV_PROPERTY(mjsInfo));
DAREV_REGISTER(KVItemPromotion, DAREV_PROPERTY(limit_prom), DAREV_PROPERTY(fix_prom), DAREV_PROPERTY(mjs_prom),
               DAREV_PROPERTY(fkb_prom));

namespace kv_item_promotion {

std::string promotionTwoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f", value);
    return text;
}

std::string promotionJoined(const KVItemPromotionBase::PriceRange& range) {
    std::string text;
    if (range)
        for (size_t k = 0; k < range->size(); ++k)
            text += (k ? "~" : "") + (*range)[k];
    return text;
}

std::optional<std::string> promotionOptionalText(const base::Json& value) {
    if (value.is_null()) return std::nullopt;
    return base::stringValue(value);
}

base::Json promotionJsonOf(const std::optional<std::string>& text) { return text ? base::Json(*text) : base::Json(); }

}  // namespace kv_item_promotion
using namespace kv_item_promotion;

// --- the base --------------------------------------------------------------------------------

KVItemPromotionBase::PriceRange KVItemPromotionBase::priceRange() const {
    auto owner = item();
    return owner ? owner->priceRangeWithSku() : std::nullopt;
}

std::string KVItemPromotionBase::priceRangeString() const { return promotionJoined(priceRange()); }

std::map<std::string, std::string> KVItemPromotionBase::attributePairs(const std::string& attributes) {
    std::map<std::string, std::string> pairs;
    size_t at = 0;
    while (at <= attributes.size()) {
        size_t end = attributes.find(';', at);
        if (end == std::string::npos) end = attributes.size();
        const std::string entry = attributes.substr(at, end - at);
        const size_t colon = entry.find(':');
        if (!entry.empty() && colon != std::string::npos && entry.find(':', colon + 1) == std::string::npos)
            pairs[entry.substr(0, colon)] = entry.substr(colon + 1);
        at = end + 1;
    }
    return pairs;
}

// --- directional -----------------------------------------------------------------------------

const std::map<std::string, std::string>& KVItemDirectionalPromotion::attributesDict() const {
    if (!attributesDict_)
        attributesDict_ = attributePairs(attributes);
    return *attributesDict_;
}

KVItemDirectionalPromotion::PriceRange KVItemDirectionalPromotion::priceRange() const {
    const auto& attributes = attributesDict();
    if (auto range = attributes.find("price_range"); range != attributes.end()) {
        std::vector<std::string> parts;
        size_t at = 0;
        while (true) {
            size_t end = range->second.find('-', at);
            parts.push_back(range->second.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        if (parts.size() == 2 && parts[0] == parts[1])
            parts.pop_back();
        return parts;
    }
    if (!promPrice.empty())
        return std::vector<std::string>{promotionTwoDecimals(std::strtod(promPrice.c_str(), nullptr) / 100)};
    auto owner = item();
    if (!owner || !owner->price())
        return std::nullopt;
    return std::vector<std::string>{*owner->price()};
}

// --- group buy -------------------------------------------------------------------------------

std::optional<std::string> KVFkbItem::fullPicUrl() const {
    if (!pic_url)
        return std::nullopt;
    char host[64];
    std::snprintf(host, sizeof host, kImageHostPattern, pic_url->size() >= 2 ? (*pic_url)[1] : '3');
    return host + *pic_url;
}

std::optional<std::string> KVFkbItem::fullWidePicUrl() const {
    if (!pic_wide_url || pic_wide_url->empty())
        return fullPicUrl();
    char host[64];
    std::snprintf(host, sizeof host, kImageHostPattern, pic_wide_url->size() >= 2 ? (*pic_wide_url)[1] : '3');
    return host + *pic_wide_url;
}

namespace kv_item_promotion {
struct FkbStatus {
    const char* code;
    const char* title;
};
constexpr FkbStatus kFkbStatuses[] = {{"WAIT_FOR_START", "即将开始"}, {"AVAIL_BUY", "正在出售"},
                                      {"EXIST_HOLDER", "还有机会"},   {"NO_STOCK", "卖完了"},
                                      {"OUT_OF_TIME", "已结束"}};
}  // namespace kv_item_promotion
using namespace kv_item_promotion;

int KVFkbItem::itemStatus() const {
    for (size_t k = 0; k < std::size(kFkbStatuses); ++k)
        if (item_status == kFkbStatuses[k].code) return static_cast<int>(k) + 1;
    return 0;
}

std::string KVFkbItem::itemStatusTitle() const {
    const int status = itemStatus();
    return status ? kFkbStatuses[status - 1].title : "";
}

void KVFkbItem::setValueForUndefinedKey(const base::Json& value, std::string_view key) {
    if (key == "pic_url") pic_url = promotionOptionalText(value);
    else if (key == "pic_wide_url") pic_wide_url = promotionOptionalText(value);
}

base::Json KVFkbItem::valueForUndefinedKey(std::string_view key) const {
    if (key == "pic_url") return promotionJsonOf(pic_url);
    if (key == "pic_wide_url") return promotionJsonOf(pic_wide_url);
    return nullptr;
}

KVItemFkbPromotion::PriceRange KVItemFkbPromotion::priceRange() const {
    return std::vector<std::string>{promotionTwoDecimals(fkbItem ? fkbItem->activity_price / 100.0 : 0.0)};
}

// --- time-limited discount -------------------------------------------------------------------

float KVItemLimitPromotion::limitPromotionRate() const {
    return static_cast<float>(base::intValue(base::Json(lpp))) / 1000.0f;
}

KVItemLimitPromotion::PriceRange KVItemLimitPromotion::priceRange() const {
    const float rate = limitPromotionRate();
    auto owner = item();
    PriceRange range = owner ? owner->priceRangeWithSku() : std::nullopt;
    if (rate == 1.0f || !range)
        return range;
    std::vector<std::string> discounted;
    for (const std::string& price : *range)
        discounted.push_back(promotionTwoDecimals(static_cast<double>(base::floatValue(base::Json(price)) * rate)));
    return discounted;
}

int KVItemLimitPromotion::limitBuyCount() const { return lpc.empty() ? 0 : base::intValue(base::Json(lpc)); }

const KVModel::KeyMap* KVItemLimitPromotion::keyMapDictionary() const {
    static const KeyMap map = {{"id", "idValue"}};
    return &map;
}

void KVItemLimitPromotion::setValueForUndefinedKey(const base::Json& value, std::string_view key) {
    if (key == "idValue") idValue = promotionOptionalText(value);
}

base::Json KVItemLimitPromotion::valueForUndefinedKey(std::string_view key) const {
    return key == "idValue" ? promotionJsonOf(idValue) : base::Json();
}

// --- the record ------------------------------------------------------------------------------

void KVItemPromotion::setItem(const std::shared_ptr<KVItem>& item) {
    const std::weak_ptr<KVItem> given = item;
    if (!item_.owner_before(given) && !given.owner_before(item_))
        return;  // the same item
    item_ = item;
    if (limit_prom) limit_prom->setItem(item);
    if (fix_prom) fix_prom->setItem(item);
    for (const auto& gift : mjs_prom)
        if (gift) gift->setItem(item);
    if (fkb_prom) fkb_prom->setItem(item);
}

std::shared_ptr<KVItemPromotionBase> KVItemPromotion::effectedPricePromotion() const {
    if (fkb_prom && fkb_prom->hasPromotion()) return fkb_prom;
    if (fix_prom && fix_prom->hasPromotion()) return fix_prom;
    if (limit_prom && limit_prom->hasPromotion()) return limit_prom;
    return nullptr;
}

std::optional<std::string> KVItemPromotion::promotionId() const {
    auto effected = effectedPricePromotion();
    return effected ? effected->promotionId() : std::nullopt;
}

bool KVItemPromotion::isSellerPayPostage() const {
    auto effected = effectedPricePromotion();
    return effected && effected->isSellerPayPostage();
}

int KVItemPromotion::limitBuyCount() const {
    auto effected = effectedPricePromotion();
    return effected ? effected->limitBuyCount() : 0;
}

KVItemPromotion::PriceRange KVItemPromotion::priceRange() const {
    if (auto effected = effectedPricePromotion())
        return effected->priceRange();
    auto owner = item();
    return owner ? owner->priceRange() : std::nullopt;
}

std::string KVItemPromotion::priceRangeString() const { return promotionJoined(priceRange()); }
