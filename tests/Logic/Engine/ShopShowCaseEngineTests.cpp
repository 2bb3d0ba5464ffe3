// The shop showcase engine over real HTTP against the sandbox, and its reply readings.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "Logic/Engine/ZDLogicEngine_ShopShowCase.h"
#include "Logic/Engine/ZDShopShowCaseResponse.h"
#include "sandbox/Catalogue.h"

namespace {

class ShopShowCaseEngineTest : public test::AppServerEngineTest {};

TEST_F(ShopShowCaseEngineTest, AShopsShowcasesComeWithTheirItems) {
    const auto& shop = sandbox::Catalogue::shared().shops.at(3);
    const std::string shopId = std::to_string(shop.id);
    ZDLogicEngine_ShopShowCase::sharedEngine()->getShowCaseListWithDelegate(caller, "", shopId);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    EXPECT_EQ(sentData("showcase.showcaseList"), (base::Json{{"shopId", shopId}}));  // no empty seller id
    auto reply = last<ZDShopShowCaseResponse>();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->publicCMDID, 1908);
    EXPECT_TRUE(reply->responseData.contains("data"));
    ASSERT_TRUE(reply->itemsModelArray);
    ASSERT_GE(reply->itemsModelArray->size(), 2u);
    const auto& newest = *reply->itemsModelArray->front();
    EXPECT_EQ(newest.showcaseId, 1);
    EXPECT_EQ(newest.title, "新品上架");
    EXPECT_EQ(newest.sort, "oldstarts");
    ASSERT_TRUE(newest.itemList);
    const auto& item = *newest.itemList->front();
    const auto* catalogueItem = sandbox::Catalogue::shared().item(item.auctionId);
    ASSERT_TRUE(catalogueItem);
    EXPECT_EQ(catalogueItem->shopId, shop.id);
    EXPECT_FLOAT_EQ(item.reservePrice, static_cast<float>(catalogueItem->priceCents) / 100.0f);  // sent as text

    // By seller id alone; an unknown shop is an error.
    ZDLogicEngine_ShopShowCase::sharedEngine()->getShowCaseListWithDelegate(
        caller, std::to_string(shop.sellerId()), "");
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    EXPECT_EQ(sentData("showcase.showcaseList"), (base::Json{{"sellerId", std::to_string(shop.sellerId())}}));
    ASSERT_TRUE(last<ZDShopShowCaseResponse>()->itemsModelArray);
    ZDLogicEngine_ShopShowCase::sharedEngine()->getShowCaseListWithDelegate(caller, "", "999999999");
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    ASSERT_EQ(caller->errors.size(), 1u);
    EXPECT_EQ(caller->errors.back()->publicCMDID, 1908);

    // An empty list is no list, not an empty one.
    script("showcase.showcaseList", base::Json::array());
    ZDLogicEngine_ShopShowCase::sharedEngine()->getShowCaseListWithDelegate(caller, "", shopId);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(4));
    auto empty = last<ZDShopShowCaseResponse>();
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->itemsModelArray);
}

TEST(ShopShowCaseModels, RepliesReadTolerantly) {
    ZDShopShowCaseResponse reply;
    reply.initWithDictionary(base::Json::parse(R"([
        {"showCaseType": "3", "showCaseId": 7, "title": null, "categoryId": "5000000001",
         "keyWord": "杯", "startPrice": "10", "sort": "bid", "itemList": []},
        {},
        {"title": "好物", "itemList": [
            {"auctionId": 3000000000, "reservePrice": "12.50", "salePrice": 9.9, "quantity": "4",
             "totalSoldQuantity": 12, "title": null, "sold": "31", "hdfk": "1"},
            {"auctionId": "42"}]}
    ])"));
    ASSERT_TRUE(reply.itemsModelArray);
    ASSERT_EQ(reply.itemsModelArray->size(), 3u);
    const auto& first = *(*reply.itemsModelArray)[0];
    EXPECT_EQ(first.showcaseType, 3);
    EXPECT_EQ(first.showcaseId, 7);
    EXPECT_FALSE(first.title);  // null reads as none
    EXPECT_EQ(first.categoryId, 5000000001LL);
    EXPECT_EQ(first.keyWord, "杯");
    EXPECT_FALSE(first.endPrice);
    EXPECT_FALSE(first.itemList);  // an empty list is none
    const auto& blank = *(*reply.itemsModelArray)[1];
    EXPECT_EQ(blank.showcaseId, 0);
    EXPECT_FALSE(blank.title);
    EXPECT_FALSE(blank.itemList);
    const auto& third = *(*reply.itemsModelArray)[2];
    ASSERT_TRUE(third.itemList);
    ASSERT_EQ(third.itemList->size(), 2u);
    const auto& item = *(*third.itemList)[0];
    EXPECT_EQ(item.auctionId, 3000000000LL);  // past 2^31
    EXPECT_FLOAT_EQ(item.reservePrice, 12.5f);
    EXPECT_FLOAT_EQ(item.salePrice, 9.9f);
    EXPECT_EQ(item.quantity, 4);
    EXPECT_EQ(item.totalSoldQuantity, 12);
    EXPECT_FALSE(item.title);
    EXPECT_EQ(item.sold, "31");
    EXPECT_EQ((*third.itemList)[1]->auctionId, 42);

    for (const base::Json& none : {base::Json(), base::Json::array(), base::Json::object()}) {
        reply.initWithDictionary(none);
        EXPECT_FALSE(reply.itemsModelArray) << none.dump();
    }
}

}  // namespace
