// The launch and the life cycle of the application delegate, on the platform's application
// object, against the sandbox's gateway (the host's endpoints and keys in the package settings,
// as the device sets them).
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Assist/NSStringEX.h"
#include "Assist/ZDConfig.h"
#include "Core/ActionEngine.h"
#include "Core/AssistLayer.h"
#include "Core/LogicLayer.h"
#include "Core/UILayer.h"
#include "Core/ZDAppDelegate.h"
#include "Core/ZDContext.h"
#include "Core/ZDVedoruProjectConfiguration.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "SDK/Gateway/GatewaySandbox.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Payment/QuixLibService.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/AUISelectiveBordersLayer.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/MyCenter/ZDCollectItemViewController.h"
#include "UI/Order/VureroManager.h"
#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/Device.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "sandbox/CallRecord.h"
#include "sandbox/CashierRoad.h"
#include "sandbox/TradeStore.h"
#include "share/WXApi.h"
#include "share/WeiboSDK.h"
#include "support/CashierSettings.h"
#include "support/TestEnvironment.h"
#include "support/WaitingTrade.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

TEST(LaunchEnvironmentTest, DefaultsBeforePackageBeforeProduction) {
    const std::string original = base::Sandbox::bundle();
    const std::string package = base::appendPath(base::Sandbox::root(), "package");
    base::createDirectories(package);
    base::Json info = *base::Plist::readFile(base::appendPath(original, "Info.plist"));
    info["ZC_ENVIRONMENT"] = 2;
    ASSERT_TRUE(base::Plist::writeFile(base::appendPath(package, "Info.plist"), info));

    EXPECT_EQ(ZDAppDelegate::launchEnvironment(), 3);
    base::Sandbox::setBundle(package);
    EXPECT_EQ(ZDAppDelegate::launchEnvironment(), 2);
    base::UserDefaults::standard()->setInteger(1, "ZC_ENVIRONMENT");
    EXPECT_EQ(ZDAppDelegate::launchEnvironment(), 1);
    base::Sandbox::setBundle(original);
}

class LaunchTest : public testing::Test {
protected:
    LaunchTest() {
        sandbox.road().setClock([] { return base::Clock::now(); });
        base::AppSettings::setOverrides(
            {{"sandboxEndpoints",
              {{"wap", sandbox.endpoint()},
               {"gatewayApp", {{"appKey", test::kSandboxAppKey}, {"appSecret", test::kSandboxAppSecret}}}}}});
        // The first-run guide was seen on an earlier launch: these tests are about what follows.
        base::UserDefaults::standard()->setBool(true, UILayer::kGuideVersionKey);
        app->setDelegate(delegate);
    }
    ~LaunchTest() override {
        // The layers go while the run loop and the sandbox they talk to are still there.
        app->setDelegate(nullptr);
        delegate.reset();
        base::AppSettings::setOverrides(nullptr);
    }

    test::TestEnvironment env;
    test::GatewaySandbox sandbox;
    std::shared_ptr<base::Application> app = base::Application::shared();
    std::shared_ptr<ZDAppDelegate> delegate = std::make_shared<ZDAppDelegate>();
};

