// The display price calculator: the prices and names an item page shows, from the gateway's
// item detail (price units, group buy, mass group-buy tiers, the shopper's login) and from the
// app server's (promotion, shop-member price, counter price).
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Engine/ZDDetail.h"
#include "Logic/Engine/ZDPrice.h"
#include "Logic/Gateway/KVItemDetailEX.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "base/Bundle.h"
#include "support/TestEnvironment.h"

namespace {

class DisplayPriceTest : public testing::Test {
protected:
    void setLoggedIn(bool in) {
        auto account = VADODAccountInfo::shareInstance();
        account->setSid(in ? std::optional<std::string>("sid-1") : std::nullopt);
        account->setEcode(in ? std::optional<std::string>("ecode-1") : std::nullopt);
    }
    static ZDPrice fromGateway(const std::string& json) {
        auto detail = KVModel::modelWithJSON<KVItemDetailEX>(base::Json::parse(json));
        ZDPrice price;
        if (detail) price.getDisplayPrice(*detail);
        return price;
    }

    test::TestEnvironment env;
};

constexpr char kTiers[] = R"("item": {"price": "19900", "tag": {"value": 33554432}},
    "massbuy": {"status": 2, "groupUC": "%s", "msbLevelNeedCounts": [10, 100], "msbLevelFinalPrices": [5000, 4000]})";

std::string tiers(const char* buyers) {
    char text[512];
    std::snprintf(text, sizeof text, kTiers, buyers);
    return text;
}

TEST_F(DisplayPriceTest, TheGatewayDetailNamesItsPriceByGroupBuyUnitsLoginAndTiers) {
    const std::string units = R"("priceUnits": [{"price": "88.00", "name": "店铺vip", "add": "+10积分", "display": 1},
                                                {"price": "99.00", "name": "促销价", "display": 1},
                                                {"price": "120.00", "name": "原价", "display": 3}])";
    struct Case {
        const char* name;
        bool loggedIn;
        std::string json;
        std::string finalPrice, finalName, origPrice, addPrice;
    } cases[] = {
        {"group buy ignores the units", true,
         R"({"fkbItemInfo": {"activityPrice": "9900"}, "item": {"price": "19900"}, )" + units + "}", "99.00",
         base::Bundle::localizedString("detail_header_fkbprice"), "199.00", ""},
        {"no units: the item's price", false, R"({"item": {"price": "12345"}, "priceUnits": []})", "123.45", "", "", ""},
        {"logged in: the first unit and the last reference", true, "{" + units + "}", "88.00", "店铺vip", "120.00",
         "+10积分"},
        {"logged out: the unit after the shop member's, no reference", false, "{" + units + "}", "99.00", "促销价",
         "", ""},
        {"logged out with only the shop member's unit: nothing", false,
         R"({"priceUnits": [{"price": "88.00", "name": "店铺vip"}]})", "", "", "", ""},
        {"tier reached", true, "{" + tiers("150") + R"(, "priceUnits": [{"price": "1.00", "name": "x"}]})", "40.00",
         "x", "", ""},
        {"first tier", true, "{" + tiers("50") + R"(, "priceUnits": [{"price": "1.00", "name": "x"}]})", "50.00", "x",
         "", ""},
        {"no tier reached", true, "{" + tiers("5") + R"(, "priceUnits": [{"price": "1.00", "name": "x"}]})", "50.00",
         "x", "", ""},
        {"logged out: no tiers", false, "{" + tiers("150") + R"(, "priceUnits": [{"price": "1.00", "name": "x"}]})",
         "1.00", "x", "", ""},
    };
    for (const Case& c : cases) {
        setLoggedIn(c.loggedIn);
        const ZDPrice price = fromGateway(c.json);
        EXPECT_EQ(price.finalPrice, c.finalPrice) << c.name;
        EXPECT_EQ(price.finalPriceName, c.finalName) << c.name;
        EXPECT_EQ(price.origPrice, c.origPrice) << c.name;
        EXPECT_EQ(price.addPrice(), c.addPrice) << c.name;
        EXPECT_EQ(price.addPriceName(), "") << c.name;
    }
}

TEST_F(DisplayPriceTest, TheAppServerDetailNamesThePromotionAndTheCounterPrice) {
    struct Case {
        const char* name;
        const char* json;
        std::string finalPrice, finalName, origPrice, origName, tagPrice;
    } cases[] = {
        {"promotion with a counter price",
         R"({"item": {"tagText": ["包邮"]}, "price": {"def": {"price": "128.00", "tagPrice": "199.00",
             "defaultPromotion": {"price": "99.00", "type": "限时折扣"}}}})",
         "99.00", "限时折扣", "199.00", "专柜价", "199.00"},
        {"promotion, counter price 0",
         R"({"price": {"def": {"price": "128.00", "tagPrice": "0", "defaultPromotion": {"price": "99.00", "type": "限时折扣"}}}})",
         "99.00", "限时折扣", "128.00", "", ""},
        {"shop member's price for a shopper not logged in",
         R"({"price": {"def": {"price": "128.00", "defaultPromotion": {"price": "99.00", "type": "店铺vip", "isUnloginShopVip": true}}}})",
         "128.00", "", "", "", ""},
        {"no price at all", "{}", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        auto detail = KVModel::modelWithJSON<ZDDetail>(base::Json::parse(c.json));
        ASSERT_TRUE(detail) << c.name;
        auto price = ZDPrice::zdPriceByZdDetail(*detail);
        EXPECT_EQ(price->finalPrice, c.finalPrice) << c.name;
        EXPECT_EQ(price->finalPriceName, c.finalName) << c.name;
        EXPECT_EQ(price->origPrice, c.origPrice) << c.name;
        EXPECT_EQ(price->origPriceName, c.origName) << c.name;
        EXPECT_EQ(price->tagPrice, c.tagPrice) << c.name;
    }
    auto tagged = ZDPrice::zdPriceByZdDetail(*KVModel::modelWithJSON<ZDDetail>(base::Json::parse(cases[0].json)));
    EXPECT_EQ(tagged->priceTags, base::Json::array({"包邮"}));
}

}  // namespace
