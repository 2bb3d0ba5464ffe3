// The delivery, area and stock branches of the item detail tree: postage lines per SKU (the
// key "default" for the item as a whole), the delivery area the server located for the
// shopper, the provinces and cities the item is sold to, and the stock.
//
// Division ids are 64-bit throughout, the located area's `areaId` included, so an id past
// 32 bits meets the territory's ids and the location call's parameter unchanged.
//
// Contract: plain models on the main thread, read from the detail reply by field name ("id"
// fills a division's divisionId). skuDeliveryMap is always present once read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class ZDDetailDeliveryAddress : public KVModel {
    DAREV_OBJECT(ZDDetailDeliveryAddress, KVModel);

    int64_t areaId = 0;  // the division id of the located city
    std::string address;
};

// One postage line.
class ZDDetailDeliveryItem : public KVModel {
    DAREV_OBJECT(ZDDetailDeliveryItem, KVModel);

    int type = 0;          // delivery way code, as the server gives it
    std::string postage;   // shown unchanged
    bool isPostageFree = false;
};

class ZDDetailDelivery : public KVModel {
    DAREV_OBJECT(ZDDetailDelivery, KVModel);

    static constexpr char kDefaultKey[] = "default";

    bool canHomeDelivery = false;
    std::string placeOfOrigin;
    std::shared_ptr<ZDDetailDeliveryAddress> deliveryAddress;
    std::map<std::string, std::vector<std::shared_ptr<ZDDetailDeliveryItem>>> skuDeliveryMap;  // built
    base::Json otherServices;

    bool initWithDictionary(const base::Json& dictionary) override;
    // The postage texts of the "default" lines joined by "; ".
    std::string deliveryFeesString() const;
};

// A province (with its cities in `divisions`) or a city.
class ZDDetailDivision : public KVModel {
    DAREV_OBJECT(ZDDetailDivision, KVModel);

    int64_t divisionId = 0;  // "id"
    std::string name;
    std::vector<std::shared_ptr<ZDDetailDivision>> divisions;  // empty for a city

    const KeyMap* keyMapDictionary() const override;
};

class ZDDetailSalesTerritory : public KVModel {
    DAREV_OBJECT(ZDDetailSalesTerritory, KVModel);

    bool isAllEnable = false;  // sold to every area
    std::vector<std::shared_ptr<ZDDetailDivision>> divisions;  // provinces

    // Null for an id of 0 or below.
    std::shared_ptr<ZDDetailDivision> findProvinceById(int64_t divisionId) const;
    // A city under a province, or a province without cities by its own id; null for an id of
    // 0 or below.
    std::shared_ptr<ZDDetailDivision> findCityById(int64_t divisionId) const;
    // The first city of the first province, or that province when it has no cities.
    std::shared_ptr<ZDDetailDivision> defaultCityDivision() const;
};

class ZDDetailInventoryItem : public KVModel {
    DAREV_OBJECT(ZDDetailInventoryItem, KVModel);

    int64_t quantity = 0;
    int type = 0;
};

class ZDDetailInventory : public KVModel {
    DAREV_OBJECT(ZDDetailInventory, KVModel);

    int64_t totalQuantity = 0;
    int type = 0;
    base::Json skuInventoryMap;  // SKU id text -> {"quantity", "type"}, as sent
};
