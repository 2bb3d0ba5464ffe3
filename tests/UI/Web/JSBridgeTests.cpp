// The in-app web page's app bridge against the sandbox over real HTTP: a page the app server
// signed calls the app through its links and script navigations and gets its replies as
// script; a plain page, a frame or a page navigated to afterwards cannot; server replies go
// to their own call; the login hands over the session; and a share of an item reaches the
// microblog with a mention and its picture.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/NSStringEX.h"
#include "Assist/ZDConfig.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Gateway/ZOZEGetUserInfoRequestEX.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "UI/Microblog/MicroblogSandbox.h"
#include "UI/Microblog/ZDWeiBoFriendController.h"
#include "UI/Microblog/ZDWeiBoShareController.h"
#include "UI/MyCenter/ZDSettingManager.h"
#include "UI/Web/ZDJSBridge.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Regex.h"
#include "base/RunLoop.h"
#include "base/SystemSound.h"
#include "base/TextEncoding.h"
#include "sandbox/Catalogue.h"
#include "sandbox/OpenPlatformRoad.h"
#include "share/WXApi.h"
#include "share/WeiboSDK.h"
#include "support/LoginShoppers.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/PhotoAlbum.h"
#include "ui/ProgressHUD.h"
#include "ui/TextField.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

using sandbox::AppServerRoad;

// --- reading calls and writing replies ---------------------------------------------------------

TEST(JSBridgeServiceTest, CallsAreReadFromFourPartQueries) {
    struct Case {
        std::string url;
        int32_t command;
        base::Json params;
        std::string success, fail;
    };
    const std::string args = base::percentEncode(R"(["a:b",2,{"k":"v"}])");
    const Case cases[] = {
        {"http://h/p?Lottery.draw:" + args + ":ok:ko", 1, base::Json::parse(R"(["a:b",2,{"k":"v"}])"), "ok", "ko"},
        {"darev://x/?KVSPage.ctrlClicked:%5B%5D:s:f", 18, base::Json::array(), "s", "f"},
        // Unknown names keep their functions (they get the fail reply).
        {"http://h/?Lottery.Draw:%5B%5D:s:f", 0, base::Json::array(), "s", "f"},
        // A ":" left unescaped in the arguments: five parts, not a call.
        {"http://h/?Share.share:[\"a:b\"]:s:f", 0, base::Json::array(), "", ""},
        {"http://h/?Share.share:%5B%5D:s", 0, base::Json::array(), "", ""},
        {"http://h:80/Share.share:%5B%5D:s:f", 0, base::Json::array(), "", ""},
        // Arguments that are not a JSON array count as none.
        {"http://h/?Window.setTitle:%7B%7D:s:f", 12, base::Json::array(), "s", "f"},
    };
    for (const auto& c : cases) {
        auto call = ZDJSBridgeService::parseRequest(c.url);
        ASSERT_TRUE(call) << c.url;
        EXPECT_EQ(call->publicCMD, c.command) << c.url;
        EXPECT_EQ(call->params, c.params) << c.url;
        EXPECT_EQ(call->success, c.success) << c.url;
        EXPECT_EQ(call->fail, c.fail) << c.url;
    }
    ZDJSBridge call;
    call.params = base::Json::parse(
        R"(["12ab", null, true, "{\"a\":1}", 3.9, 1e300, -1e300, 18446744073709551615, -9.2e18, "99999999999999999999"])");
    EXPECT_EQ(call.integerArgument(0), 12);
    EXPECT_FALSE(call.argument(1));
    EXPECT_FALSE(call.argument(10));
    EXPECT_TRUE(call.isTrue(2));
    EXPECT_EQ(call.dictionaryArgument(3), (base::Json{{"a", 1}}));
    EXPECT_FALSE(call.dictionaryArgument(0));
    EXPECT_EQ(call.integerArgument(4), 3);
    // Numbers beyond 64 bits are no integer value; a text's digits past it read as none.
    EXPECT_FALSE(call.integerArgument(5));
    EXPECT_FALSE(call.integerArgument(6));
    EXPECT_FALSE(call.integerArgument(7));
    EXPECT_EQ(call.integerArgument(8), int64_t{-9200000000000000000});
    EXPECT_EQ(call.integerArgument(9), 0);
}

