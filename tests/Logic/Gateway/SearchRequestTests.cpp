// The search requests end to end against the sandbox: what each sends, and what its readers
// build from the sandbox's real reply.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVItemListEX.h"
#include "Logic/Gateway/KVShop.h"
#include "Logic/Gateway/KVShopInfoRequestEX.h"
#include "Logic/Gateway/KVShopListEX.h"
#include "Logic/Gateway/ZOZEGetItemListRequestEX.h"
#include "Logic/Gateway/ZOZEGetShopListRequestEX.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "SearchSandbox.h"
#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"

namespace {

using SearchRequestTest = test::SearchSandboxTest;

TEST_F(SearchRequestTest, ItemSearchSendsItsKeysAndBuildsRowsAndOptions) {
    auto request = ZOZEGetItemListRequestEX::create();
    request->keyWord = "%E5%B8%86%E5%B8%83";  // 帆布, escaped by the caller
    request->pageNo = 1;
    request->pageSize = 4;
    request->sort = "bid";
    request->postFee = 1;   // not -1: not sent
    request->pzOnline = 2;  // not 1: not sent
    request->supportCod = 1;
    request->location = "";
    request->auctionTag = "";
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));

    const auto calls = sandbox.openPlatform().calls();
    ASSERT_EQ(calls.size(), 1u);
    const base::Json& sent = calls[0].params;
    EXPECT_EQ(sent["method"], "darev.items.search");
    EXPECT_EQ(sent["q"], "%E5%B8%86%E5%B8%83");
    EXPECT_EQ(sent["from"], "wm");
    EXPECT_EQ(sent["page_size"], "4");
    EXPECT_EQ(sent["start"], "0");
    EXPECT_EQ(sent["cat"], "2");
    EXPECT_EQ(sent["sort"], "bid");
    EXPECT_EQ(sent["support_cod"], "1");
    EXPECT_EQ(sent["auction_tag"], "");
    for (const char* absent : {"loc", "start_price", "end_price", "pzonline", "post_fee", "brand", "prop"})
        EXPECT_FALSE(sent.contains(absent)) << absent;

    auto result = request->buildItemList();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->keyword, "帆布");
    EXPECT_EQ(result->page, 1);
    EXPECT_EQ(result->page_size, 4);
    EXPECT_GT(result->total_results, 0);
    ASSERT_FALSE(result->itemList.empty());
    ASSERT_LE(result->itemList.size(), 4u);
    EXPECT_FALSE(result->catList.empty());
    int64_t lastPrice = 0;  // "bid": cheapest first
    for (const auto& row : result->itemList) {
        ASSERT_NE(row, nullptr);
        EXPECT_NE(row->title.find("帆布"), std::string::npos);
        const sandbox::CatalogueItem* item = catalogue.item(std::stoll(row->item_id));
        ASSERT_NE(item, nullptr) << row->item_id;
        // Its own price, sorted by the price its page shows a visitor.
        EXPECT_EQ(row->price, item->price);
        EXPECT_GE(item->listedPriceCents("", false), lastPrice);
        lastPrice = item->listedPriceCents("", false);
        EXPECT_EQ(row->is_cod, 1);  // the filter held
        auto display = row->convertToItemListData();
        if (!row->price_with_rate.empty()) {
            EXPECT_EQ(display->price, row->price_with_rate);
            EXPECT_EQ(display->priceOri, row->price);
        } else {
            EXPECT_EQ(display->priceOri, std::nullopt);
        }
        EXPECT_EQ(display->name, row->title);
        EXPECT_EQ(display->sellerName, row->nick);
    }
    // A category option searches again within its category.
    auto within = ZOZEGetItemListRequestEX::create();
    within->categoryId = result->catList.front()->sId;
    within->pageNo = 3;
    within->pageSize = 250;
    ASSERT_TRUE(test::sendAndWait(env, *within, caller));
    EXPECT_EQ(within->pageSize, 100u);
    EXPECT_EQ(sandbox.openPlatform().calls().at(1).params["start"], "200");
    auto empty = within->buildItemList();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->itemList.empty());  // page 3 of 100 is past the catalogue
    EXPECT_GT(empty->total_results, 0);
}

TEST_F(SearchRequestTest, ItemSearchClampsAndWritesBackItsPaging) {
    struct Case {
        uint32_t pageNo, pageSize;
        uint32_t readNo, readSize;
        const char* start;
    };
    const Case cases[] = {{0, 0, 1, 1, "0"}, {0, 10, 1, 10, "0"}, {3, 10, 3, 10, "20"}, {2, 250, 2, 100, "100"}};
    for (const Case& c : cases) {
        auto request = ZOZEGetItemListRequestEX::create();
        request->pageNo = c.pageNo;
        request->pageSize = c.pageSize;
        request->postFee = -1;
        ASSERT_TRUE(test::sendAndWait(env, *request, caller));
        EXPECT_EQ(request->pageNo, c.readNo);
        EXPECT_EQ(request->pageSize, c.readSize);
        const base::Json sent = sandbox.openPlatform().calls().back().params;
        EXPECT_EQ(sent["start"], c.start);
        EXPECT_EQ(sent["page_size"], std::to_string(c.readSize));
        EXPECT_EQ(sent["post_fee"], "-1");
    }
}

