// The sandbox's stock follows its orders: an order takes its quantity from what the item
// detail, the location change and the item info answer over HTTP, a cancel gives it back,
// more than is left is refused by buy-now and by the cart, and what was taken is kept in the
// data folder across a restart.
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/TradeStore.h"
#include "sandbox/TradeStoreSupport.h"
#include "support/ShopperAddress.h"

namespace {

using sandbox::TradeStore;

constexpr char kStockAppKey[] = "31077";
constexpr char kStockSecret[] = "ffeeddccbbaa99887766554433221100";
constexpr char kBuyer[] = "buyer";

// A SKU of an item sold everywhere, without a discount's limit, with some stock.
struct Choice {
    const sandbox::CatalogueItem* item = nullptr;
    const sandbox::CatalogueSku* sku = nullptr;
};
Choice chooseSku() {
    for (const auto& item : sandbox::Catalogue::shared().items) {
        if (item.soldOut || !item.soldAreas.empty() || item.skus.size() < 2 ||
            item.promotion.kind != sandbox::CataloguePromotion::Kind::None)
            continue;
        for (const auto& sku : item.skus)
            if (sku.sellable && sku.quantity >= 4) return {&item, &sku};
    }
    return {};
}

// Asks for a buy-now offer and orders it; the order's id, or "!" and the refusal.
std::string buyNow(TradeStore& store, const Choice& choice, int quantity) {
    test::giveAddress(store.dataFolder(), kBuyer);
    auto offer = store.queryTradeBuy(kBuyer, {{"itemId", std::to_string(choice.item->id)},
                                              {"skuId", std::to_string(choice.sku->id)},
                                              {"quantity", std::to_string(quantity)},
                                              {"includeDeliver", "true"}});
    if (!offer.ok()) return "!" + offer.code;
    const base::Json& hidden = offer.data["hidden"];
    auto created = store.createTradeOrder(
        kBuyer, {{"outOrderId", hidden["outOrderId"]}, {"itemId", hidden["itemId"]}, {"skuId", hidden["skuId"]},
                 {"quantity", hidden["quantity"]},
                 {"shipping", offer.data["deliverList"][0]["postage"][0]["shipping"]},
                 {"addressId", offer.data["deliverList"][0]["address"]["deliverId"]}});
    if (!created.ok()) return "!" + created.code;
    return base::jsonString(created.data, "bizOrderId");
}

class StockLedgerTest : public testing::Test {
protected:
    void SetUp() override {
        choice_ = chooseSku();
        ASSERT_TRUE(choice_.item) << "the catalogue has no item with SKUs sold everywhere";
        ASSERT_TRUE(server_.start()) << server_.error();
        auto* road = dynamic_cast<sandbox::AppServerRoad*>(server_.road("appserver"));
        auto* gateway = dynamic_cast<sandbox::GatewayRoad*>(server_.road("gateway"));
        ASSERT_TRUE(road && gateway);
        road->registerApp(kStockAppKey, kStockSecret);
        sid_ = gateway->createSession(kBuyer).sid;
        store_ = TradeStore::shared(base::appendPath(data_, "gateway"));
        client_ = std::make_unique<httplib::Client>(server_.baseURL());
    }

    // A signed app-server call in the buyer's session: its whole reply, or null.
    base::Json call(const std::string& api, const base::Json& data) {
        std::map<std::string, std::string> fields = {{"appKey", kStockAppKey}, {"api", api},
                                                     {"data", data.dump()},     {"sid", sid_},
                                                     {"v", "vEdoru_3.1.1_640x1136_201200"}};
        std::string text = kStockSecret;
        for (const auto& [key, value] : fields) text += key + value;
        fields["sign"] = base::md5Hex(text + kStockSecret);
        auto reply = client_->Post(sandbox::AppServerRoad::kEndpointPath, httplib::Params(fields.begin(), fields.end()));
        if (!reply || reply->status != 200) return nullptr;
        return base::parseJson(reply->body).value_or(nullptr);
    }

    // The SKU's quantity as the detail, the location change and the item info answer it.
    struct Answered {
        int detail = -1, located = -1, info = -1;
        bool operator==(const Answered&) const = default;
    };
    Answered answered() {
        const std::string sku = std::to_string(choice_.sku->id);
        const auto quantity = [&](const base::Json& reply, const char* branch, const char* map) {
            if (!reply.is_object() || !reply["data"].contains(branch)) return -2;
            return base::jsonInt(reply["data"][branch][map][sku], "quantity");
        };
        const auto& city = sandbox::Catalogue::shared().areas.front().cities.front();
        Answered out;
        out.detail = quantity(call("darevDetail.query", {{"itemId", choice_.item->id}}), "inventory", "skuInventoryMap");
        out.located = quantity(call("darevDetail.locate", {{"itemId", choice_.item->id},
                                                           {"locationId", base::int64Value(base::Json(city.id))}}),
                               "inventory", "skuInventoryMap");
        out.info = quantity(call("item.info", {{"itemId", choice_.item->id}, {"queryMask", 0}}), "stock", "skuStock");
        return out;
    }
    Answered all(int quantity) { return {quantity, quantity, quantity}; }