TEST(JSBridgeServiceTest, RepliesCallOnlyPlainFunctionNames) {
    EXPECT_EQ(ZDJSBridgeService::replyScript("page.cb_1$", std::string("{}")), "page.cb_1$({});");
    EXPECT_EQ(ZDJSBridgeService::replyScript("_f", std::nullopt), "_f();");
    for (const char* name : {"", "1f", "f()", "alert(1);f", "f;", "a b", "f\n", "a[0]"})
        EXPECT_FALSE(ZDJSBridgeService::replyScript(name, std::string("{}"))) << name;
    // The line and paragraph separators do not end the script line.
    EXPECT_EQ(ZDJSBridgeService::jsonText(base::Json("a\xE2\x80\xA8" "b\xE2\x80\xA9")), R"("a\u2028b\u2029")");
}

// --- the page against the sandbox ---------------------------------------------------------------

class JSBridgeTest : public testing::Test {
protected:
    JSBridgeTest() {
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
        setUpLoginShoppers(sandbox, messenger);
        openPlatform = dynamic_cast<sandbox::OpenPlatformRoad*>(sandbox.server().road("openplatform"));
        if (auto* open = openPlatform) {
            open->registerApp(test::kSandboxAppKey, test::kSandboxAppSecret);
            open->setClock([] { return base::Clock::now(); });
            VADODConfiguration::shareInstance()->setZapiAPIURL(sandbox.server().baseURL() +
                                                               sandbox::OpenPlatformRoad::kEndpointPath);
        }
    }

    std::string pageURL() {
        return sandbox.server().baseURL() + AppServerRoad::kPagePath + "itemShare?itemId=" + std::to_string(item.id);
    }
    // Pushes the page and runs until it shows the item (wrap in ASSERT_NO_FATAL_FAILURE).
    void open(bool secured) {
        page = secured ? ZDWebViewController::initWithSecurityUrl(pageURL(), false)
                       : ZDWebViewController::initWithURL(pageURL());
        navigation->pushViewController(page, false);
        ASSERT_TRUE(env.runUntil([&] { return shows("分享宝贝"); }));
        env.runUntilIdle();
        web()->clearEvaluatedScripts();
    }
    std::shared_ptr<ui::WebView> web() { return page->webView(); }
    bool shows(const std::string& title) {
        return web() && web()->page() && !web()->isLoading() && web()->pageTitle() == title;
    }
    // The page's script navigates to a call of the bridge, as a page script does.
    void call(const std::string& api, const base::Json& args, const std::string& success = "ok",
              const std::string& fail = "ko") {
        web()->navigateFromPage("?" + api + ":" + base::percentEncode(base::dumpJson(args)) + ":" + success + ":" + fail);
        env.runUntilIdle();
    }
    // The scripts the app ran in the page, the page's own title reads aside.
    std::vector<std::string> replies() {
        std::vector<std::string> scripts;
        for (const auto& script : web()->evaluatedScripts())
            if (script != "document.title") scripts.push_back(script);
        return scripts;
    }
    bool waitForReplies(size_t count) {
        return env.runUntil([&] { return replies().size() >= count; });
    }
    // The JSON argument of a reply "name(<json>);".
    static base::Json argumentOf(const std::string& script) {
        const size_t open = script.find('(');
        return base::parseJson(script.substr(open + 1, script.size() - open - 3)).value_or(nullptr);
    }
    // The pages the web view fetched (the app's own API calls at start-up aside).
    size_t pageFetches() {
        const auto calls = sandbox.appRoad().calls();
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return !c.page.empty(); }));
    }
    void logInMarketplace() {
        auto session = sandbox.road().createSession(test::kShopper);
        auto account = VADODAccountInfo::shareInstance();
        account->setNick(test::kShopper);
        account->setSid(session.sid);
        account->setEcode(session.ecode);
    }
    std::shared_ptr<ui::ViewController> top() { return navigation->topViewController(); }

    test::TestEnvironment env;
    test::MicroblogSandbox sandbox;
    std::vector<std::vector<std::string>> messenger;
    const sandbox::CatalogueItem& item = sandbox::Catalogue::shared().items.front();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDViewController> root = ZDViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(root);
    std::shared_ptr<ZDWebViewController> page;
    sandbox::OpenPlatformRoad* openPlatform = nullptr;
};

