// The open-platform shop item search and the shop showcase against the sandbox, and their
// row conversions.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVItemListEX.h"
#include "Logic/Gateway/ZAPIGetShopItemsRequestEx.h"
#include "Logic/Gateway/ZOZEGetShopShowCaseItemRequest.h"
#include "SearchSandbox.h"
#include "sandbox/Catalogue.h"

namespace {

class ShopShowcaseTest : public test::SearchSandboxTest {
protected:
    const sandbox::CatalogueShop& shop = catalogue.shops.at(1);
    const std::string sellerId = std::to_string(3'000'000'000LL + shop.id);
};

TEST_F(ShopShowcaseTest, ShopItemsSendDefaultsAndBuildRowsWithWholeIds) {
    auto request = ZAPIGetShopItemsRequestEx::create();
    request->sellerId = sellerId;
    request->endPrice = -1;
    EXPECT_EQ(request->total(), 0);
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));
    const base::Json sent = sandbox.openPlatform().calls().at(0).params;
    EXPECT_EQ(sent["from"], "wm");
    EXPECT_EQ(sent["user_id"], sellerId);
    EXPECT_EQ(sent["q"], "");
    // Numbers, which the client library writes as JSON string values.
    EXPECT_EQ(sent["start"], "\"0\"");
    EXPECT_EQ(sent["sort"], "s");
    EXPECT_EQ(sent["cat"], "\"2\"");
    EXPECT_EQ(sent["start_price"], "0");
    EXPECT_EQ(sent["auction_tag"], "");
    EXPECT_FALSE(sent.contains("end_price"));

    auto result = request->buildShopItemsListResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->sellerId, 3'000'000'000LL + shop.id);  // above 32 bits, whole
    const auto shopItems = std::count_if(catalogue.items.begin(), catalogue.items.end(),
                                         [&](const sandbox::CatalogueItem& item) { return item.shopId == shop.id; });
    EXPECT_EQ(result->totalResults, shopItems);
    // One page of 15 rows at most.
    ASSERT_EQ(result->itemList.size(), static_cast<size_t>(std::min<int64_t>(shopItems, 15)));
    EXPECT_FALSE(result->catList.empty());
    for (const auto& item : result->itemList) {
        const sandbox::CatalogueItem* known = catalogue.item(item->itemId);
        ASSERT_NE(known, nullptr);
        EXPECT_EQ(item->userId, 3'000'000'000LL + shop.id);
        ASSERT_TRUE(item->picUrl);
        // The relative path is put on its numbered image host.
        EXPECT_EQ(*item->picUrl, std::string("http://img0") + std::to_string(1 + known->id % 4) +
                                     ".darev.example/bao/uploaded/i" + std::to_string(1 + known->id % 4) + known->picture);
    }
    auto rows = request->buildItemList();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), result->itemList.size());
    EXPECT_EQ(request->total(), shopItems);
    for (size_t k = 0; k < rows->size(); ++k) {
        const auto& item = *result->itemList[k];
        EXPECT_EQ((*rows)[k]->item_id, std::to_string(item.itemId));
        EXPECT_EQ((*rows)[k]->soldCount, std::to_string(item.sold));
        if (item.priceWithRate.empty()) EXPECT_EQ((*rows)[k]->priceOri, std::nullopt);
        else EXPECT_EQ((*rows)[k]->priceOri, item.price);
    }

    // A keyword is escaped; a later page starts further; another sort word.
    auto next = ZAPIGetShopItemsRequestEx::create();
    next->sellerId = sellerId;
    next->keyword = "杯 子";
    next->currentPage = 3;
    next->sortType = 9;
    next->endPrice = 500;
    ASSERT_TRUE(test::sendAndWait(env, *next, caller));
    const base::Json again = sandbox.openPlatform().calls().at(1).params;
    EXPECT_EQ(again["q"], "%E6%9D%AF%20%E5%AD%90");
    EXPECT_EQ(again["start"], "\"30\"");
    EXPECT_EQ(again["sort"], "");
    EXPECT_EQ(again["end_price"], "500");
}

TEST_F(ShopShowcaseTest, TitlesAndPicturePaths) {
    const std::pair<const char*, const char*> titles[] = {
        {"A &amp; B", "A & B"}, {"&amp;lt;b&amp;gt;", "&lt;b&gt;"}, {"&lt;新&gt;", "<新>"}, {"a &copy;", "a &copy;"}};
    for (auto [given, shown] : titles) EXPECT_EQ(ZDShopItemsList::normalizeTitle(given), shown) << given;
    EXPECT_EQ(ZDShopItemsList::getFullPicPath(std::nullopt), std::nullopt);
    EXPECT_EQ(ZDShopItemsList::getFullPicPath(std::string("http://x/a.jpg")), "http://x/a.jpg");
    EXPECT_EQ(ZDShopItemsList::getFullPicPath(std::string("i3/a.jpg")), "http://img03.darev.example/bao/uploaded/i3/a.jpg");
    EXPECT_EQ(ZDShopItemsList::getFullPicPath(std::string("i")), "i");
}

TEST_F(ShopShowcaseTest, ShowcaseSendsItsKeysAndReadsItems) {
    auto request = ZOZEGetShopShowCaseItemRequest::create();
    request->sellerId = sellerId;
    request->shopId = "";
    request->showcaseId = "2";
    request->pageSize = "4";
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));
    const auto calls = sandbox.gateway().calls(ZOZEGetShopShowCaseItemRequest::kApiName);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params["v"], "1.0");
    EXPECT_EQ(calls[0].params["data"], (base::Json{{"sellerId", sellerId}, {"showcaseId", "2"}, {"pageSize", "4"}}));
    auto model = request->buildShowCaseItemModelList();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->showcaseTitle, "热卖推荐");
    const auto shopItems = std::count_if(catalogue.items.begin(), catalogue.items.end(),
                                         [&](const sandbox::CatalogueItem& item) { return item.shopId == shop.id; });
    EXPECT_EQ(model->totalResults, std::to_string(shopItems));
    ASSERT_TRUE(model->itemsArray);
    ASSERT_EQ(model->itemsArray->size(), 4u);
    int64_t lastSold = INT64_MAX;
    for (const auto& item : *model->itemsArray) {
        ASSERT_TRUE(item->auctionId && item->sold);
        EXPECT_NE(catalogue.item(std::stoll(*item->auctionId)), nullptr);
        EXPECT_LE(std::stoll(*item->sold), lastSold);
        lastSold = std::stoll(*item->sold);
    }

    // An empty showcase gives no list at all; a null member is none.
    auto empty = ZOZEGetShopShowCaseItemRequest::create();
    empty->shopId = std::to_string(shop.id);
    empty->showcaseId = "9";
    ASSERT_TRUE(test::sendAndWait(env, *empty, caller));
    auto none = empty->buildShowCaseItemModelList();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->itemsArray, std::nullopt);
    EXPECT_EQ(none->showcaseTitle, "");
    ZOZEWapShopShowCaseItemModel nulls(base::Json{{"showcaseTitle", nullptr}, {"itemsArray", base::Json::array()}});
    EXPECT_EQ(nulls.showcaseTitle, std::nullopt);
    EXPECT_EQ(nulls.itemsArray, std::nullopt);
}

}  // namespace
