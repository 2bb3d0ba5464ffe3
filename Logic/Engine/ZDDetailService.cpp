#include "Logic/Engine/ZDDetailService.h"

#include "base/JsonRead.h"

DAREV_REGISTER(ZDDetailServiceSKU, DAREV_PROPERTY(serviceSKUId), DAREV_PROPERTY(name));
DAREV_REGISTER(ZDDetailServiceItem, DAREV_PROPERTY(serviceId), DAREV_PROPERTY(name), DAREV_PROPERTY(multiSelect),
               DAREV_PROPERTY(desc), DAREV_PROPERTY(notShowZeng), DAREV_PROPERTY(serviceSkus));
DAREV_REGISTER(ZDDetailServiceSKUPrice, DAREV_PROPERTY(serviceId), DAREV_PROPERTY(serviceSKUId), DAREV_PROPERTY(price),
               DAREV_PROPERTY(isFree));
DAREV_REGISTER(ZDDetailServiceItemPrice, DAREV_PROPERTY(serviceId), DAREV_PROPERTY(price), DAREV_PROPERTY(isFree));
DAREV_REGISTER(ZDDetailService, DAREV_PROPERTY(divisionId), DAREV_PROPERTY(serviceType));

namespace detail_service {

double leadingNumber(const std::string& text) { return base::doubleValue(base::Json(text)); }

}  // namespace detail_service

const KVModel::KeyMap* ZDDetailServiceSKU::keyMapDictionary() const {
    static const KeyMap map = {{"id", "serviceSKUId"}};
    return &map;
}

bool ZDDetailServiceItem::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    buildServiceSKUMap();
    return true;
}

void ZDDetailServiceItem::buildServiceSKUMap() {
    serviceSkusMap.clear();
    for (const auto& option : serviceSkus)
        if (option) serviceSkusMap[std::to_string(option->serviceSKUId)] = option;
}

const KVModel::KeyMap* ZDDetailServiceSKUPrice::keyMapDictionary() const {
    static const KeyMap map = {{"id", "serviceSKUId"}};
    return &map;
}

const KVModel::KeyMap* ZDDetailServiceItemPrice::keyMapDictionary() const {
    static const KeyMap map = {{"id", "serviceId"}};
    return &map;
}

bool ZDDetailServiceItemPrice::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    serviceSkuPrices.clear();
    for (const auto& [option, entry] : base::jsonObject(dictionary, "serviceSkuPrices").items())
        if (auto price = KVModel::modelWithJSON<ZDDetailServiceSKUPrice>(entry)) {
            price->serviceId = serviceId;
            serviceSkuPrices[option] = std::move(price);
        }
    return true;
}

std::vector<std::shared_ptr<ZDDetailServiceSKUPrice>> ZDDetailServiceItemPrice::getServiceSkuPriceList() const {
    std::vector<std::shared_ptr<ZDDetailServiceSKUPrice>> list;
    for (const auto& [option, price] : serviceSkuPrices) list.push_back(price);
    return list;
}

bool ZDDetailService::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    serviceItems.clear();
    for (const auto& [id, entry] : base::jsonObject(dictionary, "serviceItems").items())
        if (auto item = KVModel::modelWithJSON<ZDDetailServiceItem>(entry)) serviceItems[id] = std::move(item);
    skuServiceListMap.clear();
    for (const auto& [sku, list] : base::jsonObject(dictionary, "skuServiceListMap").items())
        if (!list.is_null()) skuServiceListMap[sku] = KVModel::modelArrayWithJSON<ZDDetailServiceItemPrice>(list);
    return true;
}

std::optional<std::string> ZDDetailService::getServiceNameByServiceId(int64_t serviceId) const {
    auto found = serviceItems.find(std::to_string(serviceId));
    if (found == serviceItems.end() || !found->second) return std::nullopt;
    return found->second->name;
}

std::optional<std::string> ZDDetailService::getServiceSKUNameByServiceId(int64_t serviceId,
                                                                         int64_t serviceSKUId) const {
    if (serviceSKUId == 0) return std::string();
    auto service = serviceItems.find(std::to_string(serviceId));
    if (service == serviceItems.end() || !service->second) return std::nullopt;
    const auto& options = service->second->serviceSkusMap;
    auto option = options.find(std::to_string(serviceSKUId));
    if (option == options.end() || !option->second) return std::nullopt;
    return option->second->name;
}

double ZDDetailService::getServicePriceByServiceId(int64_t serviceId, int64_t serviceSKUId,
                                                   int64_t selectedSKUId) const {
    auto list = skuServiceListMap.find(std::to_string(selectedSKUId));
    if (list == skuServiceListMap.end()) return 0;
    for (const auto& entry : list->second) {
        if (!entry || entry->serviceId != serviceId) continue;
        if (!entry->serviceSkuPrices.empty()) {
            auto option = entry->serviceSkuPrices.find(std::to_string(serviceSKUId));
            return option == entry->serviceSkuPrices.end() || !option->second
                       ? 0
                       : detail_service::leadingNumber(option->second->price);
        }
        return serviceSKUId == 0 ? detail_service::leadingNumber(entry->price) : 0;
    }
    return 0;
}
