// The marketplace's trade service: each shopper's cart lines and orders, kept in
// <data>/gateway/trades.json (written atomically after every change, read back at start, so
// they survive a restart). Prices, promotions, postage and stock come from the shared
// catalogue.
//
// Orders: a buy-now preparation hands out an offer token ("outOrderId") that the order
// creation must bring back with the same item, SKU and quantity (and, as "fkbKey", the key of
// the group buy the preparation was asked for: "tgKey", checked against the running group
// buy and its limit per buyer; the services, delivery area and pre-order flag priced with
// it are kept with the offer); a cart confirmation prices
// the chosen lines per seller, and the cart order creation turns them into one order per
// seller. A new order waits for payment ("WAIT_BUYER_PAY"); the buyer may cancel it then
// ("TRADE_CLOSED_BY_VIRIVO"). markPaid() (the payment service's notice) moves it to
// "WAIT_SELLER_SEND_GOODS"; the seller ships kShipDelay seconds later, from then on the order
// waits for the buyer ("WAIT_BUYER_CONFIRM_GOODS") and its trace gains a step at each of the
// kTraceSteps offsets; when the receipt time-out after shipping passes it is finished
// ("TRADE_FINISHED") and can be rated once. There is no operation that confirms receipt or
// deletes an order: the app sends neither.
//
// Threads: every member is safe from any thread (one lock). Nothing here logs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/Json.h"

namespace sandbox {

struct Catalogue;
struct CatalogueItem;
struct CatalogueSku;

class TradeStore {
public:
    static constexpr double kShipDelay = 3600;       // seconds from payment to shipping
    static constexpr double kOfferLifetime = 1800;   // seconds a buy-now offer holds

    // What an operation answers: the gateway's first "ret" entry and the reply data.
    struct Answer {
        std::string code;
        base::Json data = base::Json::object();
        bool ok() const { return code.rfind("SUCCESS", 0) == 0; }
    };

    // `folder` is <data>/gateway.
    TradeStore(std::string folder, const Catalogue& catalogue);
    // The one store of a data folder in this process, on the shared catalogue (the gateway's
    // and the open platform's APIs answer from it; tests reach it to play the payment service).
    static std::shared_ptr<TradeStore> shared(const std::string& folder);

    // The open platform's sessions carry no shopper of their own: a session is bound to the
    // shopper whose login handed it out.
    void bindPlatformSession(const std::string& session, const std::string& user);
    std::string userOfPlatformSession(const std::string& session) const;

    void setClock(std::function<double()> now);
    // The sandbox's data folder (the parent of the store's own), which holds the address book.
    const std::string& dataFolder() const { return dataFolder_; }

    // The shopper's default shipping address from the address book; null when the book is
    // empty (an order then goes nowhere: the trade APIs answer ADDRESS_EMPTY).
    base::Json defaultAddressFor(const std::string& user) const;
    // The city (division code) of the shopper's default address above: where an order bought
    // at once without a delivery area goes, and the city it is priced for; for a shopper
    // without addresses the catalogue's first city, where every list prices a visitor.
    std::string defaultCityFor(const std::string& user) const;
    // The shopper's address with the id, from the address book; null when the shopper has no
    // such address.
    base::Json addressFor(const std::string& user, const std::string& deliverId) const;

    // Gateway APIs, each for the shopper of the call's session.
    Answer queryTradeBuy(const std::string& user, const base::Json& data);
    Answer createTradeOrder(const std::string& user, const base::Json& data);
    Answer addBag(const std::string& user, const base::Json& data);
    Answer updateBagCount(const std::string& user, const base::Json& data);
    Answer deleteBag(const std::string& user, const base::Json& data);
    Answer buildConfirmOrderInfo(const std::string& user, const base::Json& data, bool secondGeneration);
    Answer createCartOrder(const std::string& user, const base::Json& data);
    Answer orderOperate(const std::string& user, const base::Json& data);
    Answer doPay(const std::string& user, const base::Json& data);
    Answer logisticByOrderId(const std::string& user, const base::Json& data);
    Answer orderRateInfo(const std::string& user, const base::Json& data);
    Answer doRate(const std::string& user, const base::Json& data);

