// One price rule across the trade service: a shop member's price of a SKU in a further city
// with an extended warranty costs the same in the buy-now offer, the app cart, the gateway
// cart's confirmation and the orders both make; the seller goes by one name. A running
// presale's price, which the item page shows, is what buy-now charges, and a running group
// buy's to a shopper who joined it (with its key). Buy-now honours the purchase sheet's
// choices (services, delivery area, periodic plan, pre-order) or refuses them, and a group
// buy's key and its limit per buyer over all the buyer's orders of it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"
#include "sandbox/AddressBook.h"
#include "sandbox/Catalogue.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/TradeStore.h"
#include "sandbox/TradeStoreSupport.h"
#include "support/MarketplaceMorning.h"
#include "support/ShopperAddress.h"

namespace {

using sandbox::CatalogueItem;
using sandbox::CataloguePromotion;
using sandbox::TradeStore;
namespace codes = sandbox::trade_store;

constexpr char kShopper[] = "shopper";
constexpr char kWarrantyOneYear[] = "101|1";

// A division without sub-divisions in the city, where an address can be; empty when none.
std::string districtOf(const std::string& city) {
    for (const auto& province : sandbox::divisionTree())
        for (const auto& each : province.children)
            if (each.code == city) return each.children.empty() ? each.code : each.children.front().code;
    return "";
}

// A member-priced item with services and a higher price in a further city of its list,
// where the shopper can have an address.
struct Pick {
    const CatalogueItem* item = nullptr;
    const sandbox::CatalogueSku* sku = nullptr;
    size_t cityIndex = 0;  // in soldAreas
    std::string city() const { return item->soldAreas[cityIndex]; }
};
Pick memberPricedItem() {
    for (const auto& item : sandbox::Catalogue::shared().items) {
        if (item.soldOut || item.promotion.kind != CataloguePromotion::Kind::Directional || !item.offersServices ||
            item.areaPriceStepCents <= 0 || item.groupBuy || item.presale || item.periodicOffer)
            continue;
        size_t city = 1;
        while (city < item.soldAreas.size() && districtOf(item.soldAreas[city]).empty()) ++city;
        if (city >= item.soldAreas.size()) continue;
        for (const auto& sku : item.skus)
            if (sku.sellable && sku.quantity >= 4 && item.quantityInCity(sku.id, item.soldAreas[city]) >= 4)
                return {&item, &sku, city};
        if (item.skus.empty() && item.quantityInCity(0, item.soldAreas[city]) >= 4) return {&item, nullptr, city};
    }
    return {};
}

class PriceRuleTest : public testing::Test {
protected:
    void SetUp() override {
        test::startAtMarketplaceMorning();
        base::createDirectories(gatewayFolder());
    }
    std::string dataFolder() const { return base::appendPath(base::Sandbox::root(), "price-rule"); }
    std::string gatewayFolder() const { return base::appendPath(dataFolder(), "gateway"); }
    // Saves an address of the shopper in a district (or city) of the division tree; its id.
    std::string addAddress(const std::string& divisionCode) {
        sandbox::AddressBook book(dataFolder());
        auto answer = book.answer("com.virivo.zoze.deliver.createAddress",
                                  {{"fullName", "王芳"}, {"mobile", "13900000000"}, {"post", "510000"},
                                   {"divisionCode", divisionCode}, {"addressDetail", "天河路1号"}},
                                  kShopper);
        return base::jsonString(answer.data, "addressId");
    }
    base::Json buyNowQuery(const Pick& pick, int quantity, base::Json extra = base::Json::object()) {
        base::Json data = {{"itemId", std::to_string(pick.item->id)},
                           {"skuId", pick.sku ? std::to_string(pick.sku->id) : ""},
                           {"quantity", std::to_string(quantity)},
                           {"includeDeliver", "true"}};
        data.update(extra);
        return data;
    }
    // Orders a buy-now offer; the order as the store keeps it (null when refused, with `code`).
    base::Json order(const TradeStore::Answer& offer, std::string& code, base::Json extra = base::Json::object()) {
        const base::Json& hidden = offer.data["hidden"];
        base::Json data = {{"outOrderId", hidden["outOrderId"]}, {"itemId", hidden["itemId"]}, {"skuId", hidden["skuId"]},
                           {"quantity", hidden["quantity"]},
                           {"shipping", offer.data["deliverList"][0]["postage"][0]["shipping"]},
                           {"addressId", offer.data["deliverList"][0]["address"]["deliverId"]}};
        data.update(extra);
        auto created = store_.createTradeOrder(kShopper, data);
        code = created.code;
        return created.ok() ? store_.order(base::jsonString(created.data, "bizOrderId")) : base::Json();
    }

