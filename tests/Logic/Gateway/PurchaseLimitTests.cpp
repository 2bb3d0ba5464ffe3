// Purchase limits per SKU and the periodic-purchase offer of an item detail, read from the
// shapes the detail reply sends.
#include <memory>

#include <gtest/gtest.h>

#include "Logic/Gateway/ZDDetailPeriodicOrder.h"
#include "Logic/Gateway/ZDDetailRestriction.h"

namespace {

TEST(PurchaseLimitTest, RestrictionsAreKeptPerSkuWithTheWholeItemUnderDef) {
    auto restriction = KVModel::modelWithJSON<ZDDetailRestriction>(
        {{"skuRestrictionMap",
          {{"def", {{"type", 4}, {"remainTimes", "2"}, {"limitTimes", 3}, {"remainAmount", 1}}},
           {"3001", {{"limitAmount", 5}, {"remainAmount", 4}}},
           {"3002", {{"limitAmount", 2}}}}},
         {"unknown", 1}});
    ASSERT_TRUE(restriction);
    ASSERT_EQ(restriction->skuRestrictionMap.size(), 3u);
    ASSERT_TRUE(restriction->skuRestrictionMap["3001"]);
    EXPECT_EQ(restriction->skuRestrictionMap["3001"]->limitAmount, 5);
    EXPECT_EQ(restriction->skuRestrictionMap["3001"]->remainAmount, 4);
    auto whole = restriction->getDefaultAmoutRestrction();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->type, 4);
    EXPECT_EQ(whole->remainTimes, 2);
    EXPECT_EQ(whole->limitTimes, 3);

    auto none = KVModel::modelWithJSON<ZDDetailRestriction>(base::Json::object());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->skuRestrictionMap.empty());
    EXPECT_FALSE(none->getDefaultAmoutRestrction());
}

TEST(PurchaseLimitTest, PeriodicOptionsAreReadThroughTheirKeysAndPickedByDeliveries) {
    auto offer = KVModel::modelWithJSON<ZDDetailPeriodicOrder>(
        {{"maxPerDelivery", 5}, {"minPerDelivery", 1}, {"startTime", 1400000000000LL},
         {"firstOrderPrice", "1990"}, {"payType", 1}, {"state", 2},
         {"itemList",
          {{{"id", 2}, {"name", "每月一次"}, {"price", 1990}, {"deliveryId", 3}, {"deliveryUnit", "月"},
            {"deliveryTimes", 3}, {"phasePrices", {1990, 1890}}},
           {{"id", 3}, {"deliveryTimes", 6}},
           {{"id", 4}, {"deliveryTimes", 3}}}}});
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->startTime, 1400000000000LL);
    EXPECT_EQ(offer->firstOrderPrice, 1990);
    EXPECT_EQ(offer->payType, 1);
    ASSERT_EQ(offer->itemList.size(), 3u);
    const auto& first = offer->itemList[0];
    EXPECT_EQ(first->periodicity, 2);
    EXPECT_EQ(first->periodicityName, "每月一次");
    EXPECT_EQ(first->deliveryInterval, 3);
    EXPECT_EQ(first->deliveryIntervalName, "月");
    EXPECT_EQ(first->phasePrices, base::Json({1990, 1890}));
    EXPECT_EQ(offer->getMinPeriodicOrderItem(), first);  // the first of two equal ones
    EXPECT_EQ(offer->getMaxPeriodicOrderItem(), offer->itemList[1]);

    auto single = KVModel::modelWithJSON<ZDDetailPeriodicOrder>({{"itemList", {{{"id", 1}, {"deliveryTimes", 0}}}}});
    ASSERT_TRUE(single);
    ASSERT_EQ(single->itemList.size(), 1u);
    EXPECT_EQ(single->getMinPeriodicOrderItem(), single->itemList[0]);
    EXPECT_FALSE(single->getMaxPeriodicOrderItem());
    auto empty = KVModel::model<ZDDetailPeriodicOrder>();
    EXPECT_FALSE(empty->getMinPeriodicOrderItem());
    EXPECT_FALSE(empty->getMaxPeriodicOrderItem());
}

}  // namespace
