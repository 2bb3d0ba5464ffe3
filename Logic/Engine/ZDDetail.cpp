#include "Logic/Engine/ZDDetail.h"

#include <algorithm>
#include <cstdio>

#include "base/JsonRead.h"

DAREV_REGISTER(ZDDetailItem, DAREV_PROPERTY(itemID), DAREV_PROPERTY(title), DAREV_PROPERTY(status),
               DAREV_PROPERTY(statusTitle), DAREV_PROPERTY(location), DAREV_PROPERTY(images),
               DAREV_PROPERTY(commentsCount), DAREV_PROPERTY(isWaitForStart), DAREV_PROPERTY(rateScore),
               DAREV_PROPERTY(props), DAREV_PROPERTY(hasSku), DAREV_PROPERTY(startTime), DAREV_PROPERTY(endTime),
               DAREV_PROPERTY(tagText), DAREV_PROPERTY(tags), DAREV_PROPERTY(isPostageFree));
DAREV_REGISTER(ZDDetail, DAREV_PROPERTY(item), DAREV_PROPERTY(sku), DAREV_PROPERTY(price),
               DAREV_PROPERTY(salesTerritory), DAREV_PROPERTY(inventory), DAREV_PROPERTY(service),
               DAREV_PROPERTY(delivery), DAREV_PROPERTY(salesVolume), DAREV_PROPERTY(trade), DAREV_PROPERTY(seller),
               DAREV_PROPERTY(consumerProtection), DAREV_PROPERTY(fkb), DAREV_PROPERTY(presale),
               DAREV_PROPERTY(superMarket), DAREV_PROPERTY(periodicOrder), DAREV_PROPERTY(restriction));

