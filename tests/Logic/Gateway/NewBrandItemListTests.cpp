// The recommended items of one new brand: what the request sends, the sandbox's paging of
// the brand's catalogue items, its refusals, and the reply read null-safe.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Gateway/ZOZEBrandNewGetItemList.h"
#include "SearchSandbox.h"
#include "sandbox/Catalogue.h"

namespace {

class NewBrandItemListTest : public test::SearchSandboxTest {
protected:
    std::shared_ptr<ZOZEBrandNewGetItemList> request(const std::string& page, const std::string& brandId) {
        auto made = ZOZEBrandNewGetItemList::create();
        made->sid = "sid-1";
        made->mid = "1234567890";
        made->page = page;
        made->size = "2";
        made->brandId = brandId;
        made->itemId = "77";
        return made;
    }

    const sandbox::CatalogueBrand& brand = sandbox::Catalogue::shared().brands.front();
};

TEST_F(NewBrandItemListTest, SendsItsFieldsAndPagesTheBrandsItems) {
    ASSERT_GE(brand.recommendedItems.size(), 3u);
    auto first = request("1", std::to_string(brand.id));
    ASSERT_TRUE(test::sendAndWait(env, *first, caller));
    const auto calls = sandbox.gateway().calls(ZOZEBrandNewGetItemList::kApiName);
    ASSERT_EQ(calls.size(), 1u);
    const base::Json& data = calls[0].params["data"];
    EXPECT_EQ(data["sid"], "sid-1");
    EXPECT_EQ(data["mid"], "1234567890");
    EXPECT_EQ(data["ip"], "");  // never set: still sent
    EXPECT_EQ(data["page"], "1");
    EXPECT_EQ(data["needCount"], "2");
    EXPECT_EQ(data["brandId"], std::to_string(brand.id));
    EXPECT_EQ(data["itemId"], "77");
    EXPECT_EQ(data["appId"], "24920");
    EXPECT_EQ(calls[0].params["v"], "1.0");

    auto response = first->getResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->brandName, brand.name);
    EXPECT_EQ(response->brandDesc, brand.description);
    EXPECT_TRUE(response->algId && response->brandImg);
    EXPECT_TRUE(response->hasMore);
    ASSERT_EQ(response->itemList.size(), 2u);
    const auto* item = sandbox::Catalogue::shared().item(brand.recommendedItems[0]);
    ASSERT_TRUE(item);
    EXPECT_EQ(response->itemList[0]->itemId, std::to_string(item->id));
    EXPECT_EQ(response->itemList[0]->title, item->title);
    // The price its page shows a visitor, beside its own.
    EXPECT_EQ(response->itemList[0]->price, sandbox::yuanText(item->listedPriceCents("", false)));
    EXPECT_EQ(response->itemList[0]->originPrice, sandbox::yuanText(item->ownPriceCents("")));
    EXPECT_EQ(response->itemList[0]->sellNum, std::to_string(item->sold));

    // The pages run on through the rest of the brand's shop after its recommendations.
    size_t goods = brand.recommendedItems.size();
    for (const auto& other : sandbox::Catalogue::shared().items)
        goods += other.shopId == brand.shopId &&
                 std::find(brand.recommendedItems.begin(), brand.recommendedItems.end(), other.id) ==
                     brand.recommendedItems.end();
    const size_t rest = goods - 2;
    auto second = request("2", std::to_string(brand.id));
    ASSERT_TRUE(test::sendAndWait(env, *second, caller));
    auto next = second->getResponse();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->itemList.size(), std::min<size_t>(rest, 2));
    EXPECT_EQ(next->hasMore, rest > 2);
    EXPECT_EQ(next->itemList[0]->itemId, std::to_string(brand.recommendedItems[2]));
}

TEST_F(NewBrandItemListTest, TheServiceRefusesAnUnknownBrandOrBadPaging) {
    struct Case {
        const char* page;
        const char* brandId;
    };
    const std::string known = std::to_string(brand.id);
    const Case cases[] = {{"1", "1"}, {"1", ""}, {"0", known.c_str()}, {"x", known.c_str()}};
    for (const auto& c : cases) {
        auto sent = request(c.page, c.brandId);
        EXPECT_FALSE(test::sendAndWait(env, *sent, caller)) << c.page << " " << c.brandId;
        EXPECT_EQ(caller->log.back(), "failed");
    }
}

TEST_F(NewBrandItemListTest, RepliesAreReadNullSafe) {
    struct Case {
        const char* resultValue;
        size_t items;
        bool hasMore;
    };
    const Case cases[] = {
        {R"({})", 0, false},
        {R"({"hasMore": true})", 0, true},
        {R"({"hasMore": 1, "itemList": null})", 0, true},
        {R"({"itemList": [{"id": 5, "promotionPrice": null, "shipping": false}]})", 1, false},
    };
    for (const auto& c : cases) {
        ZOZEBrandNewGetItemListResponse response(base::Json::parse(c.resultValue));
        EXPECT_EQ(response.itemList.size(), c.items) << c.resultValue;
        EXPECT_EQ(response.hasMore, c.hasMore) << c.resultValue;
        EXPECT_FALSE(response.brandName) << c.resultValue;
    }
    ZOZEBrandNewGetItemListResponse one(base::Json::parse(R"({"itemList": [{"id": 5, "promotionPrice": null, "shipping": false}]})"));
    ASSERT_EQ(one.itemList.size(), 1u);
    EXPECT_EQ(one.itemList[0]->itemId, "5");  // stored as the reply gives it
    EXPECT_FALSE(one.itemList[0]->price);
    EXPECT_TRUE(one.itemList[0]->shipping);  // whatever the reply says

    // A request without a reply builds nothing.
    EXPECT_FALSE(ZOZEBrandNewGetItemList::create()->getResponse());
}

}  // namespace
