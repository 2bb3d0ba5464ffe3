// The service branch of the item detail tree: the extra services a shopper can add to a SKU
// (each with its options) and, per item SKU, the services offered with it and their prices.
//
// Contract: plain models on the main thread, read from the detail reply by field name ("id"
// fills the identifier of the price and option classes). The built maps are always present
// once a model has been read, keyed by the signed decimal text of ids. Prices are currency
// units as texts; a price is read as the decimal number its text begins with.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

// One option of a service.
class ZDDetailServiceSKU : public KVModel {
    DAREV_OBJECT(ZDDetailServiceSKU, KVModel);

    int64_t serviceSKUId = 0;  // "id"
    std::string name;

    const KeyMap* keyMapDictionary() const override;
};

class ZDDetailServiceItem : public KVModel {
    DAREV_OBJECT(ZDDetailServiceItem, KVModel);

    int64_t serviceId = 0;
    std::string name;
    bool multiSelect = false;
    std::string desc;
    bool notShowZeng = false;  // not to be marked as a gift
    std::vector<std::shared_ptr<ZDDetailServiceSKU>> serviceSkus;
    std::map<std::string, std::shared_ptr<ZDDetailServiceSKU>> serviceSkusMap;  // built

    bool initWithDictionary(const base::Json& dictionary) override;
    void buildServiceSKUMap();
};

// The price of one option of a service.
class ZDDetailServiceSKUPrice : public KVModel {
    DAREV_OBJECT(ZDDetailServiceSKUPrice, KVModel);

    int64_t serviceId = 0;  // the owning service's, whatever the member says
    int64_t serviceSKUId = 0;  // "id"
    std::string price;
    bool isFree = false;

    const KeyMap* keyMapDictionary() const override;
};

// The price of one service with one item SKU.
class ZDDetailServiceItemPrice : public KVModel {
    DAREV_OBJECT(ZDDetailServiceItemPrice, KVModel);

    int64_t serviceId = 0;  // "id"
    std::string price;      // the service as a whole
    bool isFree = false;
    std::map<std::string, std::shared_ptr<ZDDetailServiceSKUPrice>> serviceSkuPrices;  // option id text -> price

    const KeyMap* keyMapDictionary() const override;
    bool initWithDictionary(const base::Json& dictionary) override;
    std::vector<std::shared_ptr<ZDDetailServiceSKUPrice>> getServiceSkuPriceList() const;
};

class ZDDetailService : public KVModel {
    DAREV_OBJECT(ZDDetailService, KVModel);

    int64_t divisionId = 0;
    std::string serviceType;  // "house": one service at a time
    std::map<std::string, std::shared_ptr<ZDDetailServiceItem>> serviceItems;  // service id text
    std::map<std::string, std::vector<std::shared_ptr<ZDDetailServiceItemPrice>>> skuServiceListMap;  // SKU id text

    bool initWithDictionary(const base::Json& dictionary) override;
    bool hasService() const { return !serviceItems.empty(); }
    std::optional<std::string> getServiceNameByServiceId(int64_t serviceId) const;
    // "" for option 0 (whatever the service); nullopt for an unknown service or option.
    std::optional<std::string> getServiceSKUNameByServiceId(int64_t serviceId, int64_t serviceSKUId) const;
    // Currency units; 0 when the SKU, the service or the option has no price.
    double getServicePriceByServiceId(int64_t serviceId, int64_t serviceSKUId, int64_t selectedSKUId) const;
};
