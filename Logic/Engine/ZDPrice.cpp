#include "Logic/Engine/ZDPrice.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Logic/Engine/ZDDetail.h"
#include "Logic/Gateway/KVItemDetailEX.h"
#include "Logic/Gateway/KVSellerEX.h"
#include "Logic/Gateway/KVSkuEX.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"

namespace display_price {

// "%.2f" of an amount in hundredths.
std::string hundredthsText(double hundredths) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", hundredths / 100.0);
    return text;
}

std::string hundredthsText(const std::optional<std::string>& text) {
    return hundredthsText(base::doubleValue(base::Json(text.value_or(""))));
}

}  // namespace display_price

ZDPrice& ZDPrice::getDisplayPrice(const KVItemDetailEX& detail) {
    const std::optional<std::string> itemPrice = detail.item ? detail.item->price : std::nullopt;
    if (detail.fkbItemInfo) {
        finalPrice = display_price::hundredthsText(std::optional<std::string>(detail.fkbItemInfo->activityPrice));
        finalPriceName = base::Bundle::localizedString("detail_header_fkbprice");
        origPrice = display_price::hundredthsText(itemPrice);
        return *this;
    }
    static const std::vector<std::shared_ptr<KVPriceUnit>> kNoUnits;
    const auto& units = detail.priceUnits ? *detail.priceUnits : kNoUnits;
    if (units.empty()) {
        finalPrice = display_price::hundredthsText(itemPrice);
        return *this;
    }
    auto takeUnit = [this](const KVPriceUnit& unit) {
        finalPrice = unit.price;
        finalPriceName = unit.name;
        if (!unit.add.empty()) addPrice_ = unit.add;
    };
    const bool loggedIn = ZAPI::isLoggedIn();
    if (!loggedIn && units[0] && units[0]->name == KVPriceUnit::kShopVipName) {
        // The shop-member price is not for a shopper who is not logged in: the next unit's.
        if (units.size() > 1 && units[1]) takeUnit(*units[1]);
        return *this;
    }
    if (units[0]) takeUnit(*units[0]);
    for (size_t at = 1; at < units.size(); ++at)
        if (units[at] && units[at]->display == 3) origPrice = units[at]->price;
    // A mass group buy that is running prices by the highest tier its buyers have reached.
    const auto& massBuy = detail.presell;
    if (loggedIn && detail.item && detail.item->tag && detail.item->tag->isPresell() && massBuy &&
        massBuy->status == 2 && massBuy->priceSteps.is_array() && !massBuy->priceSteps.empty()) {
        const auto& prices = massBuy->priceSteps;
        const auto& buyers = massBuy->buyerSteps;
        const int64_t group = base::int64Value(base::Json(massBuy->groupCount));
        size_t tier = 0;
        if (buyers.is_array())
            for (size_t at = std::min(prices.size(), buyers.size()); at-- > 0;)
                if (group >= base::int64Value(buyers[at])) {
                    tier = at;
                    break;
                }
        finalPrice = display_price::hundredthsText(base::doubleValue(prices[tier]));
    }
    return *this;
}

std::shared_ptr<ZDPrice> ZDPrice::zdPriceByZdDetail(const ZDDetail& detail) {
    auto price = std::make_shared<ZDPrice>();
    price->finalPrice = detail.getDefaultPromotionPrice().value_or("");
    const auto defaultPrice = detail.price ? detail.price->defaultPrice : nullptr;
    if (defaultPrice && defaultPrice->defaultPromotion && !detail.isShopVip()) {
        price->origPrice = defaultPrice->price;
        price->finalPriceName = defaultPrice->defaultPromotion->type;
    }
    if (detail.item) price->priceTags = detail.item->tagText;
    if (defaultPrice && base::doubleValue(base::Json(defaultPrice->tagPrice)) > 0) {
        price->tagPrice = defaultPrice->tagPrice;
        price->origPrice = defaultPrice->tagPrice;
        price->origPriceName = "专柜价";
    }
    return price;
}
