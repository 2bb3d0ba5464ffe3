// The action engine: parameter maps, routing of each action word to its screen, the link
// rules, the delegate hooks, affiliate internal URLs, and the rules for strings from outside.
#include "Core/ActionEngine.h"
#include "Core/AppShellServices.h"

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Core/ZDContentFactory.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "sandbox/Catalogue.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Detail/DetailController.h"
#include "UI/FrontPage/BannerIndexViewController.h"
#include "UI/FrontPage/BannerListController.h"
#include "UI/FrontPage/ZDChannelViewController.h"
#include "UI/Kit/ZDLeastFormViewController.h"
#include "UI/Search/ItemListController.h"
#include "UI/Shop/ShopController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "support/LinearTime.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

class RecordingDelegate : public ActionProcessDelegate {
public:
    void processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override {
        calls.push_back("before " + screen->className() + " " + context.dump());
    }
    void processAfterPush(const std::shared_ptr<ui::ViewController>& screen, const base::Json&) override {
        calls.push_back("after " + screen->className());
    }
    void processCancelPush(const std::shared_ptr<ui::ViewController>& screen, const base::Json&) override {
        calls.push_back(screen ? "cancel with screen" : "cancel");
    }
    std::vector<std::string> calls;
};

class ActionEngineTest : public testing::Test {
protected:
    ActionEngineTest() {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // The package's own page registry.
        ZDContentFactory::sharedInstance()->loadConfig(base::Bundle::pathForResource("app_config", "json"));
        env.runUntilIdle();
    }

    // The screen the action pushed, or null.
    std::shared_ptr<ui::ViewController> route(const std::string& action, ActionOrigin origin = ActionOrigin::Content,
                                              bool* result = nullptr) {
        const size_t before = navigation->viewControllers().size();
        const bool pushed = engine->doAction(action, navigation, base::Json::object(), origin);
        env.runUntilIdle();
        if (result)
            *result = pushed;
        EXPECT_EQ(pushed, navigation->viewControllers().size() > before) << action;
        return navigation->viewControllers().size() > before ? navigation->topViewController() : nullptr;
    }

    test::TestEnvironment env;
    // The screens opened ask the app server for their content.
    test::AppServerSandbox sandbox;
    std::shared_ptr<ActionEngine> engine = ActionEngine::sharedInstance();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation =
        ui::NavigationController::withRootViewController(ui::ViewController::create());
};