TEST_F(LaunchTest, LaunchBuildsTheShellInOrder) {
    app->applicationIconBadgeNumber = 5;
    app->scheduleLocalNotification({{"alertBody", "sale starts"}});
    ASSERT_TRUE(app->launch({{base::kApplicationLaunchOptionsRemoteNotificationKey, {{"action", "item:id=7"}}}}));

    // Configuration and context for production, the gateway on the host's sandbox.
    EXPECT_EQ(ZDConfig::integerValue("ZC_ENVIRONMENT"), 3);
    auto configuration = std::dynamic_pointer_cast<ZDVedoruProjectConfiguration>(
        ZDContext::getInstance()->getProjectConfiguration());
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->entry(), "ZDIPADTabBarController");
    EXPECT_FALSE(configuration->debug());

    // Pushes and the launch push.
    EXPECT_EQ(app->requestedRemoteNotificationTypes(), 7u);
    EXPECT_EQ(delegate->pendingAction, "item:id=7");
    EXPECT_EQ(app->applicationIconBadgeNumber, 0);
    EXPECT_TRUE(app->scheduledLocalNotifications().empty());

    // Registrations.
    EXPECT_TRUE(MyDarevCacheMgr::sharedInstance()->isRegistered());
    EXPECT_EQ(share::WXApi::registeredAppId(), base::AppSettings::value("shareKeys")["weixinAppId"]);
    EXPECT_EQ(share::WeiboSDK::registeredAppKey(), base::AppSettings::value("shareKeys")["weiboAppKey"]);
    const std::string agent = ui::WebView::defaultUserAgent() + ";K-UA=" + ZDLogicEngine::getVersionString();
    EXPECT_EQ(ui::WebView::userAgent(), agent);
    EXPECT_EQ(base::UserDefaults::standard()->stringForKey("Darev_Orignal_User_Agent"), agent);

    // Every view made from the launch on can carry borders on chosen sides.
    auto plain = ui::View::create({0, 0, 100, 40});
    AUISelectiveBorder::setSelectiveBorderFlag(*plain, AUISelectiveBordersLayer::Bottom);
    auto* borders = dynamic_cast<AUISelectiveBordersLayer*>(plain->layer().get());
    ASSERT_TRUE(borders);
    EXPECT_TRUE(borders->borderLayer());

    // The layers and the theme.
    ASSERT_TRUE(delegate->objAssistLayer);
    ASSERT_TRUE(delegate->objThemeLib);
    EXPECT_EQ(delegate->objThemeLib->imgNavBackBtnNormal, "darev_btn_nav_back_nor");
    EXPECT_EQ(delegate->objLogicLayer, LogicLayer::sharedInstance());

    // The main window shows the tabs, and the launch push's action opened on the first one.
    ASSERT_TRUE(delegate->objUILayer);
    auto ui = delegate->objUILayer;
    EXPECT_EQ(ui->window->rootViewController(), ui->mainTabCtrl);
    EXPECT_EQ(ui::Window::keyWindow(), ui->window);
    ASSERT_TRUE(ui->homeNavCtrl);
    auto detail = std::dynamic_pointer_cast<DetailController>(ui->homeNavCtrl->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), "7");
    EXPECT_EQ(ui->actionStr, "");

    // The assist layer's first beat reached the sandbox with the host's key and was answered.
    ASSERT_TRUE(env.runUntil([&] { return !sandbox.road().calls("zoze.common.getTimestamp").empty(); }));
    const auto call = sandbox.road().calls("zoze.common.getTimestamp")[0];
    EXPECT_EQ(call.params["appKey"], test::kSandboxAppKey);
    EXPECT_EQ(call.answeredCode, "SUCCESS");
}

TEST_F(LaunchTest, PushWithoutActionStillClearsTheBadge) {
    app->applicationIconBadgeNumber = 3;
    app->scheduleLocalNotification({{"alertBody", "x"}});
    app->launch({{base::kApplicationLaunchOptionsRemoteNotificationKey, {{"aps", {{"badge", 3}}}}}});
    EXPECT_EQ(app->applicationIconBadgeNumber, 0);
    EXPECT_TRUE(app->scheduledLocalNotifications().empty());
    EXPECT_FALSE(delegate->pendingAction);

    // Without a push nothing is touched.
    auto second = std::make_shared<ZDAppDelegate>();
    app->applicationIconBadgeNumber = 2;
    second->didFinishLaunching(nullptr);
    EXPECT_EQ(app->applicationIconBadgeNumber, 2);
}

// A device that cannot keep the app in the background reads the URL the app was launched with
// at once (the layers are not there yet: only a URL that needs none of them acts, here a
// payment answer); another device gets it again through openURL and reads nothing now.
TEST_F(LaunchTest, OnlyASingleTaskDeviceReadsTheLaunchURLDuringTheLaunch) {
    struct Case {
        const char* version;
        const char* machine;
        bool read;
    };
    const Case cases[] = {{"7.0.3", "Phone6,1", false}, {"3.1.3", "Phone2,1", true}, {"6.1", "iPod2,1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        base::Device::update([&](base::DeviceFacts& facts) {
            facts.systemVersion = c.version;
            facts.machine = c.machine;
        });
        int answers = 0;
        auto token = base::NotificationCenter::defaultCenter().addObserverForName(
            "_ZDVureroFailNotification_", nullptr, [&](const base::Notification&) { ++answers; });
        auto launched = std::make_shared<ZDAppDelegate>();
        launched->didFinishLaunching({{base::kApplicationLaunchOptionsURLKey, "darev://vaultor?%7B%7D"},
                                      {base::kApplicationLaunchOptionsSourceApplicationKey, "com.nubila.vurero"}});
        EXPECT_EQ(answers, c.read ? 1 : 0);
        base::NotificationCenter::defaultCenter().removeObserver(token);
    }
    base::Device::resetForTesting();
}

