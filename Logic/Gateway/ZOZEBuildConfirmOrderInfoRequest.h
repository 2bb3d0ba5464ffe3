// Confirming an order for cart lines over the gateway's cart service
// ("com.virivo.zoze.cart.buildConfirmOrderInfo", user-signed), in two generations: the first
// (ZOZEBuildConfirmOrderInfoRequest, and its extension reading the totals) lists per-seller
// order items; version 2.0 (ZOZEBuildConfirmOrderInfoRequestEXV2) names the cart lines and is
// answered with cart sections that fill the order confirmation form. Creating the order of a
// version-2.0 confirmation is ZOZECreateCartOrderRequestEXV2 ("com.virivo.zoze.cart.createCartOrder").
//
// Contract: as ZOZERequest (create, configure and send on the main thread); results are plain
// values. Neither logs the order data or the ids.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVCartItem.h"
#include "Logic/Gateway/KVShippingAddress.h"
#include "Logic/Gateway/ZOZEQueryCartListSectionEX.h"
#include "SDK/Gateway/ZOZERequest.h"

class ZOZEBuildConfirmOrderInfoResult {
public:
    base::Json confirmOrderInfo;
    std::optional<std::string> orderInfoString;
    std::vector<std::shared_ptr<KVCartOrderItem>> cartOrderItems;
};

class ZOZEBuildConfirmOrderInfoResultEX {
public:
    explicit ZOZEBuildConfirmOrderInfoResultEX(std::shared_ptr<ZOZEBuildConfirmOrderInfoResult> inner);

    // Setting the inner result reads the totals of its confirmOrderInfo.
    void setInnerResult(std::shared_ptr<ZOZEBuildConfirmOrderInfoResult> inner);
    const std::shared_ptr<ZOZEBuildConfirmOrderInfoResult>& innerResult() const { return innerResult_; }
    const base::Json& confirmOrderInfo() const { return innerResult_->confirmOrderInfo; }
    const std::optional<std::string>& orderInfoString() const { return innerResult_->orderInfoString; }
    const std::vector<std::shared_ptr<KVCartOrderItem>>& cartOrderItems() const { return innerResult_->cartOrderItems; }
    void setCartOrderItems(std::vector<std::shared_ptr<KVCartOrderItem>> items) { innerResult_->cartOrderItems = std::move(items); }

    std::optional<std::string> actualTotalFee;  // "auctualTotalFee"
    std::optional<std::string> discountFee;
    bool hasPromotion = false;
    uint32_t invalidateNum = 0;
    std::optional<std::string> postFeeCent, totalPoint, totalWeight, usePoint;

private:
    std::shared_ptr<ZOZEBuildConfirmOrderInfoResult> innerResult_;
};

class ZOZEBuildConfirmOrderInfoRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.cart.buildConfirmOrderInfo";
    static constexpr char ZOZEQueryCartListRequestCartTypeNormal[] = "0";

    static std::shared_ptr<ZOZEBuildConfirmOrderInfoRequest> create();
    // The cartId of every line, joined by ",".
    std::string cartIds() const;
    // A result even without a reply.
    std::shared_ptr<ZOZEBuildConfirmOrderInfoResult> buildConfirmOrderInfoResult() const;

    std::vector<std::shared_ptr<KVCartItem>> cartItems;
    std::optional<std::string> divisionCode;
    std::string cartType = ZOZEQueryCartListRequestCartTypeNormal;

protected:
    ZOZEBuildConfirmOrderInfoRequest() = default;
};

class ZOZEBuildConfirmOrderInfoRequestEX : public ZOZEBuildConfirmOrderInfoRequest {
public:
    static std::shared_ptr<ZOZEBuildConfirmOrderInfoRequestEX> create();
    std::shared_ptr<ZOZEBuildConfirmOrderInfoResultEX> buildConfirmOrderInfoResultEX() const;

protected:
    ZOZEBuildConfirmOrderInfoRequestEX() = default;
};

class ZOZEBuildConfirmOrderInfoResultEXV2 {
public:
    explicit ZOZEBuildConfirmOrderInfoResultEXV2(const base::Json& data);

    std::shared_ptr<KVShippingAddress> address;  // from "addressPart"; null when absent
    std::optional<std::vector<std::shared_ptr<ZOZEQueryCartListSectionEX>>> cartSectionList;
    base::Json manifest;  // "manifestPart"

    std::shared_ptr<OrderFormModel> toFormModel() const;
    void updateFromFormModel(const OrderFormModel& form);
    // The localised free-shipping text for a fee not above 0, else "<name>(<coin><fee>)" of the
    // chosen mode; nullopt when no mode matches.
    std::optional<std::string> getPostFeeDes(const ZOZEQueryCartListSectionEX& section) const;
};

class ZOZEBuildConfirmOrderInfoRequestEXV2 : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.cart.buildConfirmOrderInfo";
    static std::shared_ptr<ZOZEBuildConfirmOrderInfoRequestEXV2> create();

    void addCartId(const std::optional<std::string>& cartId);
    void sendRequest() override;
    std::shared_ptr<ZOZEBuildConfirmOrderInfoResultEXV2> buildConfirmOrderInfoResult() const;

    std::vector<std::string> cartIdList;
    std::optional<std::string> cartIds;
    std::optional<std::string> addressId;
    int32_t cartType = 0;

protected:
    ZOZEBuildConfirmOrderInfoRequestEXV2() = default;
};

class ZOZECreateCartOrderResultEXV2 {
public:
    explicit ZOZECreateCartOrderResultEXV2(const base::Json& data);

    std::optional<std::string> bizOrderIds;     // comma-separated
    std::optional<std::string> vureroOrderIds;  // comma-separated

    static std::vector<std::string> getOrderIdArray(const std::optional<std::string>& ids);
    std::vector<std::string> getBizOrderIdArray() const { return getOrderIdArray(bizOrderIds); }
    std::vector<std::string> getVureroOrderIdArray() const { return getOrderIdArray(vureroOrderIds); }
    // The biz order ids joined by ";".
    std::string virivoTradeNoString() const;
};

class ZOZECreateCartOrderRequestEXV2 : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.cart.createCartOrder";
    static std::shared_ptr<ZOZECreateCartOrderRequestEXV2> create();

    void addCartOrderInfo(const base::Json& info);
    void addItemHiddenData(const base::Json& hidden);
    void addItemHiddenDataArray(const std::vector<base::Json>& hidden);
    // Every member of the dictionary's "attributes" becomes a data parameter of the same name.
    void addHiddenAttributes(const base::Json& dictionary);
    void sendRequest() override;
    std::shared_ptr<ZOZECreateCartOrderResultEXV2> buildResult() const;

    std::optional<std::string> addressId;
    std::vector<base::Json> cartOrderInfoList;
    std::vector<base::Json> itemHiddenDataList;
    base::Json manifestPart;
    int32_t cartType = 0;

protected:
    ZOZECreateCartOrderRequestEXV2() = default;
};
