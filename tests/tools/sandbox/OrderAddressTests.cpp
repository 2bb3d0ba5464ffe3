// What the trade service's order roads answer about the address and the lines: an order goes
// only to an address the shopper gave (an empty book answers ADDRESS_EMPTY, as the address
// service does, while lists still price the shopper in the catalogue's first city); a line
// shows the chosen colour's picture on every road; a buy-now offer names the item's
// spend-and-get gift once the goods reach its sum, and the order takes it only then.
#include <string>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"
#include "sandbox/Catalogue.h"
#include "sandbox/TradeStore.h"
#include "sandbox/TradeStoreSupport.h"
#include "support/MarketplaceMorning.h"
#include "support/ShopperAddress.h"

namespace {

using sandbox::Catalogue;
using sandbox::CatalogueItem;
using sandbox::CataloguePromotion;
using sandbox::TradeStore;
namespace codes = sandbox::trade_store;

constexpr char kAddressShopper[] = "shopper";

class OrderAddressTest : public testing::Test {
protected:
    void SetUp() override {
        test::startAtMarketplaceMorning();
        ASSERT_TRUE(base::createDirectories(base::appendPath(data_, "gateway")));
    }
    base::Json buyNowQuery(const CatalogueItem& item, int64_t skuId, int quantity) const {
        return {{"itemId", std::to_string(item.id)}, {"skuId", skuId ? std::to_string(skuId) : ""},
                {"quantity", std::to_string(quantity)}, {"includeDeliver", "true"}};
    }
    // The order of an offer with the extra fields; its answer.
    TradeStore::Answer order(const TradeStore::Answer& offer, const base::Json& extra) {
        const base::Json& hidden = offer.data["hidden"];
        base::Json data = {{"outOrderId", hidden["outOrderId"]}, {"itemId", hidden["itemId"]},
                           {"skuId", hidden["skuId"]}, {"quantity", hidden["quantity"]},
                           {"shipping", offer.data["deliverList"][0]["postage"][0]["shipping"]},
                           {"addressId", offer.data["deliverList"][0]["address"]["deliverId"]}};
        data.update(extra);
        return store_.createTradeOrder(kAddressShopper, data);
    }
    // An item without SKUs, sold everywhere, at its own price, with `pieces` in stock or more.
    static const CatalogueItem* plainItem(CataloguePromotion::Kind kind, int pieces) {
        for (const auto& item : Catalogue::shared().items)
            if (item.skus.empty() && !item.soldOut && item.stock >= pieces && item.soldAreas.empty() &&
                !item.groupBuy && !item.presale && item.promotion.kind == kind &&
                (kind != CataloguePromotion::Kind::Gift || item.priceCents < item.promotion.giftFromCents))
                return &item;
        return nullptr;
    }