TEST_F(LaunchTest, LifeCycleReachesTheSubsystems) {
    ASSERT_TRUE(app->launch());
    auto bridge = delegate->objLogicLayer->pnLogic;
    ASSERT_TRUE(bridge);
    int disconnects = 0, autoLogins = 0;
    bridge->disconnectFromServer = [&] { ++disconnects; };
    bridge->loginToServer = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                                PZPasswordType) { ++autoLogins; };
    bridge->pzHasLogined = 2;  // the messenger is connected: resigning drops the connection

    // A page opened for an outside app, and a WeChat page with a modal over it, in the tabs.
    auto home = ui::ViewController::create();
    auto navigation = ui::NavigationController::create();
    navigation->initWithRootViewController(home);
    auto outside = ui::ViewController::create();
    navigation->pushViewController(outside, false);
    auto tabs = ui::TabBarController::create();
    tabs->setViewControllers({navigation});
    auto window = ui::Window::create();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    auto schemes = OpenSchemeServices::sharedInstance();
    schemes->setAppScheme("partnerapp");
    schemes->setOpenedController(outside);
    auto modal = ui::ViewController::create();
    navigation->presentViewController(modal, false);
    delegate->ssocCall = true;

    int backNotices = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        ZDAppDidEnterBackNotification, nullptr, [&](const base::Notification& n) {
            EXPECT_EQ(n.object.get(), delegate.get());
            ++backNotices;
        });
    app->applicationIconBadgeNumber = 4;
    app->enterBackground();
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(backNotices, 1);
    EXPECT_FALSE(schemes->appScheme());
    EXPECT_FALSE(schemes->openedController());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_FALSE(delegate->ssocCall);

    app->becomeActive();
    EXPECT_EQ(app->applicationIconBadgeNumber, 0);
    EXPECT_EQ(autoLogins, 0);  // nobody is logged in

    app->terminate();
    EXPECT_FALSE(MyDarevCacheMgr::sharedInstance()->isRegistered());
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(LaunchTest, OutsideURLsReachTheirHandlers) {
    ASSERT_TRUE(app->launch());
    auto& center = base::NotificationCenter::defaultCenter();
    std::vector<std::string> notices;
    std::vector<base::NotificationCenter::Token> tokens;
    for (const char* name : {_ZDVureroSuccessNotification_, _ZDVureroFailNotification_,
                             "_ZDWillOpenSchemeNotification_", "_ZDOpenSchemeSuccessNotification_"})
        tokens.push_back(center.addObserverForName(name, nullptr, [&](const base::Notification& n) {
            notices.push_back(n.name);
        }));

    // Payment answers from the payment app: nothing unsigned counts as paid, whatever its
    // status says.
    for (const std::string answer : {R"({"memo":{"ResultStatus":"9000","memo":"","result":"x"}})",
                                     R"({"memo":{"ResultStatus":9000}})", R"({"memo":{"ResultStatus":"6001"}})",
                                     "not json"}) {
        SCOPED_TRACE(answer);
        notices.clear();
        EXPECT_TRUE(delegate->openURL("darev://vaultor?" + NSStringEX::escapedURLString(answer), "com.nubila.vurero",
                                      nullptr));
        EXPECT_EQ(notices, std::vector<std::string>{_ZDVureroFailNotification_});
    }
    // The same answer from any other app is not read at all.
    const std::string paid = NSStringEX::escapedURLString(R"({"memo":{"ResultStatus":9000}})");
    for (const char* source : {"", "com.other.app", "device.page", "com.nubila.vurero.fake"}) {
        SCOPED_TRACE(source);
        notices.clear();
        EXPECT_TRUE(delegate->openURL("darev://vaultor?" + paid, source, nullptr));
        EXPECT_TRUE(notices.empty());
    }
    notices.clear();
    EXPECT_TRUE(delegate->openURL("darev://vaultor?" + paid, "com.nubila.vaultor", nullptr));
    EXPECT_EQ(notices, std::vector<std::string>{_ZDVureroFailNotification_});

    // WeChat shows a message this app sent: its item opens.
    auto ui = delegate->objUILayer;
    ASSERT_TRUE(ui && ui->homeNavCtrl);
    ASSERT_TRUE(delegate->openURL(share::WXApi::showMessageURL("123"), "", nullptr));
    ASSERT_TRUE(env.runUntil([&] { return std::dynamic_pointer_cast<DetailController>(ui->homeNavCtrl->topViewController()) != nullptr; }));
    EXPECT_EQ(std::dynamic_pointer_cast<DetailController>(ui->homeNavCtrl->topViewController())->itemID(), "123");

    // The microblog's answer reaches the logic layer; other schemes, and affiliate links
    // naming no page, open nothing.
    ASSERT_EQ(share::WeiboSDK::sendRequest(share::WBSendMessageToWeiboRequest{}), true);
    EXPECT_TRUE(delegate->openURL(share::WeiboSDK::responseURL(1, 0), "", nullptr));
    notices.clear();
    EXPECT_FALSE(delegate->openURL("other://zidevezazuz/?action=item:id=1", "", nullptr));
    EXPECT_FALSE(delegate->openURL("deduru://zidevezazuz/page/nosuchpage?sche=partner", "", nullptr));
    EXPECT_TRUE(notices.empty());

    // A failed push registration leaves its reason.
    delegate->didFailToRegisterForRemoteNotifications("no network");
    EXPECT_EQ(base::readTextFile(base::appendPath(base::Sandbox::library(), "tokenerr.txt")), "Error: no network");
    for (auto& token : tokens) center.removeObserver(token);
}