    TradeStore store_{gatewayFolder(), sandbox::Catalogue::shared()};
};

TEST_F(PriceRuleTest, EveryRoadQuotesTheMembersPriceInTheCityWithItsServices) {
    const Pick pick = memberPricedItem();
    ASSERT_TRUE(pick.item) << "the catalogue has no member-priced item with services dearer in a further city";
    const std::string city = pick.city();
    ASSERT_FALSE(addAddress(districtOf(city)).empty());
    // The item page's figures: the city's price is a step up a city, the members' price is the
    // promotion's cut below it, and the warranty costs a twentieth of the city's price.
    const int64_t own = pick.sku ? pick.sku->priceCents : pick.item->priceCents;
    const int64_t cityPrice = own + static_cast<int64_t>(pick.cityIndex) * pick.item->areaPriceStepCents;
    const int64_t member = cityPrice - (pick.item->priceCents - pick.item->promotionPriceCents);
    const int64_t warranty = cityPrice / 20;
    ASSERT_LT(member, cityPrice);
    const std::string skuId = pick.sku ? std::to_string(pick.sku->id) : "0";

    // Buy now.
    auto offer = store_.queryTradeBuy(
        kShopper, buyNowQuery(pick, 2, {{"divisionCode", city}, {"serviceId", kWarrantyOneYear}}));
    ASSERT_TRUE(offer.ok()) << offer.code;
    EXPECT_EQ(offer.data["itemInfo"]["unitPrice"], sandbox::yuanText(member));
    EXPECT_EQ(offer.data["itemInfo"]["servicePrice"], sandbox::yuanText(warranty));
    EXPECT_EQ(offer.data["itemInfo"]["serviceDesc"], "延保一年");
    std::string code;
    const base::Json bought = order(offer, code);
    ASSERT_FALSE(bought.is_null()) << code;
    EXPECT_EQ(bought["goodsCents"], 2 * (member + warranty));
    EXPECT_EQ(bought["lines"][0]["services"], "延保一年");

    // The app cart, as the purchase sheet and the merge after login add a line.
    auto added = store_.addAppCart(kShopper, {{"itemId", std::to_string(pick.item->id)}, {"skuId", skuId},
                                              {"quantity", 2}, {"divisionId", city}, {"serviceId", kWarrantyOneYear}});
    ASSERT_EQ(added.code, 0) << added.message;
    auto cart = store_.queryAppCart(kShopper, base::Json::object(), "");
    ASSERT_EQ(cart.data["validGroupList"].size(), 1u);
    // The seller goes by its nick here too, as in the cart kept on the phone and the order.
    const sandbox::CatalogueShop* shop = sandbox::Catalogue::shared().shop(pick.item->shopId);
    ASSERT_TRUE(shop);
    EXPECT_EQ(cart.data["validGroupList"][0]["groupInfo"]["groupTitle"], shop->nick);
    const base::Json& line = cart.data["validGroupList"][0]["itemList"][0];
    EXPECT_EQ(line["shop"]["shopName"], shop->nick);
    EXPECT_EQ(line["price"]["unitPrice"], std::to_string(member));
    EXPECT_EQ(line["price"]["originalPrice"], std::to_string(cityPrice));
    EXPECT_EQ(line["additionalDisplayPart"]["售后服务"], "延保一年:" + std::to_string(warranty));

    // The cart's confirmation and its order.
    const std::string cartId = base::jsonString(added.data, "cartId");
    auto confirm = store_.buildConfirmOrderInfo(kShopper, {{"cartIds", cartId}}, true);
    ASSERT_TRUE(confirm.ok()) << confirm.code;
    const base::Json& part = confirm.data["confirmOrderInfo"]["cartOrderManifestPartList"][0];
    EXPECT_EQ(part["cartItemManifestPartList"][0]["cartItemDisplayPart"]["promPrice"],
              std::to_string(2 * (member + warranty)));
    const std::string token =
        confirm.data["confirmOrderInfo"]["manifestPart"]["cartAllOrderHiddenData"]["attributes"]["confirmToken"];
    base::Json create = {{"confirmToken", token}, {"cart_" + cartId, "2"},
                         {"addressId", confirm.data["confirmOrderInfo"]["addressPart"]["deliverId"]}};
    for (const auto& [key, value] : part["cartOrderLevelPart"]["cartOrderHiddenData"]["attributes"].items())
        create[key] = value;
    auto created = store_.createCartOrder(kShopper, create);
    ASSERT_TRUE(created.ok()) << created.code;
    const base::Json cartOrder = store_.order(created.data["orderIds"]["bizOrderIds"]);
    EXPECT_EQ(cartOrder["goodsCents"], bought["goodsCents"]);
}

TEST_F(PriceRuleTest, ACampaignsPriceOnTheItemPageIsWhatBuyNowCharges) {
    ASSERT_FALSE(test::giveAddress(dataFolder(), kShopper).empty());  // the default, in the first city
    const int64_t now = sandbox::catalogueNow();
    struct Case {
        const char* name;
        bool (*is)(const CatalogueItem&, int64_t now);
        bool joined;  // bought with the group buy's key
    };
    const Case cases[] = {
        {"a running group buy joined",
         [](const CatalogueItem& item, int64_t now) { return item.groupBuy && item.groupBuy->runningAt(now); }, true},
        {"a running presale", [](const CatalogueItem& item, int64_t now) {
             return item.presale && item.presale->runningAt(now) && !item.presale->phasePriceCents.empty();
         }, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Pick pick;
        for (const auto& item : sandbox::Catalogue::shared().items) {
            if (pick.item || item.soldOut || !item.soldAreas.empty() || !each.is(item, now)) continue;
            if (item.skus.empty() && item.stock >= 2) pick = {&item, nullptr};
            for (const auto& sku : item.skus)
                if (!pick.item && sku.sellable && sku.quantity >= 2) pick = {&item, &sku};
        }
        ASSERT_TRUE(pick.item) << "the catalogue has no such item with stock";
        const int64_t skuId = pick.sku ? pick.sku->id : 0;
        const int64_t shown = pick.item->shownPriceOfSku(skuId);
        ASSERT_NE(shown, pick.item->priceInCity(skuId, ""));  // the campaign's price is its own
        const int quantity = each.joined ? 1 : 2;
        const base::Json key = each.joined ? base::Json{{"tgKey", pick.item->groupBuy->key()}} : base::Json::object();

        auto offer = store_.queryTradeBuy(kShopper, buyNowQuery(pick, quantity, key));
        ASSERT_TRUE(offer.ok()) << offer.code;
        EXPECT_EQ(offer.data["itemInfo"]["unitPrice"], sandbox::yuanText(shown));
        std::string code;
        const base::Json bought = order(offer, code, each.joined ? base::Json{{"fkbKey", pick.item->groupBuy->key()}}
                                                                 : base::Json::object());
        ASSERT_FALSE(bought.is_null()) << code;
        EXPECT_EQ(bought["goodsCents"], quantity * shown);
    }

    // A group buy not open yet, one over, and a running one not joined: every order costs the
    // item's own price, and the page asks that price until a round opens.
    const CatalogueItem* upcoming = nullptr;
    const CatalogueItem* over = nullptr;
    const CatalogueItem* running = nullptr;
    for (const auto& item : sandbox::Catalogue::shared().items) {
        if (item.soldOut || !item.skus.empty() || item.stock < 1 || !item.soldAreas.empty() || !item.groupBuy) continue;
        const int phase = item.groupBuy->roundAt(now).phase;
        const CatalogueItem*& slot = phase == -1 ? upcoming : phase == 1 ? over : running;
        if (!slot) slot = &item;
    }
    ASSERT_TRUE(upcoming && over && running) << "the catalogue lacks group buys in each phase on items without SKUs";
    for (const CatalogueItem* item : {upcoming, over, running}) {
        SCOPED_TRACE(item->title);
        auto offer = store_.queryTradeBuy(kShopper, buyNowQuery({item, nullptr}, 1));
        ASSERT_TRUE(offer.ok()) << offer.code;
        EXPECT_EQ(offer.data["itemInfo"]["unitPrice"], sandbox::yuanText(item->memberPriceCents(0, "")));
        EXPECT_EQ(item->memberPriceCents(0, ""), item->priceCents);
        std::string code;
        const base::Json bought = order(offer, code);
        ASSERT_FALSE(bought.is_null()) << code;
        EXPECT_EQ(bought["goodsCents"], item->priceCents);
    }
    EXPECT_EQ(upcoming->shownPriceOfSku(0), upcoming->priceCents);
    EXPECT_EQ(upcoming->listedPriceCents("", true), upcoming->priceCents);
}

TEST_F(PriceRuleTest, BuyNowHonoursTheSheetsChoicesOrRefusesThem) {
    ASSERT_FALSE(test::giveAddress(dataFolder(), kShopper).empty());  // the default, in the first city
    const Pick pick = memberPricedItem();
    ASSERT_TRUE(pick.item) << "the catalogue has no member-priced item with services dearer in a further city";
    const std::string second = pick.city();
    const std::string district = districtOf(second);

    struct Case {
        const char* name;
        base::Json extra;
        const char* refusal;  // nullptr: the offer is made
    };
    const Case cases[] = {
        {"an area without an address of the shopper", {{"divisionCode", second}}, codes::kNoAddressThere},
        {"a service the item does not sell", {{"serviceId", "101|7"}}, codes::kBadService},
        {"the same service twice", {{"serviceId", "101|1-101|2"}}, codes::kBadService},
        {"a service id past any range", {{"serviceId", "4294967397|1"}}, codes::kBadService},
        {"a plan of an item without periodic offers", {{"cycleCount", "3"}, {"cycleInterval", "1"}}, codes::kBadPlan},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        auto offer = store_.queryTradeBuy(kShopper, buyNowQuery(pick, 1, each.extra));
        EXPECT_EQ(offer.code, each.refusal);
    }

    // With an address in the area it receives the order, at that city's price; the default
    // address stays the default.
    const std::string there = addAddress(district);
    ASSERT_FALSE(there.empty());
    auto offer = store_.queryTradeBuy(kShopper, buyNowQuery(pick, 1, {{"divisionCode", second}, {"preorder", "true"}}));
    ASSERT_TRUE(offer.ok()) << offer.code;
    EXPECT_EQ(offer.data["deliverList"][0]["address"]["deliverId"], there);
    EXPECT_EQ(offer.data["itemInfo"]["preorder"], "true");
    std::string code;
    const base::Json bought = order(offer, code);
    ASSERT_FALSE(bought.is_null()) << code;
    EXPECT_EQ(bought["address"]["deliverId"], there);
    EXPECT_EQ(bought["goodsCents"], pick.item->memberPriceCents(pick.sku ? pick.sku->id : 0, second));
    EXPECT_EQ(bought["preorder"], true);
}

// A group buy joined is bought with its key and the sheet's services: the key must name the
// item's group buy while a round of it runs, the orders of it keep to its limit per buyer, and
// the order bring the same key back; the services are priced on top of the group buy's price.
TEST_F(PriceRuleTest, AGroupBuyIsBoughtWithItsKeyAndPricedWithItsServices) {
    ASSERT_FALSE(test::giveAddress(dataFolder(), kShopper).empty());  // the default, in the first city
    const int64_t now = sandbox::catalogueNow();
    const CatalogueItem* item = nullptr;
    const CatalogueItem* other = nullptr;
    const CatalogueItem* waiting = nullptr;
    for (const auto& candidate : sandbox::Catalogue::shared().items) {
        if (!candidate.groupBuy) continue;
        const bool running = candidate.groupBuy->runningAt(now);
        if (!item && running && candidate.offersServices && candidate.skus.empty() && candidate.soldAreas.empty() &&
            candidate.stock > candidate.groupBuy->limitNum)
            item = &candidate;
        if (!other && running && (!item || candidate.id != item->id)) other = &candidate;
        if (!waiting && candidate.groupBuy->roundAt(now).phase == -1) waiting = &candidate;
    }
    ASSERT_TRUE(item && other && waiting) << "the catalogue lacks two running group buys, one with services, and one to come";
    const Pick pick{item, nullptr};
    const std::string key = item->groupBuy->key();
    struct Case {
        const char* name;
        Pick pick;
        base::Json extra;
        int quantity;
        const char* refusal;
    };
    const Case cases[] = {
        {"another group buy's key", pick, {{"tgKey", other->groupBuy->key()}}, 1, codes::kBadGroupBuy},
        {"a key of no group buy", pick, {{"tgKey", "tg0"}}, 1, codes::kBadGroupBuy},
        {"a group buy not open yet", {waiting, nullptr}, {{"tgKey", waiting->groupBuy->key()}}, 1, codes::kBadGroupBuy},
        {"more than a buyer may have", pick, {{"tgKey", key}}, item->groupBuy->limitNum + 1, codes::kOverLimit},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(store_.queryTradeBuy(kShopper, buyNowQuery(each.pick, each.quantity, each.extra)).code, each.refusal);
    }

    auto offer = store_.queryTradeBuy(kShopper, buyNowQuery(pick, 1, {{"tgKey", key}, {"serviceId", "101|2"}}));
    ASSERT_TRUE(offer.ok()) << offer.code;
    const int64_t warranty = item->priceCents / 10;
    EXPECT_EQ(offer.data["itemInfo"]["unitPrice"], sandbox::yuanText(item->groupBuy->activityPriceCents));
    EXPECT_EQ(offer.data["itemInfo"]["serviceDesc"], "延保两年");
    EXPECT_EQ(offer.data["itemInfo"]["servicePrice"], sandbox::yuanText(warranty));
    // The order must name the group buy of its offer.
    std::string code;
    EXPECT_TRUE(order(offer, code).is_null());
    EXPECT_EQ(code, codes::kBadGroupBuy);
    const base::Json bought = order(offer, code, {{"fkbKey", key}});
    ASSERT_FALSE(bought.is_null()) << code;
    EXPECT_EQ(bought["goodsCents"], item->groupBuy->activityPriceCents + warranty);
    EXPECT_EQ(bought["lines"][0]["services"], "延保两年");
}

// The limit per buyer counts every order of the group buy the shopper holds: orders of one
// piece each fill it, one more is refused at the offer and at the order, and a cancelled
// order gives its pieces back.
TEST_F(PriceRuleTest, AGroupBuysLimitCountsEveryOrderOfIt) {
    ASSERT_FALSE(test::giveAddress(dataFolder(), kShopper).empty());  // the default, in the first city
    const int64_t now = sandbox::catalogueNow();
    const CatalogueItem* item = nullptr;
    for (const auto& candidate : sandbox::Catalogue::shared().items)
        if (!item && candidate.groupBuy && candidate.groupBuy->runningAt(now) && candidate.groupBuy->limitNum >= 2 &&
            candidate.skus.empty() && candidate.soldAreas.empty() && candidate.stock > candidate.groupBuy->limitNum + 1)
            item = &candidate;
    ASSERT_TRUE(item) << "the catalogue has no running group buy of two pieces or more per buyer";
    const Pick pick{item, nullptr};
    const base::Json key = {{"tgKey", item->groupBuy->key()}};
    const base::Json orderKey = {{"fkbKey", item->groupBuy->key()}};

    std::vector<std::string> orders;
    for (int piece = 0; piece < item->groupBuy->limitNum; ++piece) {
        auto offer = store_.queryTradeBuy(kShopper, buyNowQuery(pick, 1, key));
        ASSERT_TRUE(offer.ok()) << offer.code;
        std::string code;
        const base::Json bought = order(offer, code, orderKey);
        ASSERT_FALSE(bought.is_null()) << code;
        orders.push_back(bought["bizOrderId"]);
    }
    EXPECT_EQ(store_.queryTradeBuy(kShopper, buyNowQuery(pick, 1, key)).code, codes::kOverLimit);
    // The same piece bought without joining costs the item's own price and is no part of it.
    EXPECT_TRUE(store_.queryTradeBuy(kShopper, buyNowQuery(pick, 1)).ok());

    ASSERT_TRUE(store_.orderOperate(kShopper, {{"bizOrderId", orders.front()}, {"type", "0"}}).ok());
    // Two offers made while one piece is free: the second order to come is refused.
    auto first = store_.queryTradeBuy(kShopper, buyNowQuery(pick, 1, key));
    auto second = store_.queryTradeBuy(kShopper, buyNowQuery(pick, 1, key));
    ASSERT_TRUE(first.ok() && second.ok()) << first.code << " " << second.code;
    std::string code;
    EXPECT_FALSE(order(first, code, orderKey).is_null()) << code;
    EXPECT_TRUE(order(second, code, orderKey).is_null());
    EXPECT_EQ(code, codes::kOverLimit);
}

TEST_F(PriceRuleTest, APeriodicPlanIsPricedAndKeptWithTheOrder) {
    ASSERT_FALSE(test::giveAddress(dataFolder(), kShopper).empty());  // the default, in the first city
    const CatalogueItem* item = nullptr;
    for (const auto& candidate : sandbox::Catalogue::shared().items)
        if (!item && candidate.periodicOffer && candidate.periodicOffer->payType == 0 &&
            candidate.periodicOffer->options.size() >= 2 && candidate.soldAreas.empty() && !candidate.soldOut &&
            candidate.skus.empty() && candidate.stock >= 2)
            item = &candidate;
    ASSERT_TRUE(item) << "the catalogue has no periodic offer of two plans on an item without SKUs";
    const auto& plan = item->periodicOffer->options[1];
    const Pick pick{item, nullptr};

    auto wrongInterval = store_.queryTradeBuy(
        kShopper, buyNowQuery(pick, 1, {{"cycleCount", std::to_string(plan.id)}, {"cycleInterval", "99"}}));
    EXPECT_EQ(wrongInterval.code, codes::kBadPlan);
    auto tooMany = store_.queryTradeBuy(
        kShopper, buyNowQuery(pick, item->periodicOffer->maxPerDelivery + 1,
                              {{"cycleCount", std::to_string(plan.id)}, {"cycleInterval", std::to_string(plan.intervalId)}}));
    EXPECT_EQ(tooMany.code, codes::kBadQuantity);

    auto offer = store_.queryTradeBuy(
        kShopper, buyNowQuery(pick, 1, {{"cycleCount", std::to_string(plan.id)},
                                        {"cycleInterval", std::to_string(plan.intervalId)}}));
    ASSERT_TRUE(offer.ok()) << offer.code;
    EXPECT_EQ(offer.data["itemInfo"]["unitPrice"], sandbox::yuanText(plan.priceCents * plan.deliveryTimes));
    EXPECT_EQ(base::jsonString(offer.data["itemInfo"], "periodicDesc").rfind(plan.name + "，", 0), 0u);
    std::string code;
    const base::Json bought = order(offer, code);
    ASSERT_FALSE(bought.is_null()) << code;
    EXPECT_EQ(bought["goodsCents"], plan.priceCents * plan.deliveryTimes);
    EXPECT_EQ(bought["plan"]["deliveries"], plan.deliveryTimes);
}

}  // namespace

