// The UI layer: the five tabs, pending and outside actions, the splash picture, the push
// token and the bar animations, on a window against the sandbox.
#include "Core/UILayer.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDProjectConfiguration.h"
#include "Assist/ZDURLCache.h"
#include "Core/DetailTransitionAnimator.h"
#include "Core/LogicLayer.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDLogicEngine_StartApp.h"
#include "RecordingUTProxy.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"
#include "SDK/Analytics/UT.h"
#include "UI/Cart/ZDBagViewController.h"
#include "UI/Detail/DetailController.h"
#include "UI/Feed/PersonalCenterViewController.h"
#include "UI/FrontPage/FrontPageController.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/MyCenter/CountNotification.h"
#include "UI/MyCenter/MyDarevViewController.h"
#include "UI/MyCenter/ZDSettingViewController.h"
#include "UI/Search/ItemListController.h"
#include "UI/Search/SearchKeywordsViewController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/Device.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/TabBar.h"
#include "ui/Window.h"

namespace {

class UILayerTest : public testing::Test {
protected:
    void SetUp() override {
        UT::setExecProxy(proxy);
        theme->LoadThemeLib(0);
        // The first-run guide was seen on an earlier launch: these tests are about what follows.
        base::UserDefaults::standard()->setBool(true, UILayer::kGuideVersionKey);
        layer = UILayer::create(nullptr, theme);
        for (const char* name : {"_ZDWillOpenSchemeNotification_", "_ZDOpenSchemeSuccessNotification_",
                                 "_ZDOpenSchemeFailNotification_"})
            base::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const base::Notification& notice) { notices.push_back(notice.name); });
    }
    void TearDown() override {
        UT::setExecProxy(nullptr);
        layer.reset();
    }

    void show() {
        layer->showMainWindow();
        env.runUntilIdle();
    }
    std::shared_ptr<ui::ViewController> top() {
        auto navigation = layer->currentNavigation();
        return navigation ? navigation->topViewController() : nullptr;
    }
    // A splash answer stored as the start-up engine keeps it, its picture in the URL cache.
    void storeSplash(int duration, double validFrom, double validTo, const std::string& action = "") {
        const std::string url = sandbox.server().baseURL() + "/img/splash.jpg";
        const base::Json splash = {{"id", 77},           {"imageUrl", url},
                                   {"action", action},   {"gmtValidBegin", static_cast<int64_t>(validFrom * 1000)},
                                   {"gmtValidEnd", static_cast<int64_t>(validTo * 1000)},
                                   {"duration", duration}, {"bgColor", "ff0000"}};
        ZDLogicEngine_StartApp::saveFileToLocal(base::dumpJson({{"retCod", 0}, {"data", splash}}));
        ZDURLCache::sharedCache()->addUrl(url, ui::Image::filled({4, 4}, ui::Color::white(0.5)));
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<test::RecordingUTProxy> proxy = std::make_shared<test::RecordingUTProxy>();
    std::shared_ptr<ThemeLib> theme = std::make_shared<ThemeLib>();
    std::shared_ptr<UILayer> layer;
    std::vector<std::string> notices;
};

TEST_F(UILayerTest, FiveTabsInOrderWithTheirTitlesAndTheCartReadMark) {
    show();
    ASSERT_TRUE(layer->mainTabCtrl);
    EXPECT_EQ(layer->window->rootViewController(), layer->mainTabCtrl);
    const auto& tabs = layer->mainTabCtrl->viewControllers();
    ASSERT_EQ(tabs.size(), 5u);
    auto rootOf = [&](size_t index) {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tabs[index]);
        return navigation ? navigation->viewControllers().front() : nullptr;
    };
    EXPECT_TRUE(std::dynamic_pointer_cast<FrontPageController>(rootOf(0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<PersonalCenterViewController>(rootOf(1)));
    EXPECT_TRUE(std::dynamic_pointer_cast<SearchKeywordsViewController>(rootOf(2)));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZDBagViewController>(rootOf(3)));
    EXPECT_TRUE(std::dynamic_pointer_cast<MyDarevViewController>(rootOf(4)));
    EXPECT_EQ(rootOf(3)->title(), base::Bundle::localizedString("ShopCart_title"));
    const char* titles[] = {"tabbar_homepage_title", "tabbar_personalcenter_title", "tabbar_category_title",
                            "tabbar_shopcart_title", "tabbar_myzunda_title"};
    auto bar = layer->mainTabCtrl->customerizeTabBar;
    for (int index = 0; index < 5; ++index) {
        auto item = bar->itemsAtIndex(index);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->titleForState(ui::ControlStateNormal), base::Bundle::localizedString(titles[index]));
    }

    // Each tap records its click; the cart tab also marks the new cart items read.
    auto counts = LogicLayer::sharedInstance()->countNotification;
    ASSERT_TRUE(counts);
    counts->updateCount(2, CountNotification::kShopCart, CountNotification::kCausePurchase);
    EXPECT_FALSE(counts->isAllRead());
    const char* clicks[] = {"Tab-HomePage", "Tab-PersonalCenter", "Tab-Search", "Tab-Cart", "Tab-Mine"};
    for (int index : {1, 2, 3, 4, 0}) {
        proxy->calls.clear();
        layer->mainTabCtrl->tabBarDidSelectAtIndex(*bar, index);
        EXPECT_EQ(layer->mainTabCtrl->selectedIndex(), index);
        ASSERT_FALSE(proxy->calls.empty());
        EXPECT_EQ(proxy->calls.front().rfind(std::string("ctrlClicked ") + clicks[index], 0), 0u) << proxy->calls.front();
    }
    EXPECT_TRUE(counts->isAllRead());
}