TEST_F(ActionEngineTest, ParameterMapsFollowEachWordsKeyPattern) {
    using Map = std::map<std::string, std::string>;
    struct Case {
        const char* word;
        const char* text;
        Map expected;
    };
    const Case cases[] = {
        {"search", "keyword=shoes&cat=12&title=Shoes", {{"keyword", "shoes"}, {"cat", "12"}, {"title", "Shoes"}}},
        {"search", "keyword=a&&cat=1", {{"keyword", "a&"}, {"cat", "1"}}},
        {"search", "keyword= red  \n", {{"keyword", "red"}}},
        {"item", "123", {{"id", "123"}}},
        {"item", "id=123", {{"id", "123"}}},
        {"items", "id=5", {{"id", "id=5"}}},
        {"bannerid", "77", {{"id", "77"}}},
        {"banner", "url=http://m.darev.example/a?id=1&b=2", {{"url", "http://m.darev.example/a?id=1&b=2"}}},
        {"link", "securl=http://x.example/?url=1", {{"securl", "http://x.example/?url=1"}}},
        {"link", "href=http://x.example/", {{"id", "href=http://x.example/"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine->getQueryParameters(c.text, c.word), c.expected) << c.word << ":" << c.text;
}

// A key repeated all over a long parameter text (an outside link can carry anything) keeps
// the map of a short one and is read in time linear in the text.
TEST_F(ActionEngineTest, RepeatedKeysOfALongParameterTextAreReadInLinearTime) {
    using Map = std::map<std::string, std::string>;
    EXPECT_EQ(engine->getQueryParameters("keyword=a&cat=1&cat=2&title=t", "search"),
              (Map{{"keyword", "a"}, {"cat", "1&cat=2"}, {"title", "t"}}));
    auto repeatedKeys = [](size_t bytes) {
        std::string text = "keyword=shoes";
        while (text.size() < bytes)
            text += "&cat=1";
        return text;
    };
    const std::string text = repeatedKeys(64 * 1024);
    Map map = engine->getQueryParameters(text, "search");
    EXPECT_EQ(map["keyword"], "shoes");
    EXPECT_EQ(map["cat"], text.substr(text.find("cat=") + 4));
    test::expectLinearTime(repeatedKeys, [&](const std::string& parameters) {
        engine->getQueryParameters(parameters, "search");
    });
}

TEST_F(ActionEngineTest, EachActionOpensItsScreenWithTheValuesGiven) {
    ASSERT_FALSE(sandbox::Catalogue::shared().activities.empty());
    const auto& activity = sandbox::Catalogue::shared().activities.front();
    auto list = std::dynamic_pointer_cast<BannerListController>(route("bannerid:" + std::to_string(activity.id)));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->bannerId, std::to_string(activity.id));
    EXPECT_TRUE(list->hidesBottomBarWhenPushed);

    // The activity's title comes from the app server (the page shows an empty one until then).
    EXPECT_TRUE(env.runUntil([&] { return list->title() == activity.title; })) << list->title().value_or("(none)");

    list = std::dynamic_pointer_cast<BannerListController>(route("json:88"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->bannerId, "88");

    auto web = std::dynamic_pointer_cast<ZDWebViewController>(route("banner:url=http://m.darev.example/a?id=1&b=2"));
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->url(), "http://m.darev.example/a?id=1&b=2");
    EXPECT_TRUE(web->decelerationNormal());

    auto detail = std::dynamic_pointer_cast<DetailController>(route("item=123"));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->itemID(), "123");

    auto items = std::dynamic_pointer_cast<ItemListController>(route("search:keyword=shoes&cat=12&title=Shoes"));
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->keyword(), "shoes");
    EXPECT_EQ(items->categoryId(), "12");
    EXPECT_EQ(items->title(), std::optional<std::string>("Shoes"));
    EXPECT_TRUE(items->hidesBottomBarWhenPushed);

    items = std::dynamic_pointer_cast<ItemListController>(route("search:keyword=hat"));
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->categoryId(), "");
    EXPECT_EQ(items->title(), std::nullopt);

    auto shop = std::dynamic_pointer_cast<ShopController>(route("shop:id=42"));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->shopId, "42");
    EXPECT_EQ(shop->sellerId, "");
    EXPECT_TRUE(shop->hidesBottomBarWhenPushed);
}

TEST_F(ActionEngineTest, StringsThatOpenNothing) {
    for (const char* action : {"item:", "item:id=", "nothing here", "app:name=x", "unknown:1", "link:href=http://m.darev.example/",
                               "link:url=ftp://m.darev.example/", "link:url=http://m.darev.example/#a&b#sa=hongbao"}) {
        bool result = true;
        EXPECT_EQ(route(action, ActionOrigin::Content, &result), nullptr) << action;
        EXPECT_FALSE(result) << action;
    }
}

