#include "Logic/Gateway/KVItemPromotion.h"

#include <cstdio>
#include <cstdlib>

#include "Logic/Gateway/DetailReading.h"
#include "Logic/Gateway/KVItem.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"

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

// A group-buy picture path on its image host: the host's number is the path's second
// character ('3' for a path too short to have one).
std::string groupBuyPicture(const std::string& path) {
    char host[64];
    std::snprintf(host, sizeof host, KVFkbItem::kImageHostPattern, path.size() >= 2 ? path[1] : '3');
    return host + path;
}

}  // namespace kv_item_promotion

// --- the base --------------------------------------------------------------------------------

KVItemPromotionBase::PriceRange KVItemPromotionBase::priceRange() const {
    auto owner = item();
    return owner ? owner->priceRangeWithSku() : std::nullopt;
}

std::string KVItemPromotionBase::priceRangeString() const { return detail_reading::joinedPriceRange(priceRange()); }

std::map<std::string, std::string> KVItemPromotionBase::attributePairs(const std::string& attributes) {
    std::map<std::string, std::string> pairs;
    for (const std::string& entry : base::split(attributes, ";")) {
        const size_t colon = entry.find(':');
        if (!entry.empty() && colon != std::string::npos && entry.find(':', colon + 1) == std::string::npos)
            pairs[entry.substr(0, colon)] = entry.substr(colon + 1);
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
        std::vector<std::string> parts = base::split(range->second, "-");
        if (parts.size() == 2 && parts[0] == parts[1])
            parts.pop_back();
        return parts;
    }
    if (!promPrice.empty())
        return std::vector<std::string>{detail_reading::priceText(std::strtod(promPrice.c_str(), nullptr) / 100)};
    auto owner = item();
    if (!owner || !owner->price())
        return std::nullopt;
    return std::vector<std::string>{*owner->price()};
}

// --- group buy -------------------------------------------------------------------------------

std::optional<std::string> KVFkbItem::fullPicUrl() const {
    if (!pic_url)
        return std::nullopt;
    return kv_item_promotion::groupBuyPicture(*pic_url);
}

std::optional<std::string> KVFkbItem::fullWidePicUrl() const {
    if (!pic_wide_url || pic_wide_url->empty())
        return fullPicUrl();
    return kv_item_promotion::groupBuyPicture(*pic_wide_url);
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
    if (key == "pic_url") pic_url = detail_reading::textOf(value);
    else if (key == "pic_wide_url") pic_wide_url = detail_reading::textOf(value);
}

base::Json KVFkbItem::valueForUndefinedKey(std::string_view key) const {
    if (key == "pic_url") return detail_reading::jsonOf(pic_url);
    if (key == "pic_wide_url") return detail_reading::jsonOf(pic_wide_url);
    return nullptr;
}

KVItemFkbPromotion::PriceRange KVItemFkbPromotion::priceRange() const {
    return std::vector<std::string>{detail_reading::priceText(fkbItem ? fkbItem->activity_price / 100.0 : 0.0)};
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
        discounted.push_back(detail_reading::priceText(static_cast<double>(base::floatValue(base::Json(price)) * rate)));
    return discounted;
}

int KVItemLimitPromotion::limitBuyCount() const { return lpc.empty() ? 0 : base::intValue(base::Json(lpc)); }

const KVModel::KeyMap* KVItemLimitPromotion::keyMapDictionary() const {
    static const KeyMap map = {{"id", "idValue"}};
    return &map;
}

void KVItemLimitPromotion::setValueForUndefinedKey(const base::Json& value, std::string_view key) {
    if (key == "idValue") idValue = detail_reading::textOf(value);
}

base::Json KVItemLimitPromotion::valueForUndefinedKey(std::string_view key) const {
    return key == "idValue" ? detail_reading::jsonOf(idValue) : base::Json();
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

std::string KVItemPromotion::priceRangeString() const { return detail_reading::joinedPriceRange(priceRange()); }
