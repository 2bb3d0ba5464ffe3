#include "Logic/Gateway/KVPromotionManagerEX.h"

#include "base/JsonRead.h"

DAREV_REGISTER(KVDeliveryInfoEX);
DAREV_REGISTER(KVActivityInfoEX, DAREV_PROPERTY(name));

KVPromotionManagerEX::KVPromotionManagerEX(const base::Json& array) {
    if (!array.is_array() || array.empty())
        return;
    promotions = KVModel::modelArrayWithJSON<KVPromotionEX>(array);
    for (const auto& promotion : *promotions)
        if (promotion->key)
            promMap[*promotion->key] = promotion;
}

std::shared_ptr<KVPromotionEX> KVPromotionManagerEX::getPromotionByKey(const std::optional<std::string>& key) const {
    if (!key) return nullptr;
    auto found = promMap.find(*key);
    return found == promMap.end() ? nullptr : found->second;
}

std::optional<std::string> KVPromotionManagerEX::getPromotionId(const std::optional<std::string>& key) const {
    auto promotion = getPromotionByKey(key);
    return promotion ? promotion->promotionId : std::nullopt;
}

bool KVDeliveryInfoEX::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    if (base::hasKey(dictionary, "address") && dictionary["address"].is_object())
        address = KVModel::modelWithJSON<KVShippingAddress>(dictionary["address"]);
    const base::Json& list = base::jsonArray(dictionary, "postage");
    if (list.is_array())
        postages = KVModel::modelArrayWithJSON<KVPostageLiteEX>(list);
    return true;
}

bool KVActivityInfoEX::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    activityId = base::jsonString(dictionary, "id");
    name = base::jsonString(dictionary, "name");
    return true;
}
