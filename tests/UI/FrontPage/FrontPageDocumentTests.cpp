// The home page's content document: its sections read from odd and missing members, the
// refund switch, and the document fetched from the sandbox's content road (over plain http
// only because the road is on the loopback host).
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Engine/ZDSFrontPageItem.h"
#include "base/Device.h"
#include "base/Json.h"
#include "support/ContentDocumentFixture.h"

namespace {

void setSystemVersion(const std::string& version) {
    base::Device::update([&](base::DeviceFacts& facts) { facts.systemVersion = version; });
}

TEST(FrontPageDocument, MissingNullAndOddSectionsReadAsAbsent) {
    test::TestEnvironment env;
    ZDSFrontPageItem empty(base::Json::object());
    EXPECT_FALSE(empty.boutiqueTitle || empty.bedtimeTitle || empty.bigBrandTitle || empty.brandTitle ||
                 empty.partyTitle || empty.name || empty.image1);
    EXPECT_TRUE(empty.portalItems.empty() && empty.boutiqueItems.empty() && empty.bedtimeItems.empty() &&
                empty.brandItems.empty() && empty.partyItems.empty());

    const base::Json odd = base::Json::parse(R"({
        "portal": [{"title": "女装", "name": "not read", "image": "https://i/p.jpg",
                    "action": "search:keyword=女装"}, 7],
        "nightBuy": null,
        "boutique": [{"title": "精品"}],
        "popBrand": {"title": "人气", "name": null, "image2": "https://i/2.jpg", "action3": "shop:id=3"},
        "specialOffer": {"title": "特价", "itemList": [{"name": "A", "time": "2024-05-01 10:00", "discount": 3}]},
        "darevCollection": {"title": "合集", "itemList": [
            {"isDarevMarket": "true"}, {"isDarevMarket": "True"}, {"isDarevMarket": "1"},
            {"isDarevMarket": 1}, {"isDarevMarket": true}, {"image": "https://i/c.jpg"}]}
    })");
    ZDSFrontPageItem item(odd);
    ASSERT_EQ(item.portalItems.size(), 2u);
    EXPECT_EQ(item.portalItems[0].name, "女装");  // the caption comes from "title"
    EXPECT_EQ(item.portalItems[0].action, "search:keyword=女装");
    EXPECT_FALSE(item.portalItems[1].name || item.portalItems[1].image);  // not an object
    EXPECT_FALSE(item.bedtimeTitle);
    EXPECT_TRUE(item.bedtimeItems.empty());
    EXPECT_FALSE(item.boutiqueTitle);
    EXPECT_EQ(item.bigBrandTitle, "人气");
    EXPECT_FALSE(item.name);
    EXPECT_EQ(item.image2, "https://i/2.jpg");
    EXPECT_EQ(item.action3, "shop:id=3");
    ASSERT_EQ(item.brandItems.size(), 1u);
    EXPECT_EQ(item.brandItems[0].time, "2024-05-01 10:00");
    EXPECT_EQ(item.brandItems[0].discount, "3");
    EXPECT_FALSE(item.brandAction);
    ASSERT_EQ(item.partyItems.size(), 6u);
    const bool market[] = {true, false, false, false, false, false};
    for (size_t at = 0; at < 6; ++at) EXPECT_EQ(item.partyItems[at].isDarevMarket, market[at]) << at;
}

TEST(FrontPageDocument, RefundSwitchFollowsTheLastDocumentFromSystemSix) {
    test::TestEnvironment env;
    const base::Json on = {{"refundConfig", {{"refund", true}}}};
    const base::Json off = base::Json::object();
    setSystemVersion("5.1.1");
    ZDSFrontPageItem{on};
    EXPECT_FALSE(isSupportRefunding());  // older systems leave it as it was: off
    setSystemVersion("6.0");
    ZDSFrontPageItem{on};
    EXPECT_TRUE(isSupportRefunding());
    ZDSFrontPageItem{off};
    EXPECT_FALSE(isSupportRefunding());  // a document without the switch turns it off
    ZDSFrontPageItem{base::Json{{"refundConfig", {{"refund", "1"}}}}};
    EXPECT_TRUE(isSupportRefunding());
    ZDSFrontPageItem{base::Json{{"refundConfig", nullptr}}};
    EXPECT_FALSE(isSupportRefunding());
    ZDSFrontPageItem{base::Json{{"refundConfig", {{"refund", 2}}}}};
    setSystemVersion("5.9");
    ZDSFrontPageItem{off};
    EXPECT_TRUE(isSupportRefunding());
}

class FrontPageRequestTest : public test::ContentDocumentTest {};

TEST_F(FrontPageRequestTest, TheSandboxDocumentFillsEveryModule) {
    ZDConfig::setValue("ZC_URL_ZDS_FRONT_PAGE", documentURL("frontpage.json"));
    auto request = ZDSFrontPageRequest::create();
    ASSERT_EQ(fetch(*request), "success");
    EXPECT_TRUE(request->params.empty());
    auto item = request->buildFrontPageItem();
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->portalItems.empty());
    EXPECT_TRUE(item->boutiqueTitle && item->bedtimeTitle && item->bigBrandTitle && item->brandTitle &&
                item->partyTitle);
    EXPECT_EQ(item->bedtimeItems.size(), 3u);
    ASSERT_GE(item->brandItems.size(), 3u);
    ASSERT_TRUE(item->brandItems[0].image);
    EXPECT_EQ(item->brandItems[0].image->rfind(server.baseURL(), 0), 0u);  // absolute picture links
    ASSERT_FALSE(item->partyItems.empty());
    EXPECT_EQ(std::count_if(item->partyItems.begin(), item->partyItems.end(),
                            [](const auto& entry) { return entry.isDarevMarket; }),
              1);
    EXPECT_TRUE(isSupportRefunding());
}

TEST_F(FrontPageRequestTest, PlainHttpIsRefusedOutsideTheLoopbackHost) {
    struct Case {
        std::string url;
        bool accepted;
    } cases[] = {
        {"https://content.example/go/rgn/dididizadiz/frontpage.php", true},
        {"http://content.example/go/rgn/dididizadiz/frontpage.php", false},
        {"http://127.0.0.1:1/frontpage.php", true},
        {"ftp://content.example/frontpage.php", false},
    };
    for (const Case& c : cases) {
        ZDConfig::setValue("ZC_URL_ZDS_FRONT_PAGE", c.url);
        EXPECT_EQ(contentDocumentURL("ZC_URL_ZDS_FRONT_PAGE").has_value(), c.accepted) << c.url;
    }
    ZDConfig::setValue("ZC_URL_ZDS_FRONT_PAGE", "http://content.example/frontpage.php");
    auto request = ZDSFrontPageRequest::create();
    EXPECT_EQ(fetch(*request), "failed");
    EXPECT_FALSE(request->buildFrontPageItem());
}

}  // namespace
