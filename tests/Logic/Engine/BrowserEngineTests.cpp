// The dynamic page engine over real HTTP against the sandbox's described shop home, and the
// page reply's conversions.
#include <any>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "EngineRecorder.h"
#include "Logic/Engine/ZDBrowserResponses.h"
#include "Logic/Engine/ZDLogicEngine_Browser.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "sandbox/AppServerApis.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"

namespace {

// Hears the replies with the user info of their requests.
class PageCaller : public test::EngineRecorder {
public:
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override {
        userInfos.push_back(request.userInfo);
        EngineRecorder::zdLogicEngineSuccess(engine, request, data);
    }
    std::vector<std::any> userInfos;
};

TEST(BrowserEngineTest, PageThenOnlyWhatChangedThenLibraries) {
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    auto caller = std::make_shared<PageCaller>();
    auto engine = ZDLogicEngine_Browser::sharedEngine();
    auto heard = [&](size_t count) {
        return env.runUntil([&] {
            return caller->log.size() >= count &&
                   ZDURLNetworkQueue::sharedQueue()->urlRequests.empty();
        });
    };
    const int64_t shopId = sandbox::kDynamicActivityShop;
    const base::Json params = {{"shopId", std::to_string(shopId)}};
    const base::Json pageId = "shopWindow";
    EXPECT_FALSE(engine->getPage(nullptr, 0, 0, params, {}, caller));  // no page id
    EXPECT_FALSE(engine->getPage(pageId, 0, 0, nullptr, {}, caller));  // no parameters
    ASSERT_TRUE(engine->getPage(pageId, 0, 0, params, std::string("cache-key"), caller));
    ASSERT_TRUE(heard(1));
    ASSERT_EQ(caller->log, std::vector<std::string>{"ok 1600"});
    auto page = std::dynamic_pointer_cast<ZDGetPageResponse>(caller->replies[0]);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->shopId, shopId);
    EXPECT_EQ(page->ui, "shop");
    EXPECT_EQ(page->params, params);
    EXPECT_TRUE(page->layout.is_object());
    EXPECT_TRUE(page->content.is_object());
    EXPECT_GT(page->lversion, 0u);
    EXPECT_EQ(std::any_cast<std::string>(caller->userInfos.at(0)), "cache-key");
    auto calls = sandbox.appRoad().calls("ui.getPage");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data,
              (base::Json{{"id", pageId}, {"cversion", 0}, {"lversion", 0}, {"params", params}}));

    // With both versions cached, neither package comes again.
    engine->getPage(pageId, page->cversion, page->lversion, params, {}, caller);
    ASSERT_TRUE(heard(2));
    auto unchanged = std::dynamic_pointer_cast<ZDGetPageResponse>(caller->replies.back());
    ASSERT_TRUE(unchanged);
    EXPECT_TRUE(unchanged->layout.is_null());
    EXPECT_TRUE(unchanged->content.is_null());
    EXPECT_EQ(unchanged->cversion, page->cversion);

    ASSERT_TRUE(page->layout.contains("libs") && page->layout["libs"].is_string());
    // The layout names its libraries as one text, separated by commas: the first is asked for.
    const std::string named = page->layout["libs"].get<std::string>();
    const std::string first = named.substr(0, named.find(','));
    const base::Json ids = {first, "unknown"};
    ASSERT_TRUE(engine->getLibs(ids, caller));
    EXPECT_FALSE(engine->getLibs(nullptr, caller));
    ASSERT_TRUE(heard(3));
    auto libs = std::dynamic_pointer_cast<ZDGetLibsResponse>(caller->replies.back());
    ASSERT_TRUE(libs);
    EXPECT_EQ(libs->publicCMDID, 1601);
    ASSERT_EQ(libs->libs.size(), 1u);  // the unknown id is left out
    EXPECT_EQ(libs->libs[0]["id"], first);
    EXPECT_EQ(sandbox.appRoad().calls("ui.getLibs").at(0).data, (base::Json{{"ids", ids}}));
}

TEST(BrowserResponsesTest, PageReplyConversions) {
    ZDGetPageResponse page;
    page.initWithDictionary(base::Json::parse(
        R"({"shopId": 5000000001, "ui": "ignored", "type": "shop", "content": null,
            "layout": {"rows": []}, "lversion": 18446744073709551615})"));
    EXPECT_EQ(page.shopId, 5000000001LL);  // past 32 bits
    EXPECT_EQ(page.ui, "shop");            // from "type"; a member named "ui" is not read
    EXPECT_TRUE(page.content.is_null());
    EXPECT_EQ(page.layout, (base::Json{{"rows", base::Json::array()}}));
    EXPECT_EQ(page.cversion, 0u);  // absent
    EXPECT_EQ(page.lversion, 18446744073709551615ULL);
    EXPECT_TRUE(page.params.is_null());

    ZDGetLibsResponse libs;
    libs.initWithDictionary(base::Json::object());
    EXPECT_EQ(libs.libs, base::Json::array());
}

}  // namespace