TEST_F(JSBridgeTest, OnlyTheApprovedDocumentCallsTheAppFromItsMainFrame) {
    // A plain page: the share link is loaded like any other link, and nothing is replied.
    ASSERT_NO_FATAL_FAILURE(open(false));
    EXPECT_FALSE(page->canCallJS());
    size_t fetched = pageFetches();
    ASSERT_TRUE(web()->clickLink("分享到腾讯微博"));
    ASSERT_TRUE(env.runUntil([&] { return shows("宝贝不存在"); }));
    EXPECT_EQ(pageFetches(), fetched + 1);
    EXPECT_TRUE(replies().empty());
    EXPECT_FALSE(page->jsBridge());
    navigation->popViewControllerAnimated(false);

    // The signed page: a call is served instead of loaded.
    ASSERT_NO_FATAL_FAILURE(open(true));
    EXPECT_TRUE(page->canCallJS());
    fetched = pageFetches();
    call("Application.getVersion", base::Json::array());
    ASSERT_TRUE(waitForReplies(1));
    ASSERT_EQ(replies().size(), 1u);
    EXPECT_EQ(replies()[0].rfind("ok(", 0), 0u);
    const base::Json version = argumentOf(replies()[0]);
    EXPECT_EQ(version["platform"], "vEdoru");
    EXPECT_EQ(version["version"], base::Bundle::shortVersion());
    EXPECT_EQ(version["string"], ZDLogicEngine::getVersionString());
    EXPECT_EQ(version["string"].get<std::string>().substr(version["string"].get<std::string>().rfind('_')), "_201200");
    EXPECT_EQ(pageFetches(), fetched);
    EXPECT_TRUE(shows("分享宝贝"));

    // A function name that is not plain gets no script; a frame of the page cannot call.
    web()->clearEvaluatedScripts();
    call("Application.getVersion", base::Json::array(), "alert(document.cookie)", "ko");
    web()->loadFrameFromPage("?Application.getVersion:%5B%5D:ok:ko");
    env.runUntilIdle();
    EXPECT_TRUE(replies().empty());
    EXPECT_TRUE(page->canCallJS());

    // An unescaped ":" makes no call: the address is loaded, and what the main frame loads
    // next is not the approved document any more.
    web()->clickLink("?Window.setTitle:[\"a:b\"]:ok:ko");
    web()->navigateFromPage("?Window.setTitle:[\"a:b\"]:ok:ko");
    ASSERT_TRUE(env.runUntil([&] { return shows("宝贝不存在"); }));
    EXPECT_FALSE(page->canCallJS());
    EXPECT_TRUE(replies().empty());
    call("Application.getVersion", base::Json::array());
    EXPECT_TRUE(replies().empty());
}

TEST_F(JSBridgeTest, UnknownCallsGetTheFailReplyAndLoad) {
    ASSERT_NO_FATAL_FAILURE(open(true));
    const size_t fetched = pageFetches();
    call("Lottery.drawAll", base::Json::array({1}));
    ASSERT_TRUE(waitForReplies(1));
    EXPECT_EQ(replies(), std::vector<std::string>{R"(ko({ret:{retCod:-1,retMsg:"Unimplemented method"},data:""});)"});
    ASSERT_TRUE(env.runUntil([&] { return shows("宝贝不存在"); }));
    EXPECT_EQ(pageFetches(), fetched + 1);
    EXPECT_FALSE(page->canCallJS());
}