// Every road from outside to a page, as the shopper meets it: the page that opens (by item id)
// and the caller's scheme kept for the way back; pushes open only what the shopper tapped.
TEST_F(LaunchTest, OutsideURLsAndPushesOpenTheirPages) {
    ASSERT_TRUE(app->launch());
    auto ui = delegate->objUILayer;
    ASSERT_TRUE(ui);
    const std::string weixin = base::AppSettings::value("shareKeys")["weixinAppId"].get<std::string>();
    enum class Way { Url, PushActive, PushBackground };
    struct Case {
        const char* what;
        Way way;
        std::string input;
        std::string item;                      // the item page that opens; empty: nothing opens
        std::optional<std::string> appScheme;  // kept for the way back
    };
    const Case cases[] = {
        {"own scheme, action text", Way::Url, "darev://zidevezazuz/?action=item:id=31", "31", std::nullopt},
        {"own scheme, JSON", Way::Url, R"(darev://zidevezazuz/?{"action":"item:id=32","appScheme":"partner"})", "32",
         "partner"},
        {"own scheme, escaped JSON", Way::Url,
         "darev://zidevezazuz/?" + NSStringEX::escapedURLString(R"({"action":"item:id=33","appScheme":"partner"})"),
         "33", "partner"},
        {"own scheme, JSON without action", Way::Url, R"(darev://zidevezazuz/?{"appScheme":"partner"})", "",
         std::nullopt},
        {"WeChat's shared item", Way::Url, weixin + "://platformId=wechat?shareID=34&from=timeline", "34", "weixin"},
        {"WeChat without a share id", Way::Url, weixin + "://platformId=wechat?shareIDs=35", "", std::nullopt},
        {"WeChat share id carrying JSON", Way::Url,
         weixin + "://platformId=wechat?shareID=39%22%7D%2C%22x", R"(39"},"x)", "weixin"},
        {"affiliate link to an item", Way::Url,
         "deduru://zidevezazuz/page/item?itemId=36&sche=partner%3A%2F%2Fback&x=1", "36", "partner://back"},
        {"push while the app is in use", Way::PushActive, "item:id=37", "", std::nullopt},
        {"push the shopper tapped", Way::PushBackground, "item:id=38", "38", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSchemeServices::sharedInstance()->setAppScheme(std::nullopt);
        auto navigation = ui->currentNavigation();
        ASSERT_TRUE(navigation);
        navigation->popToRootViewControllerAnimated(false);
        env.runUntilIdle();
        if (c.way == Way::Url) {
            delegate->openURL(c.input, "com.partner.app", nullptr);
        } else {
            if (c.way == Way::PushBackground) {
                app->resignActive();
                app->enterBackground();
            }
            delegate->didReceiveRemoteNotification({{"action", c.input}});
        }
        env.runUntilIdle();
        if (c.way == Way::PushBackground) {
            app->enterForeground();
            app->becomeActive();
            env.runUntilIdle();
        }
        navigation = ui->currentNavigation();
        ASSERT_TRUE(navigation);
        auto detail = std::dynamic_pointer_cast<DetailController>(navigation->topViewController());
        if (c.item.empty()) {
            EXPECT_FALSE(detail);
            EXPECT_EQ(navigation->viewControllers().size(), 1u);
            continue;
        }
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->itemID(), c.item);
        EXPECT_EQ(OpenSchemeServices::sharedInstance()->appScheme(), c.appScheme);
        if (c.input.starts_with("deduru:")) {
            EXPECT_EQ(detail->vaziriURL(), c.input);
        }
    }
}