    // The app server's cart ("darevCart.*") on the same lines as the gateway's cart. A line
    // sits in the normal cart, or in the cart of the supermarket its add named ("tpId"); a
    // cart holds kCartCapacity lines. Quantities are checked against the stock and the
    // item's limit per buyer. The answer is the app server's code (0, or -1 with the reason).
    static constexpr int kCartCapacity = 50;
    // Another capacity for each cart (benchmarks fill bigger carts).
    void setCartCapacity(int lines);
    struct CartAnswer {
        int code = 0;
        std::string message = "成功";
        base::Json data = base::Json::object();
    };
    // The cart named by "tpId" (the normal cart without one): its lines that can be bought
    // in groups by seller, and those that no longer can in "invalidGroup". Pictures are on
    // `origin`.
    CartAnswer queryAppCart(const std::string& user, const base::Json& data, const std::string& origin);
    // "itemId", "quantity", "skuId", "tpId": the same item and SKU add up in one line.
    CartAnswer addAppCart(const std::string& user, const base::Json& data);
    // "relationCartId", "operateList", "operateType" (1 quantities, 2 and 3 deletes): the
    // prices of the related lines that remain, by group, in "cartRes".
    CartAnswer modifyAppCart(const std::string& user, const base::Json& data);

    // The gateway's cart list ("bagList" of the normal cart, as queryAppCart), line counts
    // ("vaild", "invalid") and batch delete ("delList": the JSON text of {"cartId",
    // "relatedCartIds"} objects; the related lines that remain, repriced, in "relatedGroupList").
    Answer queryBagList(const std::string& user, const base::Json& data);
    Answer queryBagQuantity(const std::string& user, const base::Json& data);
    Answer batchDelBag(const std::string& user, const base::Json& data);

    // The open platform's bought trades ("status", "page_no", "page_size", "fields"): the
    // "trades_bought_get_response" object; nullopt with an error text for a bad call.
    std::optional<base::Json> tradesBought(const std::string& user, const base::Json& params, std::string& error);

    // The deliveries of the shopper's paid periodic orders (bought with a plan), for the app
    // server's "queryOrder.periodicOrders": each {"mainOrderId", "orderInfo": {"bizOrderId",
    // "cycleIndex", "arrivalDate" ("yyyy-MM-dd"), "orderCells": [{"title", "itemId"}]}}. The
    // first arrives the day after the payment, or on its day when that is the month's last, so
    // it falls in the month of the payment; the others one interval (in months) apart, on the
    // same day of the month or the month's last.
    base::Json periodicDeliveries(const std::string& user) const;
    // The payment service's notice that an order's payment id was paid; false when no
    // waiting order has that id.
    bool markPaid(const std::string& payId);
    // The stock left of a SKU, or of an item (all its SKUs when it has some): the catalogue's
    // less what the orders not closed took. A new order takes its quantity; a cancel gives it
    // back. The ledger ("stockTaken") is kept with the orders.
    int stockLeft(const CatalogueItem& item, const CatalogueSku* sku) const;
    // The catalogue's quantity of the item's SKU (skuId 0: the item) sent to a city, less what
    // was taken.
    int stockLeftInCity(const CatalogueItem& item, int64_t skuId, const std::string& cityId) const;
    // The item's whole stock left for a city, as its page totals it: its SKUs' added up (its
    // own for an item without SKUs).
    int wholeStockLeftInCity(const CatalogueItem& item, const std::string& cityId) const;
    // The order with a payment id (the cashier shows it), as the store keeps it; null when none.
    base::Json orderOfPayment(const std::string& payId) const;
    // An order as the store keeps it (tests read states through it); null when unknown.
    base::Json order(const std::string& bizOrderId) const;

private:
    double now() const;
    base::Json& shopperLocked(const std::string& user);
    base::Json* orderLocked(const std::string& user, const std::string& bizOrderId);
    std::string statusLocked(const base::Json& order) const;
    // Whether `quantity` more of the item keeps the shopper within its discount's limit per
    // buyer, counting what the shopper's orders not closed already hold.
    bool withinLimitLocked(const std::string& user, const CatalogueItem& item, int quantity);
    // Why an offer or order with a group buy's key ("" for none) may not be made: a key that is
    // not the item's group buy's, a group buy with no round selling now, or more pieces than
    // its limit per buyer with what the shopper's orders of it not closed already hold;
    // nullptr when it may.
    const char* groupBuyRefusalLocked(const std::string& user, const CatalogueItem& item, const std::string& key,
                                      int quantity);
    base::Json tradeOfLocked(const base::Json& order) const;
    std::string nextIdLocked(int64_t base);
    // Drops the offers and confirmations whose time has run out.
    void pruneOffersLocked();
    void saveLocked();
    // Adds (sign 1) or gives back (sign -1) the order lines' quantities to the stock ledger.
    void takeStockLocked(const base::Json& lines, int sign);

    std::string path_;
    std::string dataFolder_;  // the sandbox's, whose address book names default addresses
    const Catalogue& catalogue_;
    mutable std::mutex mutex_;
    std::function<double()> clock_;
    base::Json state_;
    std::map<std::string, std::string> platformSessions_;
    int cartCapacity_ = kCartCapacity;
};

}  // namespace sandbox