    std::string data_ = base::appendPath(base::Sandbox::root(), "order-address");
    TradeStore store_{base::appendPath(data_, "gateway"), Catalogue::shared()};
};

TEST_F(OrderAddressTest, AnEmptyBookOrdersNothingAndTheFirstAddressReceivesTheOrder) {
    const CatalogueItem* item = plainItem(CataloguePromotion::Kind::None, 3);
    ASSERT_TRUE(item);
    // No address of the shopper's own: nothing to send to, but a city to price in.
    EXPECT_TRUE(store_.defaultAddressFor(kAddressShopper).is_null());
    EXPECT_EQ(store_.defaultCityFor(kAddressShopper), sandbox::kCatalogueFirstCity);
    EXPECT_EQ(store_.queryTradeBuy(kAddressShopper, buyNowQuery(*item, 0, 1)).code, codes::kNoAddresses);
    const auto added = store_.addBag(kAddressShopper, {{"itemNumId", std::to_string(item->id)}, {"quantity", "1"}});
    ASSERT_TRUE(added.ok()) << added.code;
    const std::string cartId = base::jsonString(added.data, "cartId");
    EXPECT_EQ(store_.buildConfirmOrderInfo(kAddressShopper, {{"cartIds", cartId}}, true).code, codes::kNoAddresses);
    EXPECT_EQ(store_.buildConfirmOrderInfo(kAddressShopper, base::Json::object(), false).code, codes::kNoAddresses);

    const std::string id = test::giveAddress(data_, kAddressShopper);
    ASSERT_FALSE(id.empty());
    const auto offer = store_.queryTradeBuy(kAddressShopper, buyNowQuery(*item, 0, 1));
    ASSERT_TRUE(offer.ok()) << offer.code;
    EXPECT_EQ(offer.data["deliverList"][0]["address"]["deliverId"], id);
    // An address that is not the shopper's own receives nothing; the shopper's does.
    EXPECT_EQ(order(offer, {{"addressId", "1"}}).code, codes::kNoAddress);
    const auto created = order(offer, base::Json::object());
    ASSERT_TRUE(created.ok()) << created.code;
    const base::Json kept = store_.order(base::jsonString(created.data, "bizOrderId"));
    EXPECT_EQ(kept["address"]["deliverId"], id);
    EXPECT_EQ(kept["address"]["fullName"], "李明");
    const auto confirmed = store_.buildConfirmOrderInfo(kAddressShopper, {{"cartIds", cartId}}, true);
    ASSERT_TRUE(confirmed.ok()) << confirmed.code;
    EXPECT_EQ(confirmed.data["confirmOrderInfo"]["addressPart"]["deliverId"], id);
}

TEST_F(OrderAddressTest, AnOfferNamesTheGiftOnlyOnceTheGoodsReachItsSum) {
    const CatalogueItem* item = plainItem(CataloguePromotion::Kind::Gift, 1);
    ASSERT_TRUE(item) << "the catalogue has no gift item priced below the gift's sum";
    const int64_t unit = item->memberPriceCents(0, sandbox::kCatalogueFirstCity);
    const int reaching = static_cast<int>((item->promotion.giftFromCents + unit - 1) / unit);
    ASSERT_LE(reaching, item->stock) << "too few pieces in stock to reach the gift's sum";
    ASSERT_FALSE(test::giveAddress(data_, kAddressShopper).empty());
    const std::string giftId = std::to_string(item->promotion.id);
    struct Case {
        int quantity;
        bool gift;
    };
    for (const Case& c : {Case{reaching - 1, false}, Case{reaching, true}}) {
        if (c.quantity < 1) continue;
        SCOPED_TRACE(c.quantity);
        const auto offer = store_.queryTradeBuy(kAddressShopper, buyNowQuery(*item, 0, c.quantity));
        ASSERT_TRUE(offer.ok()) << offer.code;
        const base::Json& promotions = offer.data["promInfo"];
        ASSERT_EQ(promotions.size(), c.gift ? 1u : 0u) << promotions.dump();
        if (c.gift) {
            EXPECT_EQ(promotions[0]["description"], item->promotion.giftText);
            EXPECT_EQ(promotions[0]["key"], "umpShopPromId");
            EXPECT_EQ(promotions[0]["value"], giftId);
        }
        // The order takes the gift only when the offer named it.
        EXPECT_EQ(order(offer, {{"umpShopPromId", giftId}}).code, c.gift ? codes::kOk : codes::kBadPromotion);
    }
    const auto offer = store_.queryTradeBuy(kAddressShopper, buyNowQuery(*item, 0, reaching));
    ASSERT_TRUE(offer.ok()) << offer.code;
    EXPECT_EQ(order(offer, {{"umpShopPromId", "1"}}).code, codes::kBadPromotion);
}

TEST_F(OrderAddressTest, EveryRoadShowsALineInItsChosenColour) {
    const CatalogueItem* item = nullptr;
    const sandbox::CatalogueSku* sku = nullptr;
    std::string colour;
    for (const auto& candidate : Catalogue::shared().items) {
        if (sku || candidate.soldOut || !candidate.soldAreas.empty() || candidate.groupBuy || candidate.presale) continue;
        for (const auto& each : candidate.skus)
            for (const auto& choice : codes::skuChoices(candidate, &each))
                if (!sku && each.quantity >= 2 && each.sellable && !choice.value->picture.empty() &&
                    choice.value->picture != candidate.picture)
                    item = &candidate, sku = &each, colour = choice.value->picture;
    }
    ASSERT_TRUE(sku) << "the catalogue has no SKU in a colour of its own picture";
    ASSERT_FALSE(test::giveAddress(data_, kAddressShopper).empty());

    const auto offer = store_.queryTradeBuy(kAddressShopper, buyNowQuery(*item, sku->id, 1));
    ASSERT_TRUE(offer.ok()) << offer.code;
    EXPECT_EQ(offer.data["itemInfo"]["picUrl"], colour);
    const auto added = store_.addAppCart(kAddressShopper, {{"itemId", item->id}, {"skuId", sku->id}, {"quantity", 1}});
    ASSERT_EQ(added.code, 0) << added.message;
    const auto cart = store_.queryAppCart(kAddressShopper, base::Json::object(), "http://pictures");
    ASSERT_EQ(cart.data["validGroupList"].size(), 1u) << cart.data.dump();
    EXPECT_EQ(cart.data["validGroupList"][0]["itemList"][0]["itemDisplayPart"]["pic"], "http://pictures" + colour);
    const auto confirmed =
        store_.buildConfirmOrderInfo(kAddressShopper, {{"cartIds", base::jsonString(added.data, "cartId")}}, true);
    ASSERT_TRUE(confirmed.ok()) << confirmed.code;
    EXPECT_EQ(confirmed.data["confirmOrderInfo"]["cartOrderManifestPartList"][0]["cartItemManifestPartList"][0]
                            ["cartItemDisplayPart"]["pic"],
              colour);
    const auto created = order(offer, base::Json::object());
    ASSERT_TRUE(created.ok()) << created.code;
    EXPECT_EQ(store_.order(base::jsonString(created.data, "bizOrderId"))["lines"][0]["pic"], colour);
}

}  // namespace