TEST_F(JSBridgeTest, ServerRepliesGoToTheirOwnCall) {
    ASSERT_NO_FATAL_FAILURE(open(true));
    call("Lottery.draw", {"L1", 1000, "Mozilla%2F5.0"}, "first", "firstFailed");
    call("Lottery.draw", {"L2", 2000, ""}, "second", "secondFailed");
    ASSERT_TRUE(waitForReplies(2));
    std::vector<std::string> names;
    for (const auto& reply : replies()) {
        const std::string name = reply.substr(0, reply.find('('));
        names.push_back(name);
        const base::Json answer = argumentOf(reply);
        EXPECT_EQ(answer["ret"]["retCod"], 0);
        EXPECT_EQ(answer["data"]["lotteryId"], name == "first" ? "L1" : "L2");
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));
    auto draws = sandbox.appRoad().calls("lottery.draw");
    ASSERT_EQ(draws.size(), 2u);
    // The two draws travel side by side; either may arrive first.
    for (auto& draw : draws)
        EXPECT_EQ(draw.fields["ua"], draw.data["lotteryId"] == "L1" ? "Mozilla/5.0" : "") << draw.data;

    // A refusal reaches the fail function as the server's document; a trace is code 200001.
    web()->clearEvaluatedScripts();
    sandbox.appRoad().script("stats.trace", {.body = AppServerRoad::replyBody(-7, "统计关闭")});
    call("Stats.trace", {"click", "banner-1"});
    ASSERT_TRUE(waitForReplies(1));
    EXPECT_EQ(replies()[0].rfind("ko(", 0), 0u);
    EXPECT_EQ(argumentOf(replies()[0]), base::Json::parse(AppServerRoad::replyBody(-7, "统计关闭")));
    auto traces = sandbox.appRoad().calls("stats.trace");
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].fields["api"], "stats.trace");
    web()->clearEvaluatedScripts();
    call("Stats.trace", {"click", "banner-1"});
    ASSERT_TRUE(waitForReplies(1));
    EXPECT_EQ(replies()[0].rfind("ok(", 0), 0u);
    traces = sandbox.appRoad().calls("stats.trace");
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[1].data, (base::Json{{"actionCode", 200001}, {"action", "click"}, {"target", "banner-1"}}));

    // An activity's page passes on as the server sent it; the id may come as text.
    web()->clearEvaluatedScripts();
    const int64_t activity = sandbox::Catalogue::shared().activities.front().id;
    call("Banner.getBannerDetail", {std::to_string(activity)});
    ASSERT_TRUE(waitForReplies(1));
    EXPECT_EQ(replies()[0].rfind("ok(", 0), 0u);
    EXPECT_EQ(argumentOf(replies()[0])["ret"]["retCod"], 0);
    ASSERT_EQ(sandbox.appRoad().calls("banner.getBannerItem").size(), 1u);
    EXPECT_EQ(sandbox.appRoad().calls("banner.getBannerItem")[0].data["id"], activity);

    // A server out of reach: the fail function without an argument.
    web()->clearEvaluatedScripts();
    ZDConfig::setValue("ZC_URL_DAREV_SERVER", "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/as/rest/api.do");
    call("Stats.trace", {"click"});
    ASSERT_TRUE(waitForReplies(1));
    EXPECT_EQ(replies()[0], "ko();");
}