// While the first-run guide is up, URLs and pushes are dropped, not kept for later.
TEST_F(LaunchTest, OutsideURLsAndPushesWaitForNothingWhileTheGuideIsUp) {
    base::UserDefaults::standard()->removeObjectForKey(UILayer::kGuideVersionKey);
    ASSERT_TRUE(app->launch());
    auto ui = delegate->objUILayer;
    ASSERT_TRUE(ui);
    ASSERT_TRUE(ui->inGuideProcess());
    delegate->openURL("darev://zidevezazuz/?action=item:id=41", "com.partner.app", nullptr);
    app->resignActive();
    app->enterBackground();
    delegate->didReceiveRemoteNotification({{"action", "item:id=42"}});
    app->enterForeground();
    app->becomeActive();
    env.runUntilIdle();
    EXPECT_FALSE(delegate->pendingAction);
    EXPECT_EQ(ui->actionStr, "");
    EXPECT_FALSE(OpenSchemeServices::sharedInstance()->appScheme());
    if (ui->homeNavCtrl) {
        EXPECT_EQ(ui->homeNavCtrl->viewControllers().size(), 1u);
    }
}

TEST_F(LaunchTest, WeChatAsksForContentAndTheLikedItemsOpenAfterTheLogin) {
    ASSERT_TRUE(app->launch());
    auto ui = delegate->objUILayer;
    ASSERT_TRUE(ui && ui->homeNavCtrl);
    ASSERT_FALSE(ZAPI::isLoggedIn());
    ASSERT_TRUE(delegate->openURL(share::WXApi::getMessageURL(), "", nullptr));
    env.runUntilIdle();
    EXPECT_TRUE(delegate->ssocCall);

    // The page waits behind the login screen.
    auto navigation = ui->currentNavigation();
    ASSERT_TRUE(navigation);
    auto wrapper = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(wrapper);
    auto login = std::dynamic_pointer_cast<MyDarevLoginViewController>(wrapper->topViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    ZAPI::writeLoginData({{"ecode", "e"}, {"sid", "s"}, {"userId", "1001"}, {"nick", "buyer"}});
    ActionEngine::sharedInstance()->myDarevLoginViewControllerLoginSuccess(*login);
    env.runUntilIdle();
    auto liked = std::dynamic_pointer_cast<ZDCollectItemViewController>(navigation->topViewController());
    ASSERT_TRUE(liked);
    EXPECT_EQ(liked->entryType, 1);
    EXPECT_TRUE(liked->hidesBottomBarWhenPushed);
}

// The payment app's signed answer for the order the app handed it is a payment at once: the
// shell posts the success without asking any server how the payment went. One signed by the
// payment service for another order, replayed, is a failure.
TEST_F(LaunchTest, ThePaymentAppsSignedAnswerIsTheOrdersOutcome) {
    auto* cashier = dynamic_cast<sandbox::CashierRoad*>(sandbox.server().road("cashier"));
    ASSERT_NE(cashier, nullptr);
    auto store = sandbox::TradeStore::shared(base::appendPath(sandbox.server().dataFolder(), "gateway"));
    const auto first = test::makeWaitingTrade(*store, "shopper");
    const auto second = test::makeWaitingTrade(*store, "shopper");
    ASSERT_TRUE(first.made() && second.made());
    base::Json settings = base::AppSettings::value("sandboxEndpoints");
    base::Json payment = test::cashierPaymentSettings(sandbox.server().baseURL(), sandbox::CashierRoad::kGatewayPath,
                                                      cashier->publicKeyPem());
    payment["appIdentifiers"] = base::Json::array({"com.nubila.vurero"});
    base::AppSettings::setOverrides(
        {{"sandboxEndpoints", settings},
         {"payment", payment}});
    ASSERT_TRUE(app->launch());
    app->setInstalledSchemes({"http", "https", "vurero"});
    auto& center = base::NotificationCenter::defaultCenter();
    std::vector<std::string> notices;
    std::vector<base::NotificationCenter::Token> tokens;
    for (const char* name : {_ZDVureroSuccessNotification_, _ZDVureroFailNotification_})
        tokens.push_back(center.addObserverForName(name, nullptr, [&](const base::Notification& n) {
            notices.push_back(n.name);
        }));
    // The order goes to the payment app, as an order screen hands it over.
    const std::string order = VureroManager::orderText({first.vureroOrderId}, std::nullopt);
    QuixLibService::payOrder(order, "darev", [](const std::string&) {}, std::weak_ptr<void>());
    ASSERT_TRUE(env.runUntil([&] {
        const auto& opened = app->openedURLs();
        return !opened.empty() && opened.back().rfind("vurero://", 0) == 0;
    }));
    const auto answerURL = [](const std::string& signedContent) {
        const base::Json answer = {{"memo", {{"ResultStatus", "9000"}, {"memo", ""}, {"result", signedContent}}}};
        return "darev://vaultor?" + NSStringEX::escapedURLString(base::dumpJson(answer));
    };

    // Signed for another order (paid earlier, say): not this payment's.
    const auto foreign = cashier->payForApp(VureroManager::orderText({second.vureroOrderId}, std::nullopt));
    ASSERT_TRUE(foreign);
    EXPECT_TRUE(delegate->openURL(answerURL(*foreign), "com.nubila.vurero", nullptr));
    EXPECT_EQ(notices, std::vector<std::string>{_ZDVureroFailNotification_});

    notices.clear();
    const auto paid = cashier->payForApp(order);
    ASSERT_TRUE(paid);
    const uint64_t callsBefore = sandbox.server().callRecord().count();
    EXPECT_TRUE(delegate->openURL(answerURL(*paid), "com.nubila.vurero", nullptr));
    EXPECT_EQ(notices, std::vector<std::string>{_ZDVureroSuccessNotification_});
    env.runUntilIdle();
    // No server was asked how the payment went (neither the orders nor the cashier).
    for (const auto& call : sandbox.server().callRecord().calls()) {
        if (call.sequence > callsBefore) {
            EXPECT_TRUE(call.road != "openplatform" && call.road != "cashier" && call.api.find("trade") == std::string::npos)
                << call.road << " " << call.api;
        }
    }
    for (auto& token : tokens) center.removeObserver(token);
}

TEST(MyDarevCacheMgrTest, LogoutDropsTheCachesAndPaymentsRefreshTheOrders) {
    auto caches = MyDarevCacheMgr::sharedInstance();
    const std::string file = base::appendPath(base::Sandbox::documents(), "CollectItems.data");
    ASSERT_TRUE(base::writeFileAtomically(file, std::string_view("x")));
    caches->registerNotifications();
    auto& center = base::NotificationCenter::defaultCenter();
    center.postNotificationName(_ZDVureroFailNotification_);
    EXPECT_TRUE(caches->refreshWaitpayOrder);
    center.postNotificationName("KV_NOTIFICATION_USER_LOGGED_OUT");
    EXPECT_FALSE(base::fileExists(file));
    caches->unregisterNotifications();
    caches->refreshWaitpayOrder = false;
    center.postNotificationName(_ZDVureroSuccessNotification_);
    EXPECT_FALSE(caches->refreshWaitpayOrder);
}

}  // namespace
