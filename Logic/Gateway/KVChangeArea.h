// Area sale: the areas an item sells in (KVMallInfo with its tree of KVMallArea), and the
// parts of the item detail that change with the delivery area, asked again with
// ZOZEChangeAreaRequest ("zoze.wdetail.changeArea", version "3.0") and held in KVChangeArea.
//
// Contract: plain models on the main thread that read only their own keys. The request:
// create, configure and send on the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVSkuEX.h"
#include "SDK/Gateway/KVModel.h"
#include "SDK/Gateway/ZOZERequest.h"

class KVAuctionDeliveryItem;
class KVDetailItemInfo;
class KVSkuManagerEX;

class KVMallArea : public KVModel {
    DAREV_OBJECT(KVMallArea, KVModel);

    bool city = false;
    std::optional<std::string> cityId;
    std::optional<std::string> name;
    std::vector<std::shared_ptr<KVMallArea>> areas;  // empty when absent

    bool initWithDictionary(const base::Json& dictionary) override;
};

class KVMallInfo : public KVModel {
    DAREV_OBJECT(KVMallInfo, KVModel);

    std::optional<std::string> tags;  // integers joined by ","
    bool allAreaSold = false;
    std::vector<std::shared_ptr<KVMallArea>> soldAreas;  // empty when absent
    bool hasService = false;
    base::Json serIdMap;   // decimal id -> name
    base::Json uniqIdMap;  // decimal id -> name

    bool initWithDictionary(const base::Json& dictionary) override;
    bool hasTag(int tag) const;
    std::optional<std::string> serIdName(int64_t serId) const;
    std::optional<std::string> uniqIdName(int64_t uniqId) const;
};

class KVChangeArea : public KVModel {
    DAREV_OBJECT(KVChangeArea, KVModel);

    std::shared_ptr<KVMallInfo> mallInfo;
    bool areaSold = false;
    std::optional<std::string> areaId;
    std::shared_ptr<KVAuctionDeliveryItem> delivery;
    std::optional<std::string> pointratio;
    std::optional<std::string> pointcounts;
    KVServiceGroups serviceUnits;  // empty when absent
    std::shared_ptr<KVDetailItemInfo> item;
    std::shared_ptr<KVSkuManagerEX> skuManager;  // "sku"
    std::vector<std::shared_ptr<KVPriceUnit>> priceUnits;  // empty when absent

    bool initWithDictionary(const base::Json& dictionary) override;
};

class ZOZEChangeAreaRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.wdetail.changeArea";

    static std::shared_ptr<ZOZEChangeAreaRequest> create();
    void setItemNumId(std::optional<std::string> id) { itemNumId = std::move(id); }
    void setAreaId(std::optional<std::string> id) { areaId = std::move(id); }
    // "v" "3.0"; "sid" the session when logged in; "itemNumId" and "areaId" in data ("" unset).
    void sendRequest() override;
    std::shared_ptr<KVChangeArea> buildChangeArea() const;

    std::optional<std::string> itemNumId;
    std::optional<std::string> areaId;

protected:
    ZOZEChangeAreaRequest() = default;
};
