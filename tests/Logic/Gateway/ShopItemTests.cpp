// The mobile-site item's conversions, and the shop item and category lists against the
// sandbox: what each sends and what it builds from the real reply.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVItemListEX.h"
#include "Logic/Gateway/KVUser.h"
#include "Logic/Gateway/KVWapItem.h"
#include "Logic/Gateway/KVWapPromotionInfo.h"
#include "Logic/Gateway/ZOZEGetShopCategoryItemListRequestEX.h"
#include "Logic/Gateway/ZOZEGetShopCategoryListRequestEX.h"
#include "Logic/Gateway/ZOZEShopItemSearchRequestEX.h"
#include "SearchSandbox.h"
#include "base/KeyedArchive.h"
#include "sandbox/Catalogue.h"

namespace {

std::shared_ptr<KVWapItem> wapItem(const char* json) {
    return KVModel::modelWithJSON<KVWapItem>(base::Json::parse(json));
}

TEST(WapItemTest, DerivesItemValuesFromMobileSiteFields) {
    auto item = wapItem(R"({"item_id": "41000000001", "pic_path": "http://p/abc.jpg_60x60.jpg",
        "price": "99.00元", "priceWithRate": "79.00元", "fastPostFee": "12.00", "promotedService": "6",
        "isInLimitPromotion": "true", "location": {"state": "浙江", "city": "杭州"},
        "directionalPromotion": {"promId": "p1", "promPrice": "7900"}, "sold": "12"})");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->num_iid(), base::Json(41000000001LL));
    EXPECT_EQ(item->pic_url(), "http://p/abc.jpg");
    EXPECT_EQ(item->price(), "99.00");
    EXPECT_EQ(item->priceWithRate(), "79.00");
    EXPECT_EQ(item->post_fee(), "12.00");
    EXPECT_EQ(item->promoted_service(), "1,2");
    EXPECT_EQ(item->locationString(), "浙江 杭州");
    EXPECT_TRUE(item->isLimitPromotionAuction());
    EXPECT_FLOAT_EQ(item->limitPromotionRate(), 79.0f / 99.0f);
    ASSERT_NE(item->directionalPromotion, nullptr);
    EXPECT_EQ(item->directionalPromotion->promId, "p1");
    EXPECT_EQ(item->pic_middle_resolution(), "http://p/abc.jpg_120x120.jpg");

    struct Case {
        const char* json;
        std::optional<std::string> picUrl, promotedServices;
        std::string location;
        float rate;
    };
    const Case cases[] = {
        {R"({"pic_path": "0123456789"})", std::nullopt, "", "", 1},
        {R"({"pic_path": "a0123456789", "promotedService": "0", "location": "广州"})", "a", "", "广州", 1},
        {R"({"promotedService": "1025", "isInLimitPromotion": "TRUE"})", std::nullopt, "", "", 1},
        {R"({"pic_url": "http://x", "promoted_service": "3", "promotedService": "6"})", "http://x", "3", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto derived = wapItem(c.json);
        ASSERT_NE(derived, nullptr);
        EXPECT_EQ(derived->pic_url(), c.picUrl);
        EXPECT_EQ(derived->promoted_service().value_or(""), c.promotedServices.value_or(""));
        EXPECT_EQ(derived->locationString(), c.location);
        EXPECT_EQ(derived->limitPromotionRate(), c.rate);
    }
    // Bit 0 and bits above 9 are never listed; bit numbers go back to the same mask.
    auto bits = wapItem(R"({"promotedService": "1025"})");
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->promoted_service(), "");
    auto listed = wapItem(R"({"promoted_service": "1,2"})");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->promotedService(), "6");
    EXPECT_EQ(wapItem("{}")->num_iid(), base::Json());
    EXPECT_EQ(wapItem(R"({"price": ""})")->price(), "");
}

TEST(WapItemTest, MobileImageHostsGetTheItHostOthersKeepTheirQuery) {
    const std::pair<const char*, const char*> paths[] = {
        {"http://q.mimg.darev.example:8080/bao/a.jpg?x=1#f", "http://itq.mimg.darev.example/bao/a.jpg"},
        {"https://a.b.mimg.darev.example/p.png", "https://ita.b.mimg.darev.example/p.png"},
        {"http://mimg.darev.example/p.png", "http://mimg.darev.example/p.png"},  // the domain itself
        {"http://img.example/a.jpg?x=1", "http://img.example/a.jpg?x=1"},
        {"not a url", "not a url"}};
    for (const auto& [given, stored] : paths) {
        KVWapItem item;
        item.setPic_path(std::string(given));
        EXPECT_EQ(item.pic_path(), stored) << given;
    }
}