TEST_F(SearchRequestTest, ShopSearchSendsPromotionBitsAndReadsSellerIdsWhole) {
    auto request = ZOZEGetShopListRequestEX::create();
    request->promotion = ZOZEGetShopListRequestEX::FreeShipping | ZOZEGetShopListRequestEX::CashBack;
    request->currentPage = 1;
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));
    const base::Json sent = sandbox.openPlatform().calls().at(0).params;
    EXPECT_EQ(sent["filter_promotion_4"], "4");
    EXPECT_EQ(sent["filter_promotion_2"], "1");
    EXPECT_FALSE(sent.contains("filter_promotion_1"));
    EXPECT_FALSE(sent.contains("filter_promotion_3"));
    EXPECT_EQ(sent["style"], "n");
    EXPECT_EQ(sent["sort"], "s");
    EXPECT_EQ(sent["cat"], "2");
    EXPECT_EQ(sent["loc"], "");
    EXPECT_EQ(sent["start"], "0");
    EXPECT_FALSE(sent.contains("page_size"));

    // No keyword: every shop offering both promotions.
    auto result = request->buildShopList();
    ASSERT_NE(result, nullptr);
    ASSERT_FALSE(result->shopList.empty());
    for (const auto& shop : result->shopList) {
        EXPECT_NE(shop->promotions.find("包邮"), std::string::npos);
        EXPECT_NE(shop->pic.find("_160x160.jpg"), std::string::npos) << shop->pic;
        // Seller ids above the 32-bit range keep their digits.
        EXPECT_GT(std::stoll(shop->uid), 3'000'000'000LL);
    }

    auto second = ZOZEGetShopListRequestEX::create();
    second->currentPage = 2;
    second->cat = static_cast<int>(catalogue.categories.front().id);
    second->keyWord = "%E5%BA%97";  // 店
    ASSERT_TRUE(test::sendAndWait(env, *second, caller));
    const base::Json sentAgain = sandbox.openPlatform().calls().at(1).params;
    EXPECT_EQ(sentAgain["start"], "10");
    EXPECT_EQ(sentAgain["cat"], std::to_string(catalogue.categories.front().id));
}

TEST_F(SearchRequestTest, ShopInfoSendsOnlyTheKeysSetAndReadsScores) {
    const sandbox::CatalogueShop& shop = catalogue.shops.front();
    auto request = ZOZEShopInfoSearchRequestEX::create();
    request->shopId = std::to_string(shop.id);
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));
    const auto calls = sandbox.gateway().calls("zoze.shop.getWapShopInfo");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params["v"], "1.0");
    EXPECT_EQ(calls[0].params["data"], (base::Json{{"shopId", std::to_string(shop.id)}}));

    auto info = request->buildShopInfoResult();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->title, base::Json(shop.title));
    EXPECT_EQ(info->sellerNick, base::Json(shop.nick));
    ASSERT_TRUE(info->merchandisScore);
    EXPECT_TRUE(info->sellerGoodPercent);

    // A shop without a logo (one without a brand) answers "picUrl" "": none.
    const auto found = std::find_if(catalogue.shops.rbegin(), catalogue.shops.rend(),
                                     [](const sandbox::CatalogueShop& shop) { return shop.brandId == 0; });
    ASSERT_NE(found, catalogue.shops.rend());
    const sandbox::CatalogueShop& plain = *found;
    auto byNick = ZOZEShopInfoSearchRequestEX::create();
    byNick->sellerNick = plain.nick;
    ASSERT_TRUE(test::sendAndWait(env, *byNick, caller));
    EXPECT_EQ(sandbox.gateway().calls("zoze.shop.getWapShopInfo").at(1).params["data"],
              (base::Json{{"userNick", plain.nick}}));
    auto plainInfo = byNick->buildShopInfoResult();
    ASSERT_NE(plainInfo, nullptr);
    EXPECT_EQ(plainInfo->picUrl, std::nullopt);
    EXPECT_EQ(plainInfo->shopId, base::Json(std::to_string(plain.id)));

    // Naming no shop is refused; the reader still gives an empty result.
    auto none = ZOZEShopInfoSearchRequestEX::create();
    EXPECT_FALSE(test::sendAndWait(env, *none, caller));
    auto emptyInfo = none->buildShopInfoResult();
    ASSERT_NE(emptyInfo, nullptr);
    EXPECT_EQ(emptyInfo->title, std::nullopt);
    EXPECT_EQ(emptyInfo->merchandisScore, std::nullopt);
}

TEST_F(SearchRequestTest, OpenPlatformShopReadsTheShopObject) {
    const sandbox::CatalogueShop& shop = catalogue.shops.at(2);
    auto request = KVShopInfoRequestEX::create();
    request->nick = shop.nick;
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));
    const base::Json sent = sandbox.openPlatform().calls().at(0).params;
    EXPECT_EQ(sent["fields"], KVShopInfoRequestEX::kDefaultFields);
    EXPECT_EQ(sent["nick"], shop.nick);
    auto model = request->buildShopInfo();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->title, shop.title);
    EXPECT_EQ(model->sid, base::Json(shop.id));
    // The sandbox gives a relative logo path: it goes under the shop-logo host.
    EXPECT_EQ(model->pic_path(), std::string(KVShop::kShopLogoPrefix) + shop.logo);
    ASSERT_NE(model->shop_score, nullptr);
    EXPECT_FALSE(model->shop_score->item_score.is_null());

    // An unknown nick is an error reply: no shop.
    auto unknown = KVShopInfoRequestEX::create();
    unknown->nick = "nobody";
    unknown->fields.reset();
    EXPECT_FALSE(test::sendAndWait(env, *unknown, caller));
    EXPECT_EQ(sandbox.openPlatform().calls().at(1).params["fields"], "");
    EXPECT_EQ(unknown->buildShopInfo(), nullptr);
}

}  // namespace