    std::string data_ = base::appendPath(base::Sandbox::root(), "sandbox-data");
    sandbox::MarketplaceSandbox server_{sandbox::Options{.dataFolder = data_}};
    Choice choice_;
    std::string sid_;
    std::shared_ptr<TradeStore> store_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(StockLedgerTest, AnOrderTakesItsQuantityAndACancelGivesItBack) {
    const int stock = choice_.sku->quantity;
    ASSERT_EQ(answered(), all(stock));

    const std::string order = buyNow(*store_, choice_, 2);
    ASSERT_FALSE(order.starts_with("!")) << order;
    EXPECT_EQ(answered(), all(stock - 2));
    EXPECT_EQ(store_->stockLeft(*choice_.item, nullptr), choice_.item->stock - 2);

    ASSERT_TRUE(store_->orderOperate(kBuyer, {{"bizOrderId", order}, {"type", "0"}, {"reasonId", "1"}}).ok());
    EXPECT_EQ(answered(), all(stock));
    // A closed order cannot be cancelled again, nor give its stock back twice.
    EXPECT_FALSE(store_->orderOperate(kBuyer, {{"bizOrderId", order}, {"type", "0"}, {"reasonId", "1"}}).ok());
    EXPECT_EQ(answered(), all(stock));
}

TEST_F(StockLedgerTest, MoreThanIsLeftIsRefusedByBuyNowAndTheCart) {
    const int stock = choice_.sku->quantity;
    ASSERT_FALSE(buyNow(*store_, choice_, stock - 1).starts_with("!"));

    EXPECT_EQ(buyNow(*store_, choice_, 2), std::string("!") + sandbox::trade_store::kNoStock);
    const base::Json cartLine = {{"itemId", choice_.item->id}, {"skuId", choice_.sku->id}, {"quantity", 2}};
    const base::Json refused = call("darevCart.addCart", cartLine);
    ASSERT_TRUE(refused.is_object());
    EXPECT_EQ(refused["ret"]["retCod"], -1);
    EXPECT_EQ(refused["ret"]["retMsg"], "库存不足");

    // What is left can still be bought; then nothing is.
    base::Json one = cartLine;
    one["quantity"] = 1;
    const base::Json added = call("darevCart.addCart", one);
    ASSERT_TRUE(added.is_object());
    EXPECT_EQ(added["ret"]["retCod"], 0);
    ASSERT_FALSE(buyNow(*store_, choice_, 1).starts_with("!"));
    EXPECT_EQ(answered(), all(0));
    EXPECT_EQ(buyNow(*store_, choice_, 1), std::string("!") + sandbox::trade_store::kNoStock);
}

TEST_F(StockLedgerTest, WhatWasTakenSurvivesARestart) {
    const int stock = choice_.sku->quantity;
    const std::string order = buyNow(*store_, choice_, 3);
    ASSERT_FALSE(order.starts_with("!")) << order;
    server_.stop();

    // A store started afresh on the same data folder reads the ledger back.
    const std::string folder = base::appendPath(data_, "gateway");
    TradeStore restarted(folder, sandbox::Catalogue::shared());
    EXPECT_EQ(restarted.stockLeft(*choice_.item, choice_.sku), stock - 3);

    // Data kept before the ledger existed: the open orders hold their stock all the same.
    const std::string path = base::appendPath(folder, "trades.json");
    auto kept = base::parseJson(base::readTextFile(path).value_or(""));
    ASSERT_TRUE(kept && kept->contains("stockTaken"));
    kept->erase("stockTaken");
    ASSERT_TRUE(base::writeFileAtomically(path, kept->dump()));
    TradeStore older(folder, sandbox::Catalogue::shared());
    EXPECT_EQ(older.stockLeft(*choice_.item, choice_.sku), stock - 3);
    ASSERT_TRUE(older.orderOperate(kBuyer, {{"bizOrderId", order}, {"type", "0"}, {"reasonId", "1"}}).ok());
    EXPECT_EQ(older.stockLeft(*choice_.item, choice_.sku), stock);
}

}  // namespace
