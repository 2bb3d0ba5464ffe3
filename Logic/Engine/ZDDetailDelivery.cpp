#include "Logic/Engine/ZDDetailDelivery.h"

#include "base/JsonRead.h"

DAREV_REGISTER(ZDDetailDeliveryAddress, DAREV_PROPERTY(areaId), DAREV_PROPERTY(address));
DAREV_REGISTER(ZDDetailDeliveryItem, DAREV_PROPERTY(type), DAREV_PROPERTY(postage), DAREV_PROPERTY(isPostageFree));
DAREV_REGISTER(ZDDetailDelivery, DAREV_PROPERTY(canHomeDelivery), DAREV_PROPERTY(placeOfOrigin),
               DAREV_PROPERTY(deliveryAddress), DAREV_PROPERTY(otherServices));
DAREV_REGISTER(ZDDetailDivision, DAREV_PROPERTY(divisionId), DAREV_PROPERTY(name), DAREV_PROPERTY(divisions));
DAREV_REGISTER(ZDDetailSalesTerritory, DAREV_PROPERTY(isAllEnable), DAREV_PROPERTY(divisions));
DAREV_REGISTER(ZDDetailInventoryItem, DAREV_PROPERTY(quantity), DAREV_PROPERTY(type));
DAREV_REGISTER(ZDDetailInventory, DAREV_PROPERTY(totalQuantity), DAREV_PROPERTY(type),
               DAREV_PROPERTY(skuInventoryMap));

bool ZDDetailDelivery::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    skuDeliveryMap.clear();
    for (const auto& [key, lines] : base::jsonObject(dictionary, "skuDeliveryMap").items()) {
        if (lines.is_null()) continue;
        // Every element is a line, in order: one that is not an object is an empty line.
        auto& list = skuDeliveryMap[key];
        if (!lines.is_array()) continue;
        for (const base::Json& line : lines)
            list.push_back(KVModel::modelWithJSON<ZDDetailDeliveryItem>(line.is_object() ? line : base::Json()));
    }
    return true;
}

std::string ZDDetailDelivery::deliveryFeesString() const {
    auto lines = skuDeliveryMap.find(kDefaultKey);
    if (lines == skuDeliveryMap.end()) return {};
    std::string fees;
    for (size_t at = 0; at < lines->second.size(); ++at) {
        if (at > 0) fees += "; ";
        if (lines->second[at]) fees += lines->second[at]->postage;
    }
    return fees;
}

const KVModel::KeyMap* ZDDetailDivision::keyMapDictionary() const {
    static const KeyMap map = {{"id", "divisionId"}};
    return &map;
}

std::shared_ptr<ZDDetailDivision> ZDDetailSalesTerritory::findProvinceById(int64_t divisionId) const {
    if (divisionId <= 0) return nullptr;
    for (const auto& province : divisions)
        if (province && province->divisionId == divisionId) return province;
    return nullptr;
}

std::shared_ptr<ZDDetailDivision> ZDDetailSalesTerritory::findCityById(int64_t divisionId) const {
    if (divisionId <= 0) return nullptr;
    for (const auto& division : divisions) {
        if (!division) continue;
        if (!division->divisions.empty()) {
            for (const auto& city : division->divisions)
                if (city && city->divisionId == divisionId) return city;
        } else if (division->divisionId == divisionId) {
            return division;
        }
    }
    return nullptr;
}

std::shared_ptr<ZDDetailDivision> ZDDetailSalesTerritory::defaultCityDivision() const {
    if (divisions.empty() || !divisions.front()) return nullptr;
    const auto& first = divisions.front();
    return first->divisions.empty() ? first : first->divisions.front();
}
