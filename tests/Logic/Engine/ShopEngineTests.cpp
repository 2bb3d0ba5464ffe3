// The shop look-up engine over real HTTP against the sandbox's catalogue shops, and its
// reply conversions.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "EngineRecorder.h"
#include "Logic/Engine/ZDBrowserResponses.h"
#include "Logic/Engine/ZDLogicEngine_Shop.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"

namespace {

TEST(ShopEngineTest, ShopIdByDomainAndMenuState) {
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    auto caller = std::make_shared<test::EngineRecorder>();
    auto engine = ZDLogicEngine_Shop::sharedEngine();
    auto heard = [&](size_t count) {
        return env.runUntil([&] {
            return caller->log.size() >= count &&
                   ZDURLNetworkQueue::sharedQueue()->urlRequests.empty();
        });
    };
    const sandbox::CatalogueShop& shop = sandbox::Catalogue::shared().shops.at(1);
    EXPECT_FALSE(engine->getShopIdByDomain(std::nullopt, caller));
    EXPECT_FALSE(engine->getMenuState(nullptr, caller));
    ASSERT_TRUE(engine->getShopIdByDomain(shop.nick + ".m.darev.example", caller));
    ASSERT_TRUE(heard(1));
    ASSERT_EQ(caller->log, std::vector<std::string>{"ok 1503"});
    auto found = std::dynamic_pointer_cast<ZDShopGetIdByDomainResponse>(caller->replies[0]);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->shopId, std::to_string(shop.id));
    EXPECT_EQ(sandbox.appRoad().calls("shop.getShopInfoByDomain").at(0).data,
              (base::Json{{"domainName", shop.nick + ".m.darev.example"}}));

    ASSERT_TRUE(engine->getMenuState(found->shopId, caller));  // sent as given: text
    ASSERT_TRUE(heard(2));
    auto menu = std::dynamic_pointer_cast<ZDGetMenuStateResponse>(caller->replies.back());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->publicCMDID, 1502);
    EXPECT_EQ(menu->stateMap["brand"], shop.brandId);
    EXPECT_EQ(sandbox.appRoad().calls("ui.getMenuState").at(0).data,
              (base::Json{{"shopId", std::to_string(shop.id)}, {"type", 0}}));

    engine->getShopIdByDomain("nobody.m.darev.example", caller);
    ASSERT_TRUE(heard(3));
    EXPECT_EQ(caller->log.back(), "fail 1503 -1");
}

TEST(ShopResponsesTest, ShopIdAndMenuStateConversions) {
    const std::pair<const char*, const char*> ids[] = {
        {R"({"shopId": 123})", "123"},
        {R"({"shopId": "0123"})", "0123"},
        {R"({"shopId": 9000000000})", "9000000000"},
        {R"({"shopId": null})", ""},
        {R"({})", ""},
    };
    for (const auto& [data, text] : ids) {
        ZDShopGetIdByDomainResponse reply;
        reply.initWithDictionary(base::Json::parse(data));
        EXPECT_EQ(reply.shopId, text) << data;
    }
    const base::Json state = base::Json::parse(R"({"b": [1, null], "a": {"x": "1"}, "c": null})");
    ZDGetMenuStateResponse menu;
    menu.initWithDictionary(state);
    EXPECT_EQ(menu.stateMap.dump(), state.dump());  // every member, in its order
    menu.initWithDictionary(nullptr);
    EXPECT_EQ(menu.stateMap, base::Json::object());
}

}  // namespace