TEST_F(JSBridgeTest, LoginHandsTheSessionToThePageAfterTheShopperLogsIn) {
    ASSERT_NO_FATAL_FAILURE(open(true));
    ZDUserInfoMgr::saveLastLoginUserName(test::kShopper);
    call("Application.login", {true});
    ASSERT_TRUE(waitForReplies(1));
    EXPECT_EQ(replies()[0], R"(ok({"sid":""});)");
    EXPECT_FALSE(page->jsPortableLogin());
    env.fastForwardBy(ZDWebViewController::kBridgeLoginDelay);
    ASSERT_TRUE(page->jsPortableLogin());
    EXPECT_TRUE(page->jsPortableLogin()->isShow);
    env.fastForwardBy(0.5);
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(ui::Keyboard::typeText(test::kPassword));
    ASSERT_TRUE(alert->tapButtonAtIndex(1));
    ASSERT_TRUE(waitForReplies(2));
    ASSERT_TRUE(ZAPI::isLoggedIn());
    // The page hears that the login went through; no page is given the session id.
    EXPECT_FALSE(ZAPI::wapSID().empty());
    EXPECT_EQ(replies()[1], R"(ok({"sid":""});)");

    // Logged in: the login is checked with the gateway first.
    web()->clearEvaluatedScripts();
    call("Application.login", base::Json::array());
    ASSERT_TRUE(waitForReplies(1));
    EXPECT_EQ(replies()[0], R"(ok({"sid":""});)");
    EXPECT_EQ(sandbox.road().calls(ZOZEGetUserInfoRequestEX::kApiName).size(), 1u);
    for (const auto& script : web()->evaluatedScripts())
        EXPECT_EQ(script.find(ZAPI::wapSID()), std::string::npos) << script;
}

TEST_F(JSBridgeTest, LoginAnswersReachOnlyTheDocumentThatStillHoldsTheGrant) {
    // The login check is under way when the page moves on to another document.
    ASSERT_NO_FATAL_FAILURE(open(true));
    logInMarketplace();
    sandbox::GatewayRoad::Reply slow;
    slow.body = R"({"ret":["SUCCESS::调用成功"],"data":{}})";
    slow.delaySeconds = 0.3;
    sandbox.road().script(ZOZEGetUserInfoRequestEX::kApiName, slow);
    call("Application.login", base::Json::array());
    web()->navigateFromPage(pageURL());
    ASSERT_TRUE(env.runUntil([&] { return !web()->isLoading() && web()->page() && page->jsBridge(); }));
    ASSERT_TRUE(env.runUntil([&] { return ZapiRequestQueue::sharedQueue()->requests().empty(); }));
    env.runUntilIdle();
    EXPECT_EQ(sandbox.road().calls(ZOZEGetUserInfoRequestEX::kApiName).size(), 1u);
    EXPECT_TRUE(replies().empty());
    navigation->popViewControllerAnimated(false);

    // The login box is up when the shown document loses the grant (its reload was stopped).
    VADODAccountInfo::shareInstance()->clearAccountInfo();
    ASSERT_NO_FATAL_FAILURE(open(true));
    ZDUserInfoMgr::saveLastLoginUserName(test::kShopper);
    call("Application.login", {true});
    ASSERT_TRUE(waitForReplies(1));
    env.fastForwardBy(ZDWebViewController::kBridgeLoginDelay + 0.5);
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    page->refreshDidTriggerRefresh(*page->refreshView());
    ASSERT_TRUE(env.runUntil([&] { return web()->isLoading(); }));
    page->actionItemCancel();
    ASSERT_FALSE(page->canCallJS());
    ASSERT_TRUE(ui::Keyboard::typeText(test::kPassword));
    ASSERT_TRUE(alert->tapButtonAtIndex(1));
    ASSERT_TRUE(env.runUntil([] { return ZAPI::isLoggedIn(); }));
    env.runUntilIdle();
    EXPECT_EQ(replies(), std::vector<std::string>{R"(ok({"sid":""});)"});
}