TEST(WapItemTest, ArchivesAndExportsSixteenKeysThroughTheAccessors) {
    auto item = wapItem(R"({"item_id": "77", "pic_path": "http://p/a.jpg_60x60.jpg", "price": "5.00元",
        "promoted_service": "2", "title": "帆布包", "quantity": "3", "isB2c": "true"})");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->keys().size(), 16u);
    const base::Json exported = item->toDictionary();
    EXPECT_EQ(exported["num_iid"], 77);                  // derived from item_id
    EXPECT_EQ(exported["pic_url"], "http://p/a.jpg");  // pic_path less its last 10 characters
    EXPECT_EQ(exported["promotedService"], "4");
    EXPECT_EQ(exported["price"], "5.00");
    EXPECT_FALSE(exported.contains("sold"));  // absent values are left out
    EXPECT_FALSE(exported.contains("nick"));

    auto data = base::KeyedArchive::archivedData(*item);
    ASSERT_TRUE(data);
    auto revived = std::dynamic_pointer_cast<KVWapItem>(base::KeyedArchive::unarchive(*data));
    ASSERT_NE(revived, nullptr);
    EXPECT_EQ(revived->toDictionary(), exported);
    EXPECT_EQ(revived->title, "帆布包");
}

class ShopItemListTest : public test::SearchSandboxTest {
protected:
    const sandbox::CatalogueShop& shop = catalogue.shops.front();
};

TEST_F(ShopItemListTest, CategoryItemListSendsItsKeysAndBuildsDisplayRows) {
    auto request = ZOZEGetShopCategoryItemListRequestEX::create();
    request->shopId = std::to_string(shop.id);
    request->sortType = ZOZEGetShopCategoryItemListRequestEX::HotSell;
    EXPECT_EQ(request->total(), 0);
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));
    const auto calls = sandbox.gateway().calls(ZOZEGetShopCategoryItemListRequestEX::kApiName);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params["v"], "*");
    EXPECT_EQ(calls[0].params["data"], (base::Json{{"shopId", std::to_string(shop.id)}, {"q", ""}, {"catId", "0"},
                                                   {"currentPage", "0"}, {"startPrice", "0"}, {"sort", "hotsell"}}));
    auto rows = request->buildItemList();
    ASSERT_TRUE(rows);
    ASSERT_FALSE(rows->empty());
    const auto shopItems = std::count_if(catalogue.items.begin(), catalogue.items.end(),
                                         [&](const sandbox::CatalogueItem& item) { return item.shopId == shop.id; });
    EXPECT_EQ(request->total(), shopItems);
    int64_t lastSold = INT64_MAX;
    for (const auto& row : *rows) {
        const sandbox::CatalogueItem* item = catalogue.item(std::stoll(row->item_id));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(row->name, item->title);
        // The picture on the sandbox's own picture road.
        EXPECT_EQ(row->imageURL, sandbox.server().baseURL() + item->picture + "_120x120.jpg");
        EXPECT_LE(item->sold, lastSold);  // by sales
        lastSold = item->sold;
        if (row->price == item->price) EXPECT_EQ(row->priceOri, std::nullopt);
        else EXPECT_EQ(row->priceOri, item->price);
    }

    // A keyword comes back in bold, which the rows drop; an end price is sent when set.
    const std::string word = catalogue.brand(shop.brandId)->name;
    auto search = ZOZEGetShopCategoryItemListRequestEX::create();
    search->sellerId = std::to_string(3'000'000'000LL + shop.id);
    search->keyword = word;
    search->endPrice = 100000;
    search->pageSize = "2";
    search->currentPage = 1;
    ASSERT_TRUE(test::sendAndWait(env, *search, caller));
    const base::Json sent = sandbox.gateway().calls(ZOZEGetShopCategoryItemListRequestEX::kApiName).at(1).params["data"];
    EXPECT_EQ(sent["endPrice"], "100000");
    EXPECT_EQ(sent["pageSize"], "2");
    EXPECT_EQ(sent["uid"], std::to_string(3'000'000'000LL + shop.id));
    EXPECT_FALSE(sent.contains("shopId"));
    auto found = search->buildItemList();
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 2u);
    EXPECT_EQ(found->front()->name.find("<b>"), std::string::npos);
    EXPECT_EQ(search->buildShopCatItemList()->itemList.front()->title.rfind("<b>" + word + "</b>", 0), 0u);
}

TEST_F(ShopItemListTest, ARowWithoutAPictureHasNoPictureAddress) {
    auto request = ZOZEGetShopCategoryItemListRequestEX::create();
    const std::string reply = R"({"data":{"totalResults":"3","itemsArray":[
        {"itemId":"1","title":"a","picUrl":"http://p/a.jpg"},
        {"itemId":"2","title":"b","picUrl":""},
        {"itemId":"3","title":"c"}]}})";
    request->setResponseData(base::Data(reply.begin(), reply.end()));
    auto rows = request->buildItemList();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0]->imageURL, "http://p/a.jpg_120x120.jpg");
    EXPECT_EQ((*rows)[1]->imageURL, "");
    EXPECT_EQ((*rows)[2]->imageURL, "");
    EXPECT_EQ(request->total(), 3);
}

