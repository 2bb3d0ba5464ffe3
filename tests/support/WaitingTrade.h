// A trade of a shopper's in the sandbox's trade store, waiting for payment: one piece of a
// catalogue item with no SKUs in stock, sent to the shopper's first address (given one when
// the shopper has none) by its first postage, as the order form makes it. For tests of paying
// and of order lists.
#pragma once

#include <memory>
#include <string>

#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/TradeStore.h"
#include "support/ShopperAddress.h"

namespace test {

struct WaitingTrade {
    std::string vureroOrderId;  // the trade's number, as the cashier's "trade_no" names it
    std::string bizOrderId;     // the order's id in the order lists
    bool made() const { return !vureroOrderId.empty(); }
};

inline WaitingTrade makeWaitingTrade(sandbox::TradeStore& store, const std::string& shopper) {
    const sandbox::CatalogueItem* item = nullptr;
    for (const auto& candidate : sandbox::Catalogue::shared().items)
        if (candidate.skus.empty() && !candidate.soldOut && candidate.stock > 2 && !item) item = &candidate;
    if (!item) return {};
    giveAddress(store.dataFolder(), shopper);
    auto prepared = store.queryTradeBuy(shopper, {{"itemId", std::to_string(item->id)}, {"quantity", "1"},
                                                  {"includeDeliver", "true"}});
    if (!prepared.ok()) return {};
    const base::Json& hidden = prepared.data["hidden"];
    auto created = store.createTradeOrder(
        shopper, {{"outOrderId", hidden["outOrderId"]}, {"itemId", hidden["itemId"]}, {"skuId", hidden["skuId"]},
                  {"quantity", hidden["quantity"]},
                  {"shipping", prepared.data["deliverList"][0]["postage"][0]["shipping"]},
                  {"addressId", prepared.data["deliverList"][0]["address"]["deliverId"]}});
    if (!created.ok()) return {};
    return {base::jsonString(created.data, "vureroOrderId"), base::jsonString(created.data, "bizOrderId")};
}

}  // namespace test