TEST_F(JSBridgeTest, CancelledLoginFailsWithAnEmptySession) {
    ASSERT_NO_FATAL_FAILURE(open(true));
    call("Application.login", {true}, "in", "out");
    env.fastForwardBy(ZDWebViewController::kBridgeLoginDelay + 0.5);
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(alert->tapButtonAtIndex(0));
    ASSERT_TRUE(waitForReplies(2));
    EXPECT_EQ(replies(), (std::vector<std::string>{R"(in({"sid":""});)", R"(out({"sid":""});)"}));
    // Without the argument no box is raised.
    web()->clearEvaluatedScripts();
    call("Application.login", {false});
    env.fastForwardBy(1);
    EXPECT_EQ(replies(), std::vector<std::string>{R"(ok({"sid":""});)"});
    EXPECT_FALSE(ui::AlertView::visibleAlert());
}

TEST_F(JSBridgeTest, PageCommandsActOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(open(true));
    call("Window.setTitle", {"活动"});
    EXPECT_EQ(page->title(), "活动");
    call("Notification.vibrate", base::Json::array());
    EXPECT_EQ(base::playedSystemSounds(), std::vector<uint32_t>{base::kSystemSoundIDVibrate});
    call("Window.showProgress", base::Json::array());
    EXPECT_TRUE(ZDTipsManager::sharedManager()->isLoading);
    call("Window.hideProgress", base::Json::array());
    EXPECT_FALSE(ZDTipsManager::sharedManager()->isLoading);

    // Screenshots go to the album; the reply names the file.
    call("Page.screenShot", {""});
    call("Page.screenShot", {"券"});
    ASSERT_TRUE(waitForReplies(2));
    EXPECT_TRUE(base::Regex(R"(ok\(\{ret:\{retCod:0,retMsg:"成功"\},data:\{path:"照片/相机交卷/giftScreenShot--?\d+\.png"\}\}\);)")
                    .matches(replies()[0]))
        << replies()[0];
    EXPECT_EQ(replies()[1], R"(ok({ret:{retCod:0,retMsg:"成功"},data:{path:"照片/相机交卷/券.png"}});)");
    ASSERT_TRUE(env.runUntil([] { return ui::PhotoAlbum::savedImages().size() == 2; }));
    ASSERT_TRUE(ui::PhotoAlbum::savedImages()[0]);
    EXPECT_GT(ui::PhotoAlbum::savedImages()[0]->size().width, 0);

    // The tracking record: set from a JSON text, read back; anything else is refused.
    web()->clearEvaluatedScripts();
    call("Page.setStatisticData", {R"({"list_type":"h5","action":"kpv"})"});
    call("Page.getStatisticData", base::Json::array());
    call("Page.setStatisticData", {42});
    ASSERT_TRUE(waitForReplies(3));
    EXPECT_EQ(replies()[0], R"(ok({ret:{retCod:-1,retMsg:""},data:"set done"});)");
    const base::Json record = argumentOf(replies()[1]);
    EXPECT_EQ(record["list_type"], "h5");
    EXPECT_EQ(record["action"], "kpv");
    EXPECT_EQ(replies()[2], R"(ko({ret:{retCod:-1,retMsg:""},data:"set done"});)");

    // An action string opens its screen on the page's navigation stack.
    call("Logic.triggerAction", {"search:keyword=hat"});
    env.fastForwardBy(1);
    EXPECT_NE(top(), page);
    EXPECT_EQ(top()->className(), "ItemListController");
}

TEST_F(JSBridgeTest, UpdateAsksFirstAndOpensTheStorePageOnlyWhenChosen) {
    ASSERT_NO_FATAL_FAILURE(open(true));
    auto& loop = base::RunLoop::main();
    loop.setAutoAdvance(true);
    for (int button : {0, 1}) {
        // The question blocks the call; it is answered from inside its own loop.
        base::TaskId watchdog = loop.postDelayed(600, [] {
            if (auto alert = ui::AlertView::visibleAlert()) {
                ADD_FAILURE() << "unanswered question";
                alert->dismissWithClickedButtonIndex(0, false);
            }
        });
        std::string shown;
        loop.postDelayed(1, [&shown, button] {
            auto alert = ui::AlertView::visibleAlert();
            ASSERT_TRUE(alert);
            shown = alert->message();
            ASSERT_TRUE(alert->tapButtonAtIndex(button));
        });
        call("Application.update", base::Json::array());
        loop.cancel(watchdog);
        EXPECT_EQ(shown, base::Bundle::localizedString("Application.update_title"));
        env.fastForwardBy(1);
    }
    loop.setAutoAdvance(false);
    EXPECT_EQ(base::Application::shared()->openedURLs(),
              std::vector<std::string>{"https://store.apps.example/app/darev"});
    EXPECT_TRUE(replies().empty());
}

