// The item and shop search engines over real HTTP against the sandbox's app server, whose
// answers come from the shared catalogue: what the request carries, and that every filter,
// sort and page of the reply is what the catalogue says.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "Logic/Engine/ZDLogicEngine_ItemSearch.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "sandbox/Catalogue.h"

namespace {

const sandbox::Catalogue& catalogue() { return sandbox::Catalogue::shared(); }

class ItemSearchEngineTest : public test::AppServerEngineTest {
protected:
    // Searches and answers the reply read as the lists read it.
    std::shared_ptr<KVItemListEX> search(const ItemSearchQuery& query) {
        const size_t heard = caller->log.size();
        ZDLogicEngine_ItemSearch::sharedEngine()->getItemSearchList(query, caller);
        EXPECT_TRUE(env.runUntil([&] { return caller->log.size() > heard; }));
        auto reply = caller->replies.empty() ? nullptr
                                             : std::dynamic_pointer_cast<ZDItemSearchResponse>(caller->replies.back());
        if (!reply || caller->log.back().rfind("ok 1904", 0) != 0) return nullptr;
        auto list = std::make_shared<KVItemListEX>();
        EXPECT_TRUE(list->initWithDictionary(reply->responseDic));
        return list;
    }
    static double price(const ItemListDataEx& row) {
        return std::stod(row.price_with_rate.empty() ? row.price : row.price_with_rate);
    }
};

TEST(ItemSearchParameters, FollowTheWireTable) {
    struct Case {
        ItemSearchQuery query;
        base::Json expected;
    } cases[] = {
        {{}, {{"q", ""}, {"from", "wm"}, {"page_size", 10}, {"start", 1}, {"cat", "2"}}},
        {{.keyword = "a&b", .page = -3, .categoryId = "50011", .location = "杭州", .startPrice = 20, .endPrice = 500,
          .sort = "pd", .online = 1, .points = 1, .vip = 1, .miaoSha = 1, .postFee = -1, .brandIds = "3100,3107",
          .prop = "1:2", .auctionTag = "21314"},
         {{"q", "a&b"}, {"from", "wm"}, {"page_size", 10}, {"start", 1}, {"cat", "50011"}, {"loc", "杭州"},
          {"start_price", "20"}, {"end_price", "500"}, {"sort", "pd"}, {"pzonline", "1"}, {"many_points", "1"},
          {"vip", "1"}, {"miaosha", "1"}, {"post_fee", "-1"}, {"brand", "3100,3107"}, {"prop", "1:2"},
          {"auction_tag", "21314"}}},
        // Flags count only at their "on" value; an empty tag is still a tag.
        {{.page = 3, .online = -1, .points = 2, .postFee = 1, .auctionTag = ""},
         {{"q", ""}, {"from", "wm"}, {"page_size", 10}, {"start", 3}, {"cat", "2"}, {"auction_tag", ""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZDLogicEngine_ItemSearch::searchParameters(c.query), c.expected) << c.expected.dump();
}

TEST_F(ItemSearchEngineTest, AKeywordPagesThroughTheCataloguesMatches) {
    size_t matching = 0;
    for (const auto& item : catalogue().items) matching += item.title.find("马克杯") != std::string::npos;
    ASSERT_GT(matching, 10u);

    auto first = search({.keyword = "马克杯"});
    ASSERT_TRUE(first);
    EXPECT_EQ(sentData("darevSearch.searchItems")["q"], "马克杯");
    EXPECT_EQ(first->total_results, static_cast<int>(matching));
    EXPECT_EQ(first->itemList.size(), 10u);
    for (const auto& row : first->itemList) EXPECT_NE(row->title.find("马克杯"), std::string::npos) << row->title;

    // The last page holds the rest and the page after it nothing.
    const int last = static_cast<int>((matching + 9) / 10);
    auto end = search({.keyword = "马克杯", .page = last});
    ASSERT_TRUE(end);
    EXPECT_EQ(end->itemList.size(), matching - static_cast<size_t>(last - 1) * 10);
    auto past = search({.keyword = "马克杯", .page = last + 1});
    ASSERT_TRUE(past);
    EXPECT_TRUE(past->itemList.empty());
    EXPECT_EQ(past->total_results, static_cast<int>(matching));
}

TEST_F(ItemSearchEngineTest, SortsOrderByWhatTheyName) {
    auto up = search({.keyword = "手机壳", .sort = "p"});
    auto down = search({.keyword = "手机壳", .sort = "pd"});
    auto sales = search({.keyword = "手机壳", .sort = "d"});
    ASSERT_TRUE(up && down && sales);
    for (size_t at = 1; at < up->itemList.size(); ++at) {
        EXPECT_LE(price(*up->itemList[at - 1]), price(*up->itemList[at]));
        EXPECT_GE(price(*down->itemList[at - 1]), price(*down->itemList[at]));
        EXPECT_GE(std::stoll(sales->itemList[at - 1]->sold), std::stoll(sales->itemList[at]->sold));
    }
    EXPECT_NE(up->itemList.front()->item_id, down->itemList.front()->item_id);
}

TEST_F(ItemSearchEngineTest, EachFilterKeepsOnlyItsItemsAndFacetsFollow) {
    auto all = search({});
    ASSERT_TRUE(all);
    ASSERT_GT(all->brandList.size(), 2u);
    ASSERT_GT(all->catList.size(), 2u);
    const std::string brand = all->brandList[1]->sId;
    const std::string category = all->catList[0]->sId;

    struct Case {
        const char* what;
        ItemSearchQuery query;
    } cases[] = {
        {"brand", {.brandIds = brand}},
        {"category", {.categoryId = category}},
        {"price", {.startPrice = 50, .endPrice = 100}},
        {"place", {.location = "杭州"}},
        {"free postage", {.postFee = -1}},
        {"promotion tag", {.auctionTag = "21314"}},
    };
    for (const Case& c : cases) {
        auto list = search(c.query);
        ASSERT_TRUE(list) << c.what;
        EXPECT_GT(list->total_results, 0) << c.what;
        EXPECT_LT(list->total_results, all->total_results) << c.what;
        for (const auto& row : list->itemList) {
            const auto* item = catalogue().item(std::stoll(row->item_id));
            ASSERT_TRUE(item) << row->item_id;
            const auto* shop = catalogue().shop(item->shopId);
            if (c.query.brandIds == brand) {
                EXPECT_EQ(std::to_string(shop->brandId), brand);
            }
            if (c.query.categoryId == category) {
                EXPECT_EQ(std::to_string(item->categoryId), category);
            }
            if (c.query.startPrice) {
                EXPECT_GE(price(*row), 50) << row->price;
                EXPECT_LT(price(*row), 101) << row->price;
            }
            if (c.query.location == "杭州") {
                EXPECT_NE(row->location.find("杭州"), std::string::npos);
            }
            if (c.query.postFee == -1) {
                EXPECT_EQ(row->shipping, -1);
            }
        }
    }
    // The facets are those of what remains: one brand left lists that brand alone.
    auto branded = search({.brandIds = brand});
    ASSERT_TRUE(branded);
    ASSERT_EQ(branded->brandList.size(), 1u);
    EXPECT_EQ(branded->brandList[0]->sId, brand);
}

TEST_F(ItemSearchEngineTest, PlacesAreNamedAsTheDivisionTreeAndTheRegionsNameThem) {
    auto total = [&](const char* place) {
        auto list = search({.location = place});
        EXPECT_TRUE(list) << place;
        return list ? list->total_results : -1;
    };
    EXPECT_EQ(total("杭州市"), total("杭州"));
    EXPECT_EQ(total("浙江省"), total("浙江"));
    EXPECT_GT(total("杭州"), 0);
    EXPECT_EQ(total("江浙沪"), total("江苏") + total("浙江") + total("上海"));
    EXPECT_EQ(total("珠三角"), total("广东"));
    EXPECT_EQ(total("港澳台"), 0);
    EXPECT_EQ(total("海外"), 0);
    EXPECT_EQ(total("杭州市区"), 0);
}

TEST_F(ItemSearchEngineTest, BadInputGetsTheServersErrorAndOtherCommandsNoReply) {
    ZDLogicEngine_ItemSearch::sharedEngine()->getItemSearchList({.prop = "colour=red"}, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    ASSERT_EQ(caller->errors.size(), 1u);
    EXPECT_EQ(caller->errors[0]->publicCMDID, 1904);
    EXPECT_FALSE(caller->errors[0]->errorString.empty());

    // The engine answers only its own command.
    auto engine = ZDLogicEngine_ItemSearch::sharedEngine();
    auto other = engine->requestWithApi("darevSearch.searchShops", base::Json::object());
    other->publicCMDID = 1707;
    EXPECT_EQ(engine->requestSuccess(*other, {{"data", {{"total_results", 1}}}}), nullptr);
}

TEST_F(ItemSearchEngineTest, ShopSearchSendsOnlyTheKeyword) {
    auto shops = ZDLogicEngine::create<ZDLogicEngine_ShopSearch>();
    shops->getShopSearchList("青瓷", 4, 2, 10, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    EXPECT_EQ(sentData("darevSearch.searchShops"), (base::Json{{"q", "青瓷"}}));
    auto reply = last<ZDResponse>();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->publicCMDID, 1707);
    const auto& rows = reply->responseData["data"]["shop_list"]["darev_shop"];
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const base::Json& row) {
        return row["title"].get<std::string>().find("青瓷") != std::string::npos;
    }));
}

}  // namespace
