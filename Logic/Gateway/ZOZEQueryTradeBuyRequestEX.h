// Prepares the purchase of one item ("zoze.trade.queryTradeBuy", user-signed): price,
// promotions, delivery options, the buyer's address, an optional check code and the hidden
// order data that the order creation hands back. The reply becomes ZOZEQueryTradeBuyResultEX.
//
// Contract: as ZOZERequest (create, configure and send on the main thread). The request logs
// nothing of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVPromotionManagerEX.h"
#include "SDK/Gateway/ZOZERequest.h"

class ZOZEQueryTradeBuyResultEX {
public:
    explicit ZOZEQueryTradeBuyResultEX(const base::Json& data);

    bool needAddress = false;  // only the text "true"
    base::Json hidden;         // null when absent
    std::optional<std::string> itemId, skuId;  // read only with hidden
    std::optional<std::string> picUrl;
    double price = 0, promPrice = 0, unitPrice = 0;
    uint32_t quantity = 0;
    std::optional<std::string> skuDesc, title, sellerNick;
    std::shared_ptr<KVPromotionManagerEX> promotionManager;
    std::optional<std::vector<std::shared_ptr<KVDeliveryInfoEX>>> deliverList;
    std::optional<std::string> checkCode;
    base::Json virtualInfoList;  // null when absent
    // The purchase sheet's choices as the trade service priced them (itemInfo "serviceDesc",
    // "servicePrice" a unit's services, "periodicDesc" the plan, "preorder" "true").
    std::optional<std::string> serviceDesc, periodicDesc;
    double servicePrice = 0;
    bool preorder = false;
};

class ZOZEQueryTradeBuyRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.trade.queryTradeBuy";

    static std::shared_ptr<ZOZEQueryTradeBuyRequestEX> create();

    void queryDefaultAddress() { address = "default"; }
    void queryAllAddress() { address = "all"; }
    void queryAddressWithDeliverId(const std::optional<std::string>& deliverId) { address = deliverId; }

    void sendRequest() override;
    std::shared_ptr<ZOZEQueryTradeBuyResultEX> buildResult() const;

    std::optional<std::string> address = "default";
    bool includeDeliver = false;
    bool includeCheckCode = false;
    std::optional<std::string> itemId, skuId;
    uint32_t quantity = 0;
    std::optional<std::string> tgKey, sellerId, appKey, pid, strPid, unionId;
    // The purchase sheet's choices, each sent only when set: the services ("<service>|<option>"
    // pieces joined by "-"), the delivery division, the periodic plan (its periodicity and
    // interval ids) and the pre-order flag.
    std::optional<std::string> serviceId, divisionCode, cycleCount, cycleInterval;
    bool preorder = false;

protected:
    ZOZEQueryTradeBuyRequestEX() = default;
};
