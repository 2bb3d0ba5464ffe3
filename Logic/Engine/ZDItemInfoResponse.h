// The reply of the item info engine and its models: the buy mark, where the item may be sold
// with the price of each SKU per location, the value-added services offered with each SKU,
// and the stock of the item and of each SKU.
//
// Contract: plain values, made on the main thread by ZDLogicEngine_Item and owned by whoever
// holds them. Every model is built from one JSON object; a missing, null or wrongly kinded
// member gives the field's empty value (0, false, no text, an empty list or map), and a model
// given no object at all has every field empty. Service ids are held in 64 bits.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDResponse.h"
#include "base/Json.h"

// One price of a SKU in one location.
class ZDLocPriceModel {
public:
    ZDLocPriceModel() = default;
    explicit ZDLocPriceModel(const base::Json& dictionary);

    int32_t location = 0;
    int64_t price = 0;
};

using ZDLocPriceList = std::vector<std::shared_ptr<ZDLocPriceModel>>;

// Where the item may be sold.
class ZDSalesAreaRestrictionModel {
public:
    ZDSalesAreaRestrictionModel() = default;
    explicit ZDSalesAreaRestrictionModel(const base::Json& dictionary);

    bool restriction = false;
    bool allAreaSales = false;
    base::Json salesArea;  // the reply's list itself; null when it has none
    std::map<std::string, ZDLocPriceList> skuPrices;  // SKU -> its location prices
};

// One option of a service.
class ZDUniqueServiceModel {
public:
    ZDUniqueServiceModel() = default;
    explicit ZDUniqueServiceModel(const base::Json& dictionary);

    int64_t uniqueId = 0;
    std::optional<std::string> uniqueName;
    bool autoSelected = false;  // "autoSelect"
    bool free = false;
};

// One service offered with the item.
class ZDServiceInfoModel {
public:
    ZDServiceInfoModel() = default;
    explicit ZDServiceInfoModel(const base::Json& dictionary);

    int64_t sid = 0;  // "id"
    bool multiSelect = false;
    bool free = false;
    std::optional<std::string> icon;
    std::optional<std::string> link;
    int64_t spuId = 0;
    std::optional<std::string> spuName;
    std::vector<std::shared_ptr<ZDUniqueServiceModel>> uniqueServices;
};

// The price of one service option for one SKU.
class ZDSkuUniqueServiceModel {
public:
    ZDSkuUniqueServiceModel() = default;
    explicit ZDSkuUniqueServiceModel(const base::Json& dictionary);

    int64_t uniqueId = 0;
    std::optional<std::string> price;
    std::optional<std::string> viewPrice;
};

// One service as offered for one SKU, with its prices.
class ZDSkuService {
public:
    ZDSkuService() = default;
    explicit ZDSkuService(const base::Json& dictionary);

    // No option prices and a price of zero, or a single option priced zero. A price reads as
    // the number its text begins with; no text, or none that begins with a number, is zero.
    bool isFreeService() const;
    // "<sid> (<uniqueId> <price>/<viewPrice>, ...)", for logs.
    std::string description() const;

    int64_t sid = 0;  // "id"
    std::optional<std::string> price;
    std::optional<std::string> viewPrice;
    std::vector<std::shared_ptr<ZDSkuUniqueServiceModel>> uniqueServices;
};

// The value-added services of the item.
class ZDServiceDataModel {
public:
    ZDServiceDataModel() = default;
    // Each SKU's list holds its free services first (the last one in the reply foremost),
    // then the others in reply order.
    explicit ZDServiceDataModel(const base::Json& dictionary);

    int32_t division = 0;
    bool success = false;
    std::optional<std::string> type;
    std::vector<std::shared_ptr<ZDServiceInfoModel>> service3c;
    std::map<std::string, std::vector<std::shared_ptr<ZDSkuService>>> skuServices;
};

// The stock of one SKU.
class ZDSkuStockModel {
public:
    ZDSkuStockModel() = default;
    explicit ZDSkuStockModel(const base::Json& dictionary);

    int32_t quantity = 0;
    std::optional<std::string> type;
};

// The stock of the item.
class ZDStockDataModel {
public:
    ZDStockDataModel() = default;
    explicit ZDStockDataModel(const base::Json& dictionary);

    int32_t quantity = 0;
    std::optional<std::string> type;
    std::map<std::string, std::shared_ptr<ZDSkuStockModel>> skuStock;
};

class ZDItemInfoResponse : public ZDResponse {
public:
    int32_t buyMark = 0;  // command 400 only
    std::shared_ptr<ZDSalesAreaRestrictionModel> salesAreaRestriction;  // command 400 only
    std::shared_ptr<ZDServiceDataModel> service;
    std::shared_ptr<ZDStockDataModel> stock;
};