namespace detail_root {

double leadingNumber(const std::string& text) { return base::doubleValue(base::Json(text)); }
int64_t integerOf(const std::string& text) { return base::int64Value(base::Json(text)); }

std::string twoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// One periodic option's price for its whole plan: price / 100 x count, in single precision
// as the offer's texts are worked out.
float planPrice(const ZDDetailPeriodicOrderItem& option, int count) {
    return static_cast<float>(option.price) / 100.0f * static_cast<float>(count);
}

std::vector<std::string> sortedPairs(const std::string& path) {
    std::vector<std::string> pairs = detail_sku::split(path, ';');
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

}  // namespace detail_root

const KVModel::KeyMap* ZDDetailItem::keyMapDictionary() const {
    static const KeyMap map = {{"id", "itemID"}};
    return &map;
}

bool ZDDetailItem::initWithDictionary(const base::Json& dictionary) {
    if (!dictionary.is_object()) return false;
    return KVModel::initWithDictionary(dictionary);
}

// Status 0 is a group buy that has not opened: until it opens the item sells at its own price
// (as every list quotes it), and the group price is only what is coming.
bool ZDDetail::isGroupBuyRunning() const { return fkb && fkb->status < 3 && fkb->status != 0; }

bool ZDDetail::isGroupBuyUpcoming() const { return fkb && fkb->status == 0; }

bool ZDDetail::isPresaleRunning() const { return presale && presale->status == 2; }

std::shared_ptr<ZDDetailItemPrice> ZDDetail::skuPrice(int64_t skuId) const {
    if (!price) return nullptr;
    auto found = price->skuPriceMap.find(std::to_string(skuId));
    return found == price->skuPriceMap.end() ? nullptr : found->second;
}

bool ZDDetail::isShopVip() const {
    return price && price->defaultPrice && price->defaultPrice->defaultPromotion &&
           price->defaultPrice->defaultPromotion->isUnloginShopVip;
}

std::optional<std::string> ZDDetail::getDefaultPromotionPrice() const {
    std::optional<std::string> text;
    const auto defaultPrice = price ? price->defaultPrice : nullptr;
    if (defaultPrice)
        text = defaultPrice->defaultPromotion && !isShopVip() ? defaultPrice->defaultPromotion->price
                                                              : defaultPrice->price;
    if (isGroupBuyRunning()) text = detail_root::twoDecimals(static_cast<double>(fkb->activityPrice) / 100.0);
    if (const double presalePrice = getPresalePriceInCurrentPhase(); presalePrice > 0)
        text = detail_root::twoDecimals(presalePrice);
    if (periodicOrder && !periodicOrder->itemList.empty()) {
        const auto& options = periodicOrder->itemList;
        if (options.size() == 1) {
            if (options.front())
                text = detail_root::twoDecimals(detail_root::planPrice(*options.front(), options.front()->periodicity));
        } else {
            auto fewest = periodicOrder->getMinPeriodicOrderItem();
            auto most = periodicOrder->getMaxPeriodicOrderItem();
            // Without a plan of more than no deliveries the range has one end only.
            if (fewest && most)
                text = detail_root::twoDecimals(detail_root::planPrice(*fewest, fewest->periodicity)) + " ~ " +
                       detail_root::twoDecimals(detail_root::planPrice(*most, most->periodicity));
            else if (fewest)
                text = detail_root::twoDecimals(detail_root::planPrice(*fewest, fewest->periodicity));
        }
    }
    return text;
}

double ZDDetail::getSKUPrice(const std::shared_ptr<ZDDetailItemSku>& sku, int32_t periodIndex) const {
    std::shared_ptr<ZDDetailItemPrice> entry;
    if (item && item->hasSku)
        entry = sku ? skuPrice(sku->skuID) : nullptr;
    else
        entry = price ? price->defaultPrice : nullptr;
    double value = 0;
    if (entry)
        value = detail_root::leadingNumber(entry->defaultPromotion ? entry->defaultPromotion->price : entry->price);
    if (isGroupBuyRunning()) value = static_cast<double>(fkb->activityPrice) / 100.0;
    if (const double presalePrice = getPresalePriceInCurrentPhase(); presalePrice > 0) value = presalePrice;
    if (superMarket && superMarket->unitCount >= 1) value *= superMarket->unitCount;
    if (periodicOrder) {
        const auto& options = periodicOrder->itemList;
        if (periodicOrder->payType == 1) {
            value = static_cast<float>(periodicOrder->firstOrderPrice) / 100.0f;
        } else if (periodIndex >= 0 && static_cast<size_t>(periodIndex) < options.size() && options[periodIndex]) {
            value = detail_root::planPrice(*options[periodIndex], options[periodIndex]->deliveryTimes);
        }
    }
    return value;
}

int64_t ZDDetail::getSKUInventoryCount(const std::shared_ptr<ZDDetailItemSku>& sku) const {
    if (item && item->hasSku && sku) {
        if (!inventory) return 0;
        const base::Json& entry = base::jsonObject(inventory->skuInventoryMap, std::to_string(sku->skuID));
        return base::jsonInt64(entry, "quantity");
    }
    return inventory ? inventory->totalQuantity : 0;
}

std::shared_ptr<ZDDetailItemSku> ZDDetail::getSKUByPath(const std::optional<std::string>& path) const {
    if (!sku || sku->skus.empty() || !path) return nullptr;
    // The same pairs in any order; a pair given twice is not another one.
    const std::vector<std::string> asked = detail_root::sortedPairs(*path);
    for (const auto& candidate : sku->skus)
        if (candidate && detail_root::sortedPairs(candidate->propPath) == asked) return candidate;
    return nullptr;
}

double ZDDetail::getPresalePriceInCurrentPhase() const {
    if (!presale || !trade || !trade->isPresell() || presale->status != 2) return -1;
    const base::Json& prices = presale->phasePrices;
    if (!prices.is_array() || prices.empty()) return -1;
    const base::Json& counts = presale->phaseCounts;
    const int64_t place = detail_root::integerOf(presale->currentUserAmount) + 1;
    if (counts.is_array()) {
        for (size_t at = counts.size(); at-- > 0;) {
            if (base::int64Value(counts[at]) > place) continue;
            if (at >= prices.size()) break;  // a phase without a price: the first phase's
            const double phasePrice = static_cast<double>(base::int64Value(prices[at])) / 100.0;
            if (phasePrice >= 0) return phasePrice;
            break;
        }
    }
    return static_cast<double>(base::int64Value(prices[0])) / 100.0;
}

std::optional<std::vector<int64_t>> ZDDetail::getLimitCount(int64_t skuId) const {
    if (periodicOrder) return std::vector<int64_t>{periodicOrder->maxPerDelivery, periodicOrder->minPerDelivery};
    auto promotionLimit = [](const std::shared_ptr<ZDDetailItemPrice>& entry) -> int64_t {
        return entry && entry->defaultPromotion ? detail_root::integerOf(entry->defaultPromotion->limitedAmount) : 0;
    };
    const auto defaultPrice = price ? price->defaultPrice : nullptr;
    int64_t limit = 0;
    if (item && item->hasSku) {
        const auto entry = skuPrice(skuId);
        limit = promotionLimit(entry ? entry : defaultPrice);
    } else {
        limit = promotionLimit(defaultPrice);
    }
    if (isGroupBuyRunning() && fkb->limitNum >= 0) limit = fkb->limitNum;
    if (isPresaleRunning()) {
        if (const int64_t most = detail_root::integerOf(presale->maxAmount); most >= 0) limit = most;
    }
    if (superMarket && superMarket->unitCount >= 1) limit /= superMarket->unitCount;
    if (restriction && limit == 0)
        if (auto entry = restriction->getDefaultAmoutRestrction(); entry && entry->type == 4)
            limit = entry->remainAmount;
    if (limit > 0) return std::vector<int64_t>{limit};
    return std::nullopt;
}

bool ZDDetail::canSellSKU(int64_t skuId) const {
    if (item && item->hasSku) {
        const auto entry = skuPrice(skuId);
        return entry && entry->canSell;
    }
    return price && price->defaultPrice && price->defaultPrice->canSell;
}