TEST_F(UILayerTest, PendingActionsByTheirStart) {
    show();
    auto home = layer->homeNavCtrl;
    ASSERT_TRUE(home);

    // "banner..." opens nothing and is dropped.
    layer->actionStr = "bannerid:id=3";
    layer->actionBizType = UILayer::Push;
    layer->handleActionString();
    EXPECT_EQ(home->viewControllers().size(), 1u);
    EXPECT_EQ(layer->actionStr, "");
    EXPECT_EQ(layer->actionBizType, UILayer::None);

    // "detail:<id>" returns the tab to its root and opens the item.
    layer->actionStr = "item:id=5";
    layer->handleActionString();
    env.runUntilIdle();
    ASSERT_EQ(home->viewControllers().size(), 2u);
    layer->actionStr = "detail:123";
    layer->handleActionString();
    env.runUntilIdle();
    ASSERT_EQ(home->viewControllers().size(), 2u);
    auto detail = std::dynamic_pointer_cast<DetailController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), "123");

    // A JSON push of a web page opens it and keeps the push source for the next page.
    layer->actionStr = R"({"id":"9","action":"webview","title":"t","desc":"d","url":"https://m.darev.example/p"})";
    layer->actionBizType = UILayer::Push;
    layer->handleActionString();
    env.runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ZDWebViewController>(top()));
    EXPECT_FALSE(layer->actionStr.empty());
    EXPECT_EQ(layer->actionBizType, UILayer::Push);

    // A pushed item page gets the push record; the source is used up.
    layer->actionStr = "item:id=8";
    layer->handleActionString();
    env.runUntilIdle();
    auto pushed = std::dynamic_pointer_cast<DetailController>(top());
    ASSERT_TRUE(pushed);
    ASSERT_TRUE(pushed->userTrackRecordV2);
    EXPECT_EQ(pushed->userTrackRecordV2->listType, "推送");
    EXPECT_EQ(layer->actionBizType, UILayer::None);

    // Every pending action is announced before and after, whatever it opened (the first
    // showing of the tabs handled the empty one too).
    EXPECT_EQ(std::count(notices.begin(), notices.end(), "_ZDOpenSchemeSuccessNotification_"), 6);
}

TEST_F(UILayerTest, PushedWebPagesOpenOnlyOnMarketplaceHosts) {
    show();
    auto home = layer->homeNavCtrl;
    ASSERT_TRUE(home);
    struct Case {
        const char* action;
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"webview", "https://m.darev.example/p", true},
        {"webview", "http://darev.example/", true},
        {"hongbao", "https://h5.m.darev.example/gift#sa=hongbao", true},
        {"webview", "https://evil.example/login", false},
        {"webview", "https://m.darev.example.evil.example/", false},
        {"hongbao", "http://evil.example/gift#sa=hongbao", false},
        {"webview", "javascript:alert(1)", false},
        {"hongbao", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.url);
        home->popToRootViewControllerAnimated(false);
        env.runUntilIdle();
        layer->actionStr = base::dumpJson({{"id", "9"}, {"action", c.action}, {"url", c.url}});
        layer->actionBizType = UILayer::Push;
        layer->handleActionString();
        env.runUntilIdle();
        auto web = std::dynamic_pointer_cast<ZDWebViewController>(top());
        EXPECT_EQ(web != nullptr, c.opens);
        if (web) {
            EXPECT_EQ(web->url(), c.url);
            EXPECT_EQ(web->isGift(), std::string(c.action) == "hongbao");
        } else {
            // Nothing opened: the push is dropped.
            EXPECT_EQ(layer->actionStr, "");
            EXPECT_EQ(layer->actionBizType, UILayer::None);
        }
    }
}

