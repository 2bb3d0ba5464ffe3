// The item info engine: what each call sends, a round trip per call against the sandbox's
// "item.info", and the reply models built from shapes the sandbox never sends (scripted).
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "Logic/Engine/ZDItemInfoResponse.h"
#include "Logic/Engine/ZDLogicEngine_Item.h"
#include "sandbox/Catalogue.h"

namespace {

class ItemInfoEngineTest : public test::AppServerEngineTest {
protected:
    std::shared_ptr<ZDLogicEngine_Item> engine = ZDLogicEngine_Item::sharedEngine();
};

// The first catalogue item whose SKUs are sold only in some cities.
const sandbox::CatalogueItem* restrictedItem() {
    for (const auto& item : sandbox::Catalogue::shared().items)
        if (!item.soldAreas.empty() && !item.skus.empty() && !item.soldOut && !item.groupBuy) return &item;
    return nullptr;
}

TEST_F(ItemInfoEngineTest, EachCallSendsItsMaskAndReadsWhatTheServerAnswers) {
    const sandbox::CatalogueItem* item = restrictedItem();
    ASSERT_TRUE(item);
    const int city = std::stoi(item->soldAreas.front());

    engine->getItemInfo(item->id, city, nullptr, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    EXPECT_EQ(sentData("item.info"),
              (base::Json{{"itemId", item->id}, {"location", city}, {"skuPrices", ""}, {"queryMask", 0}}));
    auto full = last<ZDItemInfoResponse>();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->publicCMDID, 400);
    EXPECT_EQ(full->buyMark, 0);
    ASSERT_TRUE(full->salesAreaRestriction && full->stock && full->service);
    EXPECT_TRUE(full->salesAreaRestriction->restriction);
    EXPECT_FALSE(full->salesAreaRestriction->allAreaSales);
    ASSERT_TRUE(full->salesAreaRestriction->salesArea.is_array());
    EXPECT_EQ(full->salesAreaRestriction->salesArea[0], city);
    const std::string sku = std::to_string(item->skus.front().id);
    ASSERT_EQ(full->salesAreaRestriction->skuPrices.count(sku), 1u);
    ASSERT_FALSE(full->salesAreaRestriction->skuPrices[sku].empty());
    EXPECT_EQ(full->salesAreaRestriction->skuPrices[sku][0]->location, city);
    EXPECT_EQ(full->salesAreaRestriction->skuPrices[sku][0]->price, item->skus.front().priceCents);
    EXPECT_EQ(full->stock->quantity, item->stock);
    ASSERT_EQ(full->stock->skuStock.count(sku), 1u);
    EXPECT_EQ(full->stock->skuStock[sku]->quantity, item->skus.front().quantity);

    engine->getBuyMark(item->id, 0, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    EXPECT_EQ(sentDataAt("item.info", 1), (base::Json{{"itemId", item->id}, {"location", 0}, {"queryMask", 8}}));
    auto mark = last<ZDItemInfoResponse>();
    ASSERT_TRUE(mark && mark->stock && mark->service && mark->salesAreaRestriction);
    EXPECT_EQ(mark->publicCMDID, 400);
    EXPECT_TRUE(mark->stock->skuStock.empty());  // the mask asked for the mark only

    const base::Json prices = {{sku, {{{"location", city}, {"price", 100}}}}};
    engine->changeLocation(item->id, city, prices, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    EXPECT_EQ(sentDataAt("item.info", 2),
              (base::Json{{"itemId", item->id}, {"location", city}, {"skuPrices", prices}, {"queryMask", 3}}));
    auto moved = last<ZDItemInfoResponse>();
    ASSERT_TRUE(moved && moved->stock);
    EXPECT_EQ(moved->publicCMDID, 401);
    EXPECT_FALSE(moved->salesAreaRestriction);
    EXPECT_EQ(moved->stock->quantity, item->stock);

    engine->getBuyMark(999, 0, caller);  // no such item: the server's refusal
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(4));
    EXPECT_EQ(caller->log.back(), "fail 400 -1");
}

TEST_F(ItemInfoEngineTest, AnEmptyReplyStillGivesEmptyModelsAndTheChangeNeverFillsTheMark) {
    script("item.info", base::Json::object());
    engine->getItemInfo(1, 0, nullptr, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    auto empty = last<ZDItemInfoResponse>();
    ASSERT_TRUE(empty && empty->service && empty->stock && empty->salesAreaRestriction);
    EXPECT_EQ(empty->buyMark, 0);
    EXPECT_TRUE(empty->service->service3c.empty());
    EXPECT_TRUE(empty->service->skuServices.empty());
    EXPECT_FALSE(empty->service->type);
    EXPECT_FALSE(empty->service->success);
    EXPECT_TRUE(empty->stock->skuStock.empty());
    EXPECT_TRUE(empty->salesAreaRestriction->skuPrices.empty());
    EXPECT_TRUE(empty->salesAreaRestriction->salesArea.is_null());

    script("item.info", {{"buyMark", -2},
                         {"salesAreaRestriction", {{"restriction", true}}},
                         {"stock", {{"quantity", "7"}}}});
    engine->changeLocation(1, 0, nullptr, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    auto moved = last<ZDItemInfoResponse>();
    ASSERT_TRUE(moved && moved->stock);
    EXPECT_EQ(moved->buyMark, 0);
    EXPECT_FALSE(moved->salesAreaRestriction);
    EXPECT_EQ(moved->stock->quantity, 7);
}

TEST(ItemInfoModelsTest, FreeServicesComeFirstInReverseOrder) {
    // A: no options, price 0 (free); B: no options, price 5; C: one option priced 0 (free);
    // D: two options priced 0 (not free); E: no options, no price (free).
    const base::Json reply = {{"skuServices",
                               {{"42",
                                 {{{"id", 1}, {"price", "0.00"}},
                                  {{"id", 2}, {"price", "5"}},
                                  {{"id", 3}, {"price", "8"}, {"uniqueServices", {{{"uniqueId", 9}, {"price", "0"}}}}},
                                  {{"id", 4},
                                   {"uniqueServices", {{{"uniqueId", 1}, {"price", "0"}}, {{"uniqueId", 2}, {"price", "0"}}}}},
                                  {{"id", 5}, {"price", ""}}}}}}};
    ZDServiceDataModel services(reply);
    ASSERT_EQ(services.skuServices.count("42"), 1u);
    std::string order;
    for (const auto& service : services.skuServices["42"]) order += std::to_string(service->sid);
    EXPECT_EQ(order, "53124");
    EXPECT_EQ(services.skuServices["42"][1]->description(), "3 (9 0/)");

    // Ids past 32 bits are kept whole.
    ZDServiceDataModel large({{"service3c", {{{"id", 5000000001LL}, {"spuId", "6000000002"},
                                              {"uniqueServices", {{{"uniqueId", 7000000003LL}}}}}}},
                              {"skuServices", {{"42", {{{"id", 5000000001LL},
                                                        {"uniqueServices", {{{"uniqueId", 7000000003LL}, {"price", "1"}}}}}}}}}});
    ASSERT_EQ(large.service3c.size(), 1u);
    EXPECT_EQ(large.service3c[0]->sid, 5000000001LL);
    EXPECT_EQ(large.service3c[0]->spuId, 6000000002LL);
    ASSERT_EQ(large.service3c[0]->uniqueServices.size(), 1u);
    EXPECT_EQ(large.service3c[0]->uniqueServices[0]->uniqueId, 7000000003LL);
    ASSERT_EQ(large.skuServices["42"].size(), 1u);
    EXPECT_EQ(large.skuServices["42"][0]->description(), "5000000001 (7000000003 1/)");
}

TEST(ItemInfoModelsTest, PriceListsConvertElementByElement) {
    auto prices = ZDLogicEngine_Item::toAreaSkuPriceDic(
        {{"1", {{{"location", 330100}, {"price", 5000000000LL}}, {{"location", "310100"}}}}, {"2", "not a list"}});
    ASSERT_EQ(prices.size(), 2u);
    ASSERT_EQ(prices["1"].size(), 2u);
    EXPECT_EQ(prices["1"][0]->price, 5000000000LL);
    EXPECT_EQ(prices["1"][1]->location, 310100);
    EXPECT_EQ(prices["1"][1]->price, 0);
    EXPECT_TRUE(prices["2"].empty());
}

}  // namespace