TEST_F(ActionEngineTest, LinkRules) {
    auto web = std::dynamic_pointer_cast<ZDWebViewController>(route("link:url=http://m.darev.example/feed/info.htm?id=9"));
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->url(), "http://m.darev.example/feed/info.htm?id=9&ttid=201200@vodor_orirez_3.1.1");
    EXPECT_FALSE(web->isSecurityUrl());

    web = std::dynamic_pointer_cast<ZDWebViewController>(route("link:url=http://m.darev.example/p#sa=hongbao&x=1"));
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->isSecurityUrl());
    EXPECT_TRUE(web->isGift());

    web = std::dynamic_pointer_cast<ZDWebViewController>(route("link:url=http://m.darev.example/p#sa=other"));
    ASSERT_NE(web, nullptr);
    EXPECT_FALSE(web->isSecurityUrl());

    web = std::dynamic_pointer_cast<ZDWebViewController>(route("link:securl=http://m.darev.example/g#sa=hongbao"));
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->isSecurityUrl());
    EXPECT_TRUE(web->isGift());

    web = std::dynamic_pointer_cast<ZDWebViewController>(route("link:securl=http://m.darev.example/g"));
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->isSecurityUrl());
    EXPECT_FALSE(web->isGift());

    bool result = true;
    EXPECT_EQ(route("link:url=https://store.apps.example/app/id1", ActionOrigin::Content, &result), nullptr);
    EXPECT_FALSE(result);
    ASSERT_FALSE(base::Application::shared()->openedURLs().empty());
    EXPECT_EQ(base::Application::shared()->openedURLs().back(), "https://store.apps.example/app/id1");
}

TEST_F(ActionEngineTest, HooksRunAroundThePushAndAreClearedAfterIt) {
    auto delegate = std::make_shared<RecordingDelegate>();
    engine->setDelegate(delegate);
    ASSERT_NE(engine->doAction("item:id=1", navigation, base::Json{{"fromAction", 1}}), false);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"before DetailController {\"fromAction\":1}", "after DetailController"}));
    EXPECT_EQ(engine->delegate(), nullptr);
    EXPECT_EQ(engine->navCtrl(), nullptr);

    // A jump opens outside, returns false and leaves the delegate set.
    base::Application::shared()->setInstalledSchemes({"other"});
    engine->setDelegate(delegate);
    EXPECT_FALSE(engine->doAction("jump:url=other://open", navigation, nullptr));
    ASSERT_FALSE(base::Application::shared()->openedURLs().empty());
    EXPECT_EQ(base::Application::shared()->openedURLs().back(), "other://open");
    EXPECT_EQ(engine->delegate(), delegate);

    engine->doCancelNavigate();
    EXPECT_EQ(delegate->calls.back(), "cancel");
    EXPECT_EQ(engine->delegate(), nullptr);
}

TEST_F(ActionEngineTest, InternalMarkerAnywhereWinsAndAffiliateClicksReachTheAdHook) {
    bool result = true;
    EXPECT_EQ(route("link:url=http://m.darev.example/?iu=abc", ActionOrigin::Content, &result), nullptr);
    EXPECT_FALSE(result);

    std::vector<std::string> reported;
    engine->vantelInvokeEvent = [&](const std::string& url, const std::string& seller, const std::string&,
                                    const std::string& item, bool mall) {
        reported.push_back(url + "|" + seller + "|" + item + "|" + (mall ? "mall" : "-"));
    };
    const std::string url = "darev://m.darev.example/page/item?itemId=5&e=x&type=2&unid=u";
    auto detail = std::dynamic_pointer_cast<DetailController>(route("internal:url=" + url));
    engine->vantelInvokeEvent = nullptr;
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->itemID(), "5");
    EXPECT_EQ(detail->vaziriURL(), url);
    EXPECT_EQ(reported, std::vector<std::string>{url + "|||-"});
}