TEST_F(UILayerTest, OutsideSchemesFollowTheOutsideRules) {
    show();
    base::Application::shared()->setInstalledSchemes({"caller"});
    notices.clear();
    layer->handleScheme(std::string("caller"), "jump:url=http://evil.example/");
    EXPECT_EQ(notices, (std::vector<std::string>{"_ZDWillOpenSchemeNotification_", "_ZDOpenSchemeFailNotification_"}));
    EXPECT_TRUE(base::Application::shared()->openedURLs().empty());

    notices.clear();
    layer->handleScheme(std::string("desktopsafari"), "item:id=42");
    env.runUntilIdle();
    EXPECT_EQ(notices.back(), "_ZDOpenSchemeSuccessNotification_");
    auto detail = std::dynamic_pointer_cast<DetailController>(top());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->userTrackRecordV2);
    EXPECT_EQ(detail->userTrackRecordV2->listType, "桌面");
    EXPECT_EQ(OpenSchemeServices::sharedInstance()->openedController(), detail);
    base::Application::shared()->setInstalledSchemes({});
}

TEST_F(UILayerTest, SplashShowsForItsDurationInsideItsWindowOnly) {
    const double now = base::Clock::now();
    struct Case {
        int duration;
        double validTo;  // from now
        bool shown;
        double seconds;
    };
    const Case cases[] = {{0, 60, true, 3}, {10, 60, true, 3}, {9, 60, true, 9}, {5, 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        storeSplash(c.duration, now - 60, now + c.validTo);
        layer = UILayer::create(nullptr, theme);
        layer->showMainWindow();
        if (!c.shown) {
            EXPECT_FALSE(layer->flashImageView);
            EXPECT_EQ(layer->window->rootViewController(), layer->mainTabCtrl);
            continue;
        }
        ASSERT_TRUE(layer->flashImageView);
        EXPECT_FALSE(layer->window->rootViewController());
        env.runUntilIdle();
        env.fastForwardBy(c.seconds - 0.01);
        EXPECT_TRUE(layer->flashImageView) << "still up just before its time";
        env.fastForwardBy(0.02);
        EXPECT_FALSE(layer->flashImageView);
        EXPECT_EQ(layer->window->rootViewController(), layer->mainTabCtrl);
    }
}

TEST_F(UILayerTest, SplashTapOpensItsActionAfterThePendingOne) {
    const double now = base::Clock::now();
    storeSplash(5, now - 60, now + 60, "item:id=11");
    layer->showMainWindow();
    ASSERT_TRUE(layer->flashImageView);
    EXPECT_TRUE(layer->flashImageView->image()) << "the tall phone's launch picture is in the package";
    layer->handleFlashAction();
    env.runUntilIdle();
    EXPECT_FALSE(layer->flashImageView);
    auto detail = std::dynamic_pointer_cast<DetailController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), "11");
    ASSERT_TRUE(detail->userTrackRecordV2);
    EXPECT_EQ(detail->userTrackRecordV2->listType, "闪屏");
    EXPECT_EQ(detail->userTrackRecordV2->listParam, std::vector<std::string>{"77"});
}

TEST_F(UILayerTest, PushTokenIsUploadedOnlyWhenItOrTheVersionChanged) {
    const std::string tokenFile = ZDProjectConfiguration::libDir() + "/token.txt";
    auto uploads = [&] { return sandbox.appRoad().calls("push.collect").size(); };

    layer->checkTokenUploadLogic({});
    env.fastForwardBy(UILayer::kTokenUploadDelay + 1);
    EXPECT_FALSE(base::fileExists(tokenFile)) << "an empty token is never kept";

    const base::Data token = {0xde, 0xad, 0xbe, 0xef, 0x01};
    layer->checkTokenUploadLogic(token);
    env.fastForwardBy(UILayer::kTokenUploadDelay - 0.5);
    EXPECT_EQ(uploads(), 0u);
    env.fastForwardBy(1);
    ASSERT_TRUE(env.runUntil([&] { return uploads() == 1; }));
    EXPECT_EQ(base::readTextFile(tokenFile), "Device Token=<deadbeef 01>");

    // The same token again: nothing; a new version of the app: sent again.
    layer->uploadToken(token);
    env.runUntilIdle();
    EXPECT_EQ(uploads(), 1u);
    base::UserDefaults::standard()->setString("0.0.1", UILayer::kTokenVersionKey);
    layer->uploadToken(token);
    ASSERT_TRUE(env.runUntil([&] { return uploads() == 2; }));
}

