// The full detail of one item from the gateway ("zoze.wdetail.getItemDetail", version "3.1"):
// ZOZEGetItemDetailRequestEX sends it and KVItemDetailEX holds the reply: basic information
// (KVDetailItemInfo with its tag bits KVTagEX), trade properties (KVTradePropertiesEX),
// guarantees, seller, delivery and its area, sale properties and the SKU table, promotions,
// group-buy and mass-buy facts, area-sale facts, service and price lines and e-book facts
// (KVEbookTO).
//
// Contract: plain models on the main thread; KVItemDetailEX and its parts here read only their
// own keys (object members only when present). The request: create, configure and send on the
// main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVSkuEX.h"
#include "SDK/Gateway/KVModel.h"
#include "SDK/Gateway/ZOZERequest.h"

class KVAuctionDeliveryItem;
class KVFkbInfoEX;
class KVGuaranteeEX;
class KVMallInfo;
class KVMassBuyEX;
class KVPromotionEX;
class KVPropertyEX;
class KVSellerEX;
class KVSkuManagerEX;
class KVWapItem;

class KVTagEX : public KVModel {
    DAREV_OBJECT(KVTagEX, KVModel);

    uint32_t value = 0;
    base::Json params;

    bool initWithDictionary(const base::Json& dictionary) override;
    bool bit(int n) const { return (value >> n) & 1u; }
    bool isMall() const { return bit(2); }
    bool isVirtual() const { return bit(4); }
    bool isPCKill() const { return bit(5); }
    bool isWapKill() const { return bit(6); }
    bool isNearo() const { return bit(7); }
    bool isTicket() const { return bit(8); }
    bool isSupermarket() const { return bit(9); }
    bool isToGo() const { return bit(10); }
    bool isBehalf() const { return bit(11); }
    bool isCoin() const { return bit(12); }
    bool isFk() const { return bit(14); }
    bool isMedicine() const { return bit(15); }
    bool isDigital() const { return bit(16); }
    bool isPresell() const { return bit(25); }
};

class KVDetailItemInfo : public KVModel {
    DAREV_OBJECT(KVDetailItemInfo, KVModel);

    using Text = std::optional<std::string>;

    Text itemNumId;
    Text title;
    Text price;  // cents
    Text stuffStatus;
    Text itemStatus;
    Text location;
    std::vector<std::string> picsPath;
    Text totalSoldQuantity;
    Text evaluateCount;
    Text quantity;
    bool soldout = false;
    Text favcount;
    Text itemGradeAvg;
    bool sku = false;
    std::shared_ptr<KVTagEX> tag;
    Text itemUrl;
    bool waitForStart = false;

    bool initWithDictionary(const base::Json& dictionary) override;
};

class KVTradePropertiesEX : public KVModel {
    DAREV_OBJECT(KVTradePropertiesEX, KVModel);

    bool cartSupport = false;  // only the text "true"
    bool buySupport = false;   // only the text "true"
    std::optional<std::string> url;
    uint32_t tag = 0;

    bool initWithDictionary(const base::Json& dictionary) override;
    bool bit(int n) const { return (tag >> n) & 1u; }
    bool isAuction() const { return bit(3); }
    bool isFixPrice() const { return bit(4); }
    bool isDirectCharge() const { return bit(5); }
    bool isAutoPost() const { return bit(6); }
    bool isGroupon() const { return bit(7); }
    bool isVirtual() const { return bit(8); }
    bool isHotel() const { return bit(9); }
    bool isTravel() const { return bit(10); }
};

class KVEbookTO : public KVModel {
    DAREV_OBJECT(KVEbookTO, KVModel);

    int auctionType = 0;
    std::string author;
    bool buy = false;
    bool supportVedoru = false;
    bool supportIpad = false;
    std::string fileSize;

    bool initWithDictionary(const base::Json& dictionary) override;
};

class KVItemDetailEX : public KVModel {
    DAREV_OBJECT(KVItemDetailEX, KVModel);

    using Text = std::optional<std::string>;

    std::shared_ptr<KVDetailItemInfo> item;
    std::shared_ptr<KVTradePropertiesEX> trade;
    std::vector<std::shared_ptr<KVGuaranteeEX>> guarantees;
    std::shared_ptr<KVSellerEX> seller;
    std::shared_ptr<KVAuctionDeliveryItem> delivery;
    Text areaId;
    bool areaSold = false;
    std::vector<std::shared_ptr<KVPropertyEX>> properties;  // "props"
    std::shared_ptr<KVSkuManagerEX> skuManager;              // "sku"
    std::vector<std::shared_ptr<KVPromotionEX>> promotion;
    std::shared_ptr<KVFkbInfoEX> fkbItemInfo;
    std::shared_ptr<KVMallInfo> mallInfo;
    KVServiceGroups serviceUnits;  // empty when absent
    std::optional<std::vector<std::shared_ptr<KVPriceUnit>>> priceUnits;  // none when absent
    std::shared_ptr<KVEbookTO> ebookTO;
    std::shared_ptr<KVMassBuyEX> presell;  // "massbuy"
    Text pointcounts;

    bool initWithDictionary(const base::Json& dictionary) override;

    Text itemNumId() const;
    Text title() const;
    Text price() const;
    Text quantity() const;
    std::vector<std::string> picsPath() const;
    Text itemStatus() const;
    Text totalSoldQuantity() const;
    Text evaluateCount() const;
    bool sku() const;
    Text location() const;

    // The SKU price rule over the item's price and this detail's price lines.
    double realPriceWithLogined(bool logined) const;
    // A list item: id, title, price (the SKU's shown price for a SKU id, none when no SKU has
    // it; else the item's price), quantity and the first picture.
    std::shared_ptr<KVWapItem> toKVWapItem(const std::optional<std::string>& skuId) const;
    // The lowest and highest shown SKU price, the first SKU's included; both unchanged
    // without SKUs.
    void skuPrice(double& minPrice, double& maxPrice) const;
};

class ZOZEGetItemDetailRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.wdetail.getItemDetail";

    static std::shared_ptr<ZOZEGetItemDetailRequestEX> create();
    void setItemNumId(std::optional<std::string> id) { itemNumId = std::move(id); }
    // "v" "3.1"; "sid" the session when logged in; "itemNumId" in data ("" when unset).
    void sendRequest() override;
    // The detail of the reply's data; null without data.
    std::shared_ptr<KVItemDetailEX> buildKVDetailItem() const;

    std::optional<std::string> itemNumId;

protected:
    ZOZEGetItemDetailRequestEX() = default;
};