TEST_F(ShopItemListTest, SortWordsAndTagRemoval) {
    using R = ZOZEGetShopCategoryItemListRequestEX;
    const std::pair<int, const char*> sorts[] = {{0, "coefp"}, {1, "bid"}, {2, "_bid"}, {3, "hotsell"}, {4, "hotsell"},
                                                 {5, "oldstarts"}, {6, "ordercost"}, {7, ""}, {-1, ""}};
    auto request = R::create();
    for (auto [type, word] : sorts) {
        request->sortType = type;
        EXPECT_EQ(request->sortType2String(), word) << type;
    }
    EXPECT_EQ(R::string2sortType("hotsell"), 4);
    EXPECT_EQ(R::string2sortType("_bid"), 2);
    EXPECT_EQ(R::string2sortType("price"), 6);
    EXPECT_EQ(R::string2sortType(std::nullopt), 6);
    const std::pair<const char*, const char*> tags[] = {{"<b>帆布</b> 包", "帆布 包"}, {"a < b", "a < b"},
                                                        {"", ""}, {"<i>x</i><i>y</i>", "xy"}, {"1<2 <br>", "1"}};
    for (auto [given, clean] : tags) EXPECT_EQ(R::removeHTMLTags(given), clean) << given;
}

TEST_F(ShopItemListTest, CategoryTreeAndSearchRequestRoundTrip) {
    auto request = ZOZEGetShopCategoryListRequestEX::create();
    request->shopId = std::to_string(shop.id);
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));
    EXPECT_EQ(sandbox.gateway().calls(ZOZEGetShopCategoryListRequestEX::kApiName).at(0).params["data"],
              (base::Json{{"shopId", std::to_string(shop.id)}, {"catId", "0"}}));
    auto tree = request->buildShopCatList();
    ASSERT_TRUE(tree);
    ASSERT_FALSE(tree->empty());
    const auto& top = *tree->front();
    ASSERT_EQ(top.subCats.size(), 2u);
    EXPECT_TRUE(top.subCats[0]->subCats.empty());  // a leaf has an empty list
    EXPECT_NE(top.name, "");

    // The other request on the same api: every text key sent, empty when unset.
    auto search = ZOZEShopItemSearchRequestEX::create();
    search->uid = std::to_string(3'000'000'000LL + shop.id);
    search->nDays = "3";
    search->currentPage = "1";
    ASSERT_TRUE(test::sendAndWait(env, *search, caller));
    EXPECT_EQ(sandbox.gateway().calls(ZOZEShopItemSearchRequestEX::kApiName).back().params["data"],
              (base::Json{{"uid", *search->uid}, {"sort", ""}, {"newDays", "3"}, {"catId", ""}, {"q", ""},
                          {"currentPage", "1"}, {"startPrice", ""}, {"endPrice", ""}, {"pageSize", "10"}}));
    auto result = search->buildShopItemListResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->shopTitle, shop.title);
    ASSERT_EQ(result->items.size(), 3u);  // listed in the last three days
    for (const auto& item : result->items) {
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->auctionId);
        EXPECT_NE(catalogue.item(std::stoll(*item->auctionId)), nullptr);
        EXPECT_TRUE(item->picUrl);
        EXPECT_TRUE(item->leftTime);
        EXPECT_EQ(item->title.value_or("").empty(), false);
    }
}

}  // namespace