TEST_F(JSBridgeTest, ShareToWeixinNeedsItsAppAndSendsTheTrackedTarget) {
    ASSERT_NO_FATAL_FAILURE(open(true));
    const std::string picture = sandbox.server().baseURL() + item.picture;
    call("Share.share", {"好物", picture, 0, "http://item.darev.example/item.htm?id=1"});
    ASSERT_TRUE(env.runUntil([] { return ui::AlertView::visibleAlert() != nullptr; }));
    EXPECT_EQ(ui::AlertView::visibleAlert()->title(), base::Bundle::localizedString("Weixin_Uninstalled"));
    EXPECT_TRUE(share::WXApi::sentRequests().empty());
    ui::AlertView::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    env.fastForwardBy(1);

    base::Application::shared()->setInstalledSchemes({"weixin"});
    ASSERT_TRUE(share::WXApi::registerApp("wx-test"));
    page->shareWithType(0);
    ASSERT_EQ(share::WXApi::sentRequests().size(), 1u);
    const auto& message = share::WXApi::sentRequests()[0].message;
    EXPECT_EQ(message.description, "好物");
    EXPECT_EQ(message.mediaObject.kind, share::WXMediaObject::Kind::WebPage);
    EXPECT_EQ(message.mediaObject.url.rfind("http://item.darev.example/item.htm?id=1&ut_sk=", 0), 0u)
        << message.mediaObject.url;
    EXPECT_FALSE(ui::AlertView::visibleAlert());
}

TEST_F(JSBridgeTest, ItemSearchAnswersTheCatalogueRows) {
    ASSERT_NO_FATAL_FAILURE(open(true));
    const std::string word = item.title.substr(0, item.title.find(' '));
    call("Search.itemSearch", {word});
    ASSERT_TRUE(waitForReplies(1));
    const std::string prefix = R"(ok({ret:{retCod:0,retMsg:"成功"},data:{"darev_search_item":)";
    ASSERT_EQ(replies()[0].rfind(prefix, 0), 0u) << replies()[0];
    const std::string rows = replies()[0].substr(prefix.size(), replies()[0].size() - prefix.size() - 4);
    auto list = base::parseJson(rows);
    ASSERT_TRUE(list && list->is_array() && !list->empty()) << rows;
    ASSERT_TRUE(openPlatform);
    auto calls = openPlatform->calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().params["q"], NSStringEX::escapedURLString(word));
}

