// Creates the trade order of a buy-now purchase ("zoze.trade.createTradeOrder", version
// "2.0", user-signed) from the trade query's hidden order data and promotions. The reply
// becomes KVCreateTradeResultEX: the order id, the payment service's order id and the page
// for paying on someone else's behalf.
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Neither the
// request nor its result logs the session, the order or the payment ids.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Logic/Gateway/KVPromotionManagerEX.h"
#include "SDK/Gateway/KVModel.h"
#include "SDK/Gateway/ZOZERequest.h"

class KVCreateTradeResult : public KVModel {
    DAREV_OBJECT(KVCreateTradeResult, KVModel);

    std::string bizOrderId;
    std::string vureroOrderId;
    std::string buyerNumId;
    std::string buyerNick;
    std::string sellerNick;
    std::string reason;
    std::string extraInfo;
};

class KVCreateTradeResultEX : public KVCreateTradeResult {
    DAREV_OBJECT(KVCreateTradeResultEX, KVCreateTradeResult);

    std::string nextUrl;
    bool secretPay = false;  // "secritPay", only the text "true"

    bool initWithDictionary(const base::Json& dictionary) override;
};

class ZOZECreateOrderRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.trade.createTradeOrder";
    using Text = std::optional<std::string>;

    static std::shared_ptr<ZOZECreateOrderRequestEX> create();

    // Stores the hidden data; a dictionary (not null) also sets itemId, skuId, quantity and
    // outOrderId from its members (a missing member clears the field).
    void setHidden(const base::Json& hidden);
    const base::Json& hidden() const { return hidden_; }
    // Stores the manager; one (not null) also sets the two promotion ids from it.
    void setPromotionManager(std::shared_ptr<KVPromotionManagerEX> manager);
    const std::shared_ptr<KVPromotionManagerEX>& promotionManager() const { return promotionManager_; }

    void sendRequest() override;
    std::shared_ptr<KVCreateTradeResultEX> buildeCreateTradeResult() const;

    Text itemId, skuId, outOrderId;
    base::Json quantity;  // as the hidden data holds it; null when unset
    Text shipping, checkCode, umpItemPromId, umpShopPromId, addressId;
    int64_t point = 0;
    Text memo;
    bool anony = false;
    Text ttid, fkbKey, helpPay;
    bool securityPay = true;
    Text tks, toWho, receiveMobile, yourNick, bless;

protected:
    ZOZECreateOrderRequestEX() = default;

private:
    base::Json hidden_;
    std::shared_ptr<KVPromotionManagerEX> promotionManager_;
};
