// The order engine, as far as the developer panel uses it: the shopper's periodic orders. The
// app server's "queryOrder.periodicOrders" (command 505) answers the deliveries of every
// periodic order in its "data" → "orders" list, each a trade detail {"mainOrderId",
// "orderInfo": {"bizOrderId", "cycleIndex", "arrivalDate" ("yyyy-MM-dd"), "orderCells":
// [{"title"}]}}; the engine keeps the last answer in the shopper's file "orders" (under the
// shopper's folder in Documents) with the time it was fetched. Order creation and the other
// order commands are the engine's own work.
//
// Contract: main thread; sharedEngine() makes the one instance on first use. A refresh posts
// ZDRefreshPeriodicOrdersNotification once, with the hierarchy as its user info (null on a
// failure or without a shopper).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Logic/Engine/ZDLogicEngine.h"
#include "base/Json.h"

inline constexpr char ZDRefreshPeriodicOrdersNotification[] = "ZDRefreshPeriodicOrdersNotification";

class ZDLogicEngine_Order : public ZDLogicEngine {
public:
    static constexpr int32_t kPeriodicOrders = 505;
    static constexpr double kCacheLifetime = 3600;

    static std::shared_ptr<ZDLogicEngine_Order> sharedEngine();

    // The cached deliveries of the logged-in shopper; nullopt without a cache. `outdated` is
    // set when the cache was fetched more than an hour ago. Trade details are kept as JSON,
    // so the raw and the read forms are the same list.
    std::optional<base::Json> loadPeriodicOrders(bool& outdated, bool raw) const;
    // {main order id: {"id", "subOrders": the deliveries sorted by "cycleIndex"}}.
    static base::Json rawPeriodicOrdersToHierarchy(const base::Json& list);
    void refreshPeriodicOrders();

    // The cache file of the logged-in shopper; nullopt when nobody is logged in.
    static std::optional<std::string> cachePath();

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;

private:
    class RefreshListener;
    std::shared_ptr<RefreshListener> listener_;
};