TEST_F(ActionEngineTest, OutsideStringsPassOnlyAllowedWordsAndMarketplaceHosts) {
    base::AppSettings::setOverrides({{"actionEngine", {{"extraWebHosts", {"127.0.0.1"}}}}});
    base::Application::shared()->setInstalledSchemes({"other"});
    const size_t opened = base::Application::shared()->openedURLs().size();
    struct Case {
        const char* action;
        bool opens;
    };
    const Case cases[] = {
        {"jump:url=other://open", false},
        {"item:id=7", true},
        {"link:url=http://evil.example/login", false},
        {"link:url=http://m.darev.example.evil.example/", false},
        {"link:url=https://m.darev.example/p", true},
        {"link:url=http://127.0.0.1:8080/p", true},
        {"banner:url=http://evil.example/", false},
        {"link:securl=http://evil.example/#sa=hongbao", false},
        {"iu=darev://m.darev.example/page/web?url=http%3A%2F%2Fevil.example%2F", false},
        {"iu=darev://m.darev.example/page/web?url=http%3A%2F%2Fm.darev.example%2F", true},
        {"iu=darev://m.darev.example/page/item?itemId=3", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(route(c.action, ActionOrigin::Outside) != nullptr, c.opens) << c.action;
    EXPECT_EQ(base::Application::shared()->openedURLs().size(), opened);

    // The same strings from the app's own content keep their routes.
    EXPECT_NE(route("link:url=http://evil.example/login"), nullptr);
    base::AppSettings::setOverrides(nullptr);
    base::Application::shared()->setInstalledSchemes({});
}

TEST_F(ActionEngineTest, EveryPageTheAppOpensByNameIsRegistered) {
    // Some pages wait behind the login gate.
    ZAPI::writeLoginData({{"ecode", "e"}, {"sid", "s"}, {"userId", "1001"}, {"nick", "buyer"}});
    struct Case {
        const char* page;      // name, query and fragment, as the app sends them
        const char* screen;    // the class that opens
        const char* title;     // the page's title
        const char* line;      // what a least form shows first ("" for nothing)
    };
    const Case cases[] = {
        {"likeItem?entryType=1#needLogin", "ZDCollectItemViewController", "我喜欢的宝贝", ""},
        {"likeItem", "ZDCollectItemViewController", "我喜欢的宝贝", ""},
        {"fmThemeDetail?themeId=90001", "ThemeMultiController", "", ""},
        {"fmChannel?channelId=1701", "ZDChannelThemeListController", "频道", "频道 1701"},
        {"receiveBonus", "ShakeGiftViewController", "接收裂变红包", ""},
        {"sendBonus?bonusId=10", "ShakeGiftViewController", "红包裂变", ""},
        {"checkinPage?shopId=44843610", "WHTCheckinViewController", "签到领大礼", ""},
        {"shopCouponList?sellerId=179548456", "WHTCouponListViewController", "优惠券", ""},
        {"shopActivityList?defaultSelectedMenu=0&shopId=63011822", "PostActivityController", "晒图活动", "店铺 63011822"},
        {"bannerIndex", "BannerIndexViewController", "活动推荐", ""},
        {"channelGrid", "ZDChannelViewController", "频道", ""},
        {"channelGrid?title=%E6%96%B0%E5%93%81", "ZDChannelViewController", "新品", ""},
        {"item?itemId=5", "DetailController", "商品详情", ""},
        {"vipClub", "VIPHomeViewController", "会员俱乐部", ""},
#ifdef DAREV_DEVELOPER_PANEL
        {"test", "KVTestController", "Test", ""},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        auto screen = route(std::string("internal:url=darev://zidevezazuz/page/") + c.page);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->className(), c.screen);
        screen->view();
        EXPECT_EQ(screen->title().value_or(""), c.title);
        if (auto least = std::dynamic_pointer_cast<ZDLeastFormViewController>(screen)) {
            std::string first;
            if (!least->lineLabels().empty())
                first = least->lineLabels().front()->text();
            EXPECT_EQ(first, c.line);
        }
        navigation->popToRootViewControllerAnimated(false);
        env.runUntilIdle();
    }
}

}  // namespace

namespace {

// The shell's outside road (scanned codes) keeps the outside rules; its own road does not.
TEST_F(ActionEngineTest, TheShellsOutsideRoadKeepsTheOutsideRules) {
    AppShellServices shell;
    EXPECT_FALSE(shell.doOutsideAction(nullptr, "link:url=http://evil.example/login", navigation, nullptr));
    env.runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(shell.doOutsideAction(nullptr, "item:id=7", navigation, nullptr));
    env.runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(shell.doAction(nullptr, "link:url=http://evil.example/login", navigation, nullptr));
}

}  // namespace