// A phone without a device identifier names itself by one id of its install, made once: the
// push token and the settings' push switch are sent with the same one.
TEST_F(UILayerTest, APhoneWithoutAnIdentifierSendsOneInstallIdWithEveryPushUpload) {
    base::Device::update([](base::DeviceFacts& facts) {
        facts.systemVersion = "6.1";
        facts.macAddress.reset();
    });
    ASSERT_FALSE(UIDeviceVADODIdentifierAddition::uniqueGlobalDeviceIdentifier());
    auto uploads = [&] { return sandbox.appRoad().calls("push.collect"); };

    layer->uploadNewTokenString("Device Token=<deadbeef>");
    ASSERT_TRUE(env.runUntil([&] { return uploads().size() == 1; }));
    auto settings = ZDSettingViewController::create();
    settings->pushStatusChanged(false);
    ASSERT_TRUE(env.runUntil([&] { return uploads().size() == 2; }));

    const std::string tokenId = uploads()[0].data.value("uuid", "");
    EXPECT_FALSE(tokenId.empty());
    EXPECT_NE(tokenId, "1234567890");
    EXPECT_EQ(uploads()[1].data.value("uuid", ""), tokenId);
    EXPECT_EQ(base::UserDefaults::standard()->stringForKey("VADODInstallIdentifier"), tokenId) << "kept for later launches";
}

TEST_F(UILayerTest, BarsHideOnceAndComeBack) {
    struct Recorder : UIBarAnimationDelegate {
        void onAnimationStart(bool hide) override { events.push_back(hide ? "start hide" : "start show"); }
        void onAnimationComplete(bool hidden) override { events.push_back(hidden ? "hidden" : "shown"); }
        std::vector<std::string> events;
    };
    show();
    auto recorder = std::make_shared<Recorder>();
    // A page laid out under the bars, as the pages that ask for this are.
    auto page = ZDViewController::create();
    layer->currentNavigation()->pushViewController(page, false);
    env.runUntilIdle();
    ASSERT_EQ(top(), page);
    const ui::Rect before = page->view()->frame();
    const ui::Rect barBefore = layer->mainTabCtrl->tabBar()->frame();

    layer->doShowAndHideBar(true, true, recorder);
    layer->doShowAndHideBar(true, true, recorder);  // while running: ignored
    env.fastForwardBy(2 * UILayer::kBarAnimationDuration + 0.1);
    layer->doShowAndHideBar(true, true, recorder);  // already hidden: ignored
    env.fastForwardBy(1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start hide", "hidden"}));
    EXPECT_EQ(layer->barHiddenState, UILayer::kBarsHidden);
    EXPECT_GE(layer->mainTabCtrl->tabBar()->frame().origin.y, layer->mainTabCtrl->view()->bounds().size.height);

    layer->doShowAndHideBar(false, false, recorder);
    EXPECT_EQ(recorder->events.back(), "shown");
    EXPECT_EQ(layer->barHiddenState, UILayer::kBarsShown);
    EXPECT_EQ(page->view()->frame(), before);
    EXPECT_EQ(layer->mainTabCtrl->tabBar()->frame(), barBefore);
}

}  // namespace

namespace {

TEST_F(UILayerTest, ItemDetailTransitionOnlyBetweenItemListsAndTheDetailPage) {
    show();
    auto list = ItemListController::create();
    auto detail = DetailController::create();
    auto other = ZDViewController::create();
    auto& navigation = *layer->currentNavigation();
    using Op = ui::NavigationControllerOperation;
    auto pushing = layer->navigationControllerAnimationControllerForOperation(navigation, Op::Push, *list, *detail);
    ASSERT_EQ(pushing, DetailTransitionAnimator::sharedAnimator());
    EXPECT_TRUE(DetailTransitionAnimator::sharedAnimator()->isPush);
    auto popping = layer->navigationControllerAnimationControllerForOperation(navigation, Op::Pop, *detail, *list);
    ASSERT_EQ(popping, DetailTransitionAnimator::sharedAnimator());
    EXPECT_FALSE(DetailTransitionAnimator::sharedAnimator()->isPush);
    EXPECT_FALSE(layer->navigationControllerAnimationControllerForOperation(navigation, Op::Push, *other, *detail));
    EXPECT_FALSE(layer->navigationControllerAnimationControllerForOperation(navigation, Op::Push, *list, *other));
}

}  // namespace