TEST_F(JSBridgeTest, ShareToTheSecondMicroblogPostsTheItemWithAMention) {
    logInMarketplace();
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_TRUE(web()->clickLink("分享到腾讯微博"));
    // The picture arrives, and the service asks the shopper to authorise the app.
    auto wrapper = TXWeibo::shareInstance();
    ASSERT_TRUE(env.runUntil([&] {
        return wrapper->webView() && wrapper->webView()->page() && !wrapper->webView()->isLoading();
    }));
    ASSERT_TRUE(page->sharedImage());
    EXPECT_EQ(page->sharedType(), 2);
    EXPECT_TRUE(shows("分享宝贝"));
    ASSERT_TRUE(wrapper->webView()->submitForm(
        "authorise", {{"account", test::kMicroblogAccount}, {"password", test::kMicroblogPassword}}));
    ASSERT_TRUE(env.runUntil([&] { return wrapper->webView()->isHidden(); }));
    env.fastForwardBy(TXWeibo::kProfileDelay);
    ASSERT_TRUE(env.runUntil([&] { return std::dynamic_pointer_cast<ZDWeiBoShareController>(top()) != nullptr; }));
    env.fastForwardBy(1);
    auto composer = std::dynamic_pointer_cast<ZDWeiBoShareController>(top());
    ASSERT_TRUE(composer);
    EXPECT_EQ(ZDSettingManager::getTXWeiboAccount(), test::kMicroblogNick);
    const std::string text = "分享一件好宝贝：" + item.title;
    EXPECT_EQ(composer->textView->text(), text);
    EXPECT_EQ(composer->weiboType, 1);
    EXPECT_EQ(composer->sharedImage, page->sharedImage());

    // A mention of a followed account, then the post.
    composer->actionChooseFriend();
    ASSERT_TRUE(env.runUntil([&] { return std::dynamic_pointer_cast<ZDWeiBoFriendController>(top()) != nullptr; }));
    env.runUntilIdle();
    auto picker = std::dynamic_pointer_cast<ZDWeiBoFriendController>(top());
    ASSERT_TRUE(picker);
    picker->tableViewDidSelectRowAtIndexPath(*picker->tableView, ui::IndexPath{1, 0});
    env.fastForwardBy(1);
    ASSERT_EQ(top(), composer);
    EXPECT_EQ(composer->textView->text(), text + "@bob");
    composer->actionCommit();
    ASSERT_TRUE(env.runUntil([&] { return !sandbox.microblog().posts().empty(); }));
    const auto post = sandbox.microblog().posts().front();
    EXPECT_EQ(post.account, test::kMicroblogAccount);
    EXPECT_EQ(post.content, text + "@bob");
    EXPECT_FALSE(post.picturePath.empty());
    EXPECT_GT(post.pictureBytes, 0u);
}

TEST_F(JSBridgeTest, ShareWithoutTypeOffersTheFirstMicroblogAndNeedsAPicture) {
    ASSERT_NO_FATAL_FAILURE(open(true));
    call("Share.share", {"文字"});
    env.fastForwardBy(1);
    EXPECT_FALSE(page->sharedImage());
    EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());

    ZDUserInfoMgr::saveLastLoginUserName(test::kShopper);
    ASSERT_TRUE(share::WeiboSDK::registerApp("sina-test-key"));
    const std::string picture = sandbox.server().baseURL() + item.picture;
    call("Share.share", {"文字", picture});
    ASSERT_TRUE(env.runUntil([] { return !ui::ActionSheet::visibleSheets().empty(); }));
    EXPECT_EQ(page->sharedType(), -1);
    auto sheet = ui::ActionSheet::visibleSheets().front();
    ASSERT_EQ(sheet->numberOfButtons(), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->firstOtherButtonIndex()), base::Bundle::localizedString("detail_share_sina"));
    const size_t sent = share::WeiboSDK::sentRequests().size();
    ASSERT_TRUE(sheet->tapButtonAtIndex(sheet->firstOtherButtonIndex()));
    // The first microblog's share needs the marketplace login; it goes on once the shopper
    // has logged in.
    env.fastForwardBy(1);
    ASSERT_TRUE(page->jsPortableLogin());
    EXPECT_EQ(page->jsPortableLogin()->infoTag, ZDWebViewController::kBridgeShareLoginTag);
    EXPECT_EQ(share::WeiboSDK::sentRequests().size(), sent);
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(ui::Keyboard::typeText(test::kPassword));
    ASSERT_TRUE(alert->tapButtonAtIndex(1));
    ASSERT_TRUE(env.runUntil([&] { return share::WeiboSDK::sentRequests().size() > sent; }));
    ASSERT_EQ(share::WeiboSDK::sentRequests().size(), sent + 1);
    const auto* message = std::get_if<share::WBSendMessageToWeiboRequest>(&share::WeiboSDK::sentRequests().back());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->message.text, "文字");
    EXPECT_TRUE(message->message.imageObject);
}

}  // namespace
