// A time-limited discount's limit per buyer counts what the shopper's open orders already
// hold: buying up to it works, one more is refused, another shopper is not affected, and a
// cancelled order gives its quantity back.
#include <string>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"
#include "sandbox/Catalogue.h"
#include "sandbox/TradeStore.h"
#include "sandbox/TradeStoreSupport.h"
#include "support/ShopperAddress.h"

namespace {

using sandbox::TradeStore;

// Asks for the offer and orders it; the order's id, or "!" and the refusal.
std::string buyNow(TradeStore& store, const std::string& user, const sandbox::CatalogueItem& item, int quantity) {
    test::giveAddress(store.dataFolder(), user);
    auto offer = store.queryTradeBuy(user, {{"itemId", std::to_string(item.id)}, {"quantity", std::to_string(quantity)},
                                            {"includeDeliver", "true"}});
    if (!offer.ok())
        return "!" + offer.code;
    const base::Json& hidden = offer.data["hidden"];
    auto created = store.createTradeOrder(
        user, {{"outOrderId", hidden["outOrderId"]}, {"itemId", hidden["itemId"]}, {"skuId", hidden["skuId"]},
               {"quantity", hidden["quantity"]},
               {"umpItemPromId", offer.data["promInfo"][0]["value"]},
               {"shipping", offer.data["deliverList"][0]["postage"][0]["shipping"]},
               {"addressId", offer.data["deliverList"][0]["address"]["deliverId"]}});
    if (!created.ok())
        return "!" + created.code;
    return base::jsonString(created.data, "bizOrderId");
}

TEST(TradeLimitTest, TheLimitPerBuyerCountsTheShoppersOpenOrders) {
    const sandbox::CatalogueItem* item = nullptr;
    for (const auto& candidate : sandbox::Catalogue::shared().items)
        if (!item && candidate.skus.empty() && !candidate.soldOut &&
            candidate.promotion.kind == sandbox::CataloguePromotion::Kind::LimitDiscount &&
            candidate.promotion.limitPerBuyer >= 2 && candidate.stock > candidate.promotion.limitPerBuyer + 1)
            item = &candidate;
    ASSERT_TRUE(item) << "the catalogue has no item with a limited discount of two or more";
    const int limit = item->promotion.limitPerBuyer;
    TradeStore store(base::appendPath(base::Sandbox::root(), "trade-limit"), sandbox::Catalogue::shared());

    const std::string first = buyNow(store, "shopper", *item, limit - 1);
    ASSERT_FALSE(first.starts_with("!")) << first;
    EXPECT_EQ(buyNow(store, "shopper", *item, 2), std::string("!") + sandbox::trade_store::kOverLimit);
    const std::string last = buyNow(store, "shopper", *item, 1);
    EXPECT_FALSE(last.starts_with("!")) << last;
    EXPECT_EQ(buyNow(store, "shopper", *item, 1), std::string("!") + sandbox::trade_store::kOverLimit);
    EXPECT_FALSE(buyNow(store, "other", *item, limit).starts_with("!"));

    ASSERT_TRUE(store.orderOperate("shopper", {{"bizOrderId", first}, {"type", "0"}, {"reasonId", "1"}}).ok());
    EXPECT_FALSE(buyNow(store, "shopper", *item, limit - 1).starts_with("!"));
}

}  // namespace
