#include "Logic/Gateway/KVSkuEX.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "Logic/Gateway/DetailReading.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVPriceUnit, DAREV_PROPERTY(price), DAREV_PROPERTY(add), DAREV_PROPERTY(display), DAREV_PROPERTY(name));
DAREV_REGISTER(KVServiceUnit);
DAREV_REGISTER(KVSkuEX);

namespace sku_ex {

// The leading decimal number of a text (blanks and a "+" before it allowed), 0 for none: what
// strtod reads from a price, without its locale look-ups.
double numberOf(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    static_cast<void>(end);
    return error == std::errc() ? value : 0;
}

double numberOf(const std::optional<std::string>& text) { return text ? numberOf(std::string_view(*text)) : 0; }

}  // namespace sku_ex

bool KVPriceUnit::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    if (const base::Json* limit = detail_reading::presentMember(dictionary, "limitCount"))
        limitCount = base::intValue(*limit);
    limitDescription = base::jsonOptionalString(dictionary, "limitDesc");
    return true;
}

bool KVServiceUnit::initWithDictionary(const base::Json& dictionary) {
    setup();
    free = base::jsonBool(dictionary, "free");
    multi = base::jsonBool(dictionary, "multi");
    price = base::jsonDouble(dictionary, "price") / 100;
    serId = base::jsonInt64(dictionary, "serId");
    uniqId = base::jsonInt64(dictionary, "uniqId");
    return true;
}

KVServiceGroups KVSkuEX::serviceGroupsOf(const base::Json& value) {
    KVServiceGroups groups;
    if (!value.is_array())
        return groups;
    for (const auto& group : value)
        groups.push_back(KVModel::modelArrayWithJSON<KVServiceUnit>(group));
    return groups;
}

bool KVSkuEX::initWithDictionary(const base::Json& dictionary) {
    setup();
    areaSold = base::jsonBool(dictionary, "areaSold");
    skuId = base::jsonOptionalString(dictionary, "skuId");
    price = base::jsonOptionalString(dictionary, "price");
    quantity = base::jsonOptionalString(dictionary, "quantity");
    ppath = base::jsonOptionalString(dictionary, "ppath");
    priceUnits = KVModel::modelArrayWithJSON<KVPriceUnit>(base::jsonArray(dictionary, "priceUnits"));
    serviceUnits = serviceGroupsOf(base::jsonArray(dictionary, "serviceUnits"));
    return true;
}

KVSkuEX::Text KVSkuEX::skuPrice() const {
    if (!priceUnits.empty() && priceUnits.front())
        return priceUnits.front()->price;
    return price;
}

double KVSkuEX::realPrice(const Text& ownPrice, const std::vector<std::shared_ptr<KVPriceUnit>>& units, bool logined) {
    // The SKU's own price (in cents) is read only when no price line applies.
    auto own = [&] { return sku_ex::numberOf(ownPrice) / 100; };
    if (units.empty() || !units.front())
        return own();
    if (units.front()->name == KVPriceUnit::kShopVipName) {
        if (logined || units.size() < 2 || !units[1])
            return own();
        return sku_ex::numberOf(std::string_view(units[1]->price));
    }
    return sku_ex::numberOf(std::string_view(units.front()->price));
}
