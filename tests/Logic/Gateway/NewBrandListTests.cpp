// The recommended new brands: what the request sends, the reply read null-safe, and the
// sandbox's paging of the catalogue's brands.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Gateway/ZOZEBrandNewGetBrandList.h"
#include "SearchSandbox.h"

namespace {

using NewBrandListTest = test::SearchSandboxTest;

TEST_F(NewBrandListTest, SendsItsFieldsAndPagesTheRecommendedBrands) {
    auto first = ZOZEBrandNewGetBrandList::create();
    first->sid = "sid-1";
    first->mid = "1234567890";
    first->page = "1";
    first->size = "2";
    ASSERT_TRUE(test::sendAndWait(env, *first, caller));
    const auto calls = sandbox.gateway().calls(ZOZEBrandNewGetBrandList::kApiName);
    ASSERT_EQ(calls.size(), 1u);
    const base::Json& data = calls[0].params["data"];
    EXPECT_EQ(data["sid"], "sid-1");
    EXPECT_EQ(data["mid"], "1234567890");
    EXPECT_EQ(data["ip"], "");  // unset: an empty text
    EXPECT_EQ(data["page"], "1");
    EXPECT_EQ(data["needCount"], "2");
    EXPECT_EQ(data["appId"], "03089");
    EXPECT_EQ(calls[0].params["v"], "1.0");

    auto response = first->buildResponse();
    ASSERT_TRUE(response);
    ASSERT_EQ(response->brandList.size(), 2u);
    EXPECT_TRUE(response->hasMore);
    EXPECT_TRUE(response->algId.has_value());
    for (const auto& brand : response->brandList) {
        EXPECT_TRUE(brand->brandId && brand->brandName && brand->itemId && brand->itemImg);
        EXPECT_EQ(brand->isFollowed, 0);
    }

    auto second = ZOZEBrandNewGetBrandList::create();
    second->page = "2";
    second->size = "2";
    ASSERT_TRUE(test::sendAndWait(env, *second, caller));
    auto next = second->buildResponse();
    ASSERT_TRUE(next);
    ASSERT_FALSE(next->brandList.empty());
    EXPECT_NE(next->brandList.front()->brandId, response->brandList.front()->brandId);
}

TEST_F(NewBrandListTest, RepliesAreReadNullSafe) {
    struct Case {
        const char* resultValue;
        size_t brands;
        bool hasMore;
    };
    const Case cases[] = {
        {R"({})", 0, false},
        {R"({"hasMore": true, "brandList": null})", 0, true},
        {R"({"hasMore": "true"})", 0, true},
        {R"({"hasMore": "false"})", 0, false},
        {R"({"brandList": [{"brand": null, "brandName": "B", "item": "7"}]})", 1, false},
    };
    for (const auto& c : cases) {
        auto response = std::make_shared<ZOZEBrandNewGetBrandListResponse>(base::Json::parse(c.resultValue));
        ASSERT_TRUE(response) << c.resultValue;
        EXPECT_EQ(response->brandList.size(), c.brands) << c.resultValue;
        EXPECT_EQ(response->hasMore, c.hasMore) << c.resultValue;
        EXPECT_FALSE(response->algId) << c.resultValue;
    }
    auto one = std::make_shared<ZOZEBrandNewGetBrandListResponse>(
        base::Json::parse(R"({"brandList": [{"brand": null, "brandName": "B", "item": "7"}]})"));
    ASSERT_EQ(one->brandList.size(), 1u);
    EXPECT_FALSE(one->brandList[0]->brandId);
    EXPECT_EQ(one->brandList[0]->brandName, "B");
    EXPECT_EQ(one->brandList[0]->itemId, "7");
    EXPECT_FALSE(one->brandList[0]->brandImg);

    // A request without a reply builds nothing.
    EXPECT_FALSE(ZOZEBrandNewGetBrandList::create()->buildResponse());
}

}  // namespace
