#include "Logic/Gateway/KVSkuEX.h"

#include <cstdlib>

#include "base/JsonRead.h"

DAREV_REGISTER(KVPriceUnit, DAREV_PROPERTY(price), DAREV_PROPERTY(add), DAREV_PROPERTY(display), DAREV_PROPERTY(name));
DAREV_REGISTER(KVServiceUnit);
DAREV_REGISTER(KVSkuEX);

namespace sku_ex {

const base::Json* presentMember(const base::Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::optional<std::string> textMember(const base::Json& object, std::string_view key) {
    const base::Json* value = presentMember(object, key);
    return value ? std::optional<std::string>(base::stringValue(*value)) : std::nullopt;
}

double numberOf(const std::optional<std::string>& text) { return text ? std::strtod(text->c_str(), nullptr) : 0; }

}  // namespace sku_ex

bool KVPriceUnit::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    if (const base::Json* limit = sku_ex::presentMember(dictionary, "limitCount"))
        limitCount = base::intValue(*limit);
    limitDescription = sku_ex::textMember(dictionary, "limitDesc");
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
    skuId = sku_ex::textMember(dictionary, "skuId");
    price = sku_ex::textMember(dictionary, "price");
    quantity = sku_ex::textMember(dictionary, "quantity");
    ppath = sku_ex::textMember(dictionary, "ppath");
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
    const double own = sku_ex::numberOf(ownPrice) / 100;
    if (units.empty() || !units.front())
        return own;
    if (units.front()->name == KVPriceUnit::kShopVipName) {
        if (logined || units.size() < 2 || !units[1])
            return own;
        return std::strtod(units[1]->price.c_str(), nullptr);
    }
    return std::strtod(units.front()->price.c_str(), nullptr);
}
