// The logic layer: the relogin box after a failed automatic login (one at a time), the
// messenger bridge's login entry, the per-user database, the update offers and the
// supermarket list with its hints, against the sandbox's app server.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Core/BaseLogicLayer.h"
#include "Core/LogicLayer.h"
#include "Logic/Database/ZDSQLiteDatabase.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDDarevChannelResponse.h"
#include "Logic/Engine/ZDFlashPicInfoResponse.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDLogicEngine_StartApp.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Ads/Vantel.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODAutoLoginCoordinator.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Kit/ZDSinaWeiboBinding.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "sandbox/Catalogue.h"
#include "share/WeiboSDK.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/ProgressHUD.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

class LogicLayerTest : public testing::Test {
protected:
    LogicLayerTest() { window->makeKeyAndVisible(); }

    void logInAs(const std::string& nick) {
        auto account = VADODConfiguration::shareInstance()->accountInfo();
        account->setNick(nick);
        account->setSid(sandbox.road().createSession(nick).sid);
        base::NotificationCenter::defaultCenter().postNotificationName(KV_NOTIFICATION_USER_LOGGED_IN);
    }

    static void postAutoLoginFailure() {
        base::NotificationCenter::defaultCenter().postNotificationName(kVADODNetworkSDKAutoLoginIsFail);
    }

    // Runs `ask` while a tap on the visible alert's button `index` is due; answers the
    // "title|message" of the alert that was up then (none, when none was).
    std::vector<std::string> answering(int index, const std::function<void()>& ask) {
        std::vector<std::string> seen;
        auto& loop = base::RunLoop::main();
        loop.setAutoAdvance(true);
        loop.postDelayed(1, [index, &seen] {
            if (auto alert = ui::AlertView::visibleAlert()) {
                seen.push_back(alert->title() + "|" + alert->message());
                alert->tapButtonAtIndex(index);
            }
        });
        ask();
        loop.setAutoAdvance(false);
        env.fastForwardBy(1);
        return seen;
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
};

TEST_F(LogicLayerTest, FailedAutoLoginLogsOutAndRaisesOneBox) {
    auto layer = LogicLayer::sharedInstance();
    auto account = VADODConfiguration::shareInstance()->accountInfo();
    account->setSid("stale-sid");
    account->setEcode("stale-ecode");
    std::vector<std::string> notices;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        KV_NOTIFICATION_USER_LOGGED_OUT, nullptr,
        [&](const base::Notification& n) { notices.push_back(n.name); });

    postAutoLoginFailure();
    EXPECT_FALSE(ZAPI::isLoggedIn());
    EXPECT_EQ(notices.size(), 1u);
    auto tips = ZDTipsManager::sharedManager();
    EXPECT_TRUE(tips->mute);
    auto box = layer->reloginBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isShow);
    auto shown = ui::AlertView::visibleAlert();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title(), base::Bundle::localizedString("MyDarev_Login_Title"));

    postAutoLoginFailure();  // the box is up: ignored
    EXPECT_EQ(layer->reloginBox(), box);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(ui::AlertView::queuedAlertCount(), 0u);

    env.fastForwardBy(LogicLayer::kTipsMuteSeconds);
    EXPECT_FALSE(tips->mute);

    // Cancelled, the box is forgotten, and the next failure raises a new one.
    ASSERT_TRUE(shown->tapButtonAtIndex(0));
    env.fastForwardBy(0.5);
    EXPECT_EQ(layer->reloginBox(), nullptr);
    postAutoLoginFailure();
    EXPECT_NE(layer->reloginBox(), nullptr);
    EXPECT_NE(ui::AlertView::visibleAlert(), nullptr);
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(LogicLayerTest, MessengerLoginStartsOnlyWhenSwitchedOnWithBothTexts) {
    auto logic = LogicLayer::sharedInstance()->pnLogic;
    ASSERT_NE(logic, nullptr);
    std::vector<std::string> started;
    logic->loginToServer = [&](const std::string& user, const std::string& password,
                               const std::string& code, const std::string& url, PZPasswordType type) {
        started.push_back(user + "|" + password + "|" + code + "|" + url + "|" +
                          std::to_string(static_cast<int>(type)));
    };
    struct Case {
        const char* name;
        bool enabled;
        std::string user, password;
        bool starts;
    };
    const Case cases[] = {
        {"switch off", false, "alice", "pw", false},
        {"no name", true, "", "pw", false},
        {"no password", true, "alice", "", false},
        {"both", true, "alice", "pw", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        started.clear();
        logic->pzLoginUserName.clear();
        logic->pzLoginPassword.clear();
        ZDConfig::setBoolValue(ZividorLogic::kEnableSwitch, c.enabled);
        logic->zividorLoginWithName(c.user, c.password);
        if (c.starts) {
            EXPECT_EQ(started, (std::vector<std::string>{"alice|pw|||0"}));
            EXPECT_EQ(logic->pzLoginUserName, "alice");
            EXPECT_EQ(logic->pzLoginPassword, "pw");
        } else {
            EXPECT_TRUE(started.empty());
            EXPECT_TRUE(logic->pzLoginUserName.empty());
        }
    }
    // Before the messenger core is there, the texts are only remembered.
    logic->loginToServer = nullptr;
    logic->zividorLoginWithName("bob", "pw2");
    EXPECT_EQ(logic->pzLoginUserName, "bob");
}

TEST_F(LogicLayerTest, SupermarketListStartsFromDefaultsAndTakesTheServersList) {
    auto layer = LogicLayer::sharedInstance();
    // The first start stored the two regional defaults and asked the server.
    auto stored = base::KeyedArchive::unarchiveObjectsFromFile<ZDLogicModel_SuperMarket>(
        BaseLogicLayer::supermarketListPath());
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ((*stored)[0]->shopId, "725677994");
    EXPECT_EQ((*stored)[1]->name, "尊达超市华南店");

    // The sandbox's list (ids as a number and as text) replaces it and is stored.
    ASSERT_TRUE(env.runUntil([] { return BaseLogicLayer::getSupermarketList().size() == 3; }));
    EXPECT_TRUE(BaseLogicLayer::isSupermarket("1129326215"));
    EXPECT_TRUE(BaseLogicLayer::isSupermarket("2013442187"));
    EXPECT_EQ(base::jsonInt(sandbox.appRoad().calls("oss.config").back().data, "id"), 2);
    stored = base::KeyedArchive::unarchiveObjectsFromFile<ZDLogicModel_SuperMarket>(BaseLogicLayer::supermarketListPath());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 3u);

    // Replies without shops keep the list.
    for (const char* reply : {R"({"data": {"elements": []}})", R"({"data": null})", R"({})"}) {
        layer->handleUpdateSupermarketList(base::Json::parse(reply));
        EXPECT_EQ(BaseLogicLayer::getSupermarketList().size(), 3u) << reply;
    }
    layer->handleUpdateSupermarketList(
        base::Json::parse(R"({"data": {"elements": [{"tpId": "42", "shopName": "试", "steps": "1,1;"}]}})"));
    ASSERT_EQ(BaseLogicLayer::getSupermarketList().size(), 1u);
    EXPECT_EQ(BaseLogicLayer::getSupermarketShop("42")->name, "试");
}

TEST_F(LogicLayerTest, SupermarketHintsFollowTheFirstStepTheWeightFits) {
    auto layer = LogicLayer::sharedInstance();
    layer->handleUpdateSupermarketList(base::Json{
        {"data",
         {{"elements",
           {{{"tpId", 725677994}, {"shopName", "华东"}, {"steps", BaseLogicLayer::kDefaultSteps}},
            {{"tpId", 7}, {"shopName", "两档"}, {"steps", "29,1.0;59,5.0;bad;1,2,3;"}}}}}}});
    EXPECT_EQ(BaseLogicLayer::getSupermarketShop("7")->getLogisticSteps().size(), 2u);
    struct Case {
        std::string shop;
        double weight, price;
        std::string hint;
    };
    const Case cases[] = {
        {"725677994", 5, 50, "再买38.00元，总重少于10.0kg，即可免运费"},
        {"725677994", 5, 100, "您可以享受\"商品总价超过88.00元\"免运费优惠"},
        {"725677994", 600, 50, ""},
        {"725677994", 0, 50, ""},
        {"725677994", 5, 0, ""},
        {"1", 5, 50, ""},
        {"7", 2, 40, "再买19.00元，总重少于5.0kg，即可免运费"},
        {"7", 6, 40, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shop + " " + std::to_string(c.weight) + " " + std::to_string(c.price));
        EXPECT_EQ(BaseLogicLayer::getSupermarketLogisticHintForShop(c.shop, c.weight, c.price), c.hint);
        EXPECT_EQ(LogicLayer::getSupermarketLogisticHintForShop(c.shop, c.weight, c.price, true).string(), c.hint);
    }

    // The amounts are red, the rest grey.
    const auto hint = LogicLayer::getSupermarketLogisticHintForShop("7", 2, 40, true);
    auto colourAt = [&](size_t index) {
        ui::TextRange run;
        return hint.attributesAtIndex(index, &run).foregroundColor;
    };
    const auto red = ui::Color::hex(LogicLayer::kHintColor), grey = ui::Color::hex(LogicLayer::kHintTextColor);
    EXPECT_EQ(colourAt(0), grey);   // 再
    EXPECT_EQ(colourAt(2), red);    // 1
    EXPECT_EQ(colourAt(6), red);    // the last 0 of 19.00
    EXPECT_EQ(colourAt(7), grey);   // 元
    EXPECT_EQ(colourAt(13), red);   // 5 of 5.0kg
    EXPECT_EQ(colourAt(17), red);   // g
    EXPECT_EQ(colourAt(18), grey);  // ，
    const auto enjoy = LogicLayer::getSupermarketLogisticHintForShop("7", 2, 80, true);
    ui::TextRange run;
    EXPECT_EQ(enjoy.attributesAtIndex(12, &run).foregroundColor, red);  // 5 of 59.00
    EXPECT_EQ(run.location, 12u);
    EXPECT_EQ(run.length, 5u);
}

TEST_F(LogicLayerTest, UserDatabaseOpensOncePerNickUnderADigestFolder) {
    auto layer = LogicLayer::sharedInstance();
    int opened = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        LogicLayer::kUserDatabaseOpenNotification, nullptr, [&](const base::Notification& n) {
            EXPECT_EQ(n.object.get(), layer.get());
            ++opened;
        });
    layer->initUserDatabase("");
    EXPECT_EQ(opened, 0);
    layer->initUserDatabase("../alice");
    ASSERT_TRUE(layer->userDatabase());
    const std::string first = layer->userDatabase()->databasePath();
    EXPECT_EQ(first.find("alice"), std::string::npos) << first;
    EXPECT_TRUE(base::fileExists(first));
    layer->initUserDatabase("../alice");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(layer->userDatabase()->databasePath(), first);

    // A login as another shopper opens that shopper's database.
    logInAs("bob");
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(layer->lastLoginUser(), "bob");
    EXPECT_NE(layer->userDatabase()->databasePath(), first);
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(LogicLayerTest, UpdateOffersByTheAnswer) {
    auto layer = LogicLayer::sharedInstance();
    auto app = base::Application::shared();
    app->setInstalledSchemes({"https"});
    auto offer = [&](int lastest, int strict, int tap) {
        auto reply = std::make_shared<ZDAutoupdateResponse>();
        reply->publicCMDID = LogicLayer::kAutoupdateCommand;
        reply->lastest = lastest;
        reply->strict = strict;
        reply->ver = "3.2.0";
        reply->appDeclare = "新版本";
        reply->newVerUrl = "https://apps.darev.test/update";
        auto request = ZDURLRequest::create("");
        return answering(tap, [&] { layer->zdLogicEngineSuccess(*ZDLogicEngine::sharedEngine(), *request, reply); });
    };
    const std::string title = "发现新版本 3.2.0|新版本";
    { auto s = offer(1, 1, 0); EXPECT_TRUE(s.empty()) << "the newest version is offered nothing: " << (s.empty() ? "" : s[0]); }

    // Forced: every time, one button that opens the address.
    EXPECT_EQ(offer(0, 1, 0), std::vector<std::string>{title});
    EXPECT_EQ(offer(0, 1, 0), std::vector<std::string>{title});
    EXPECT_EQ(app->openedURLs().size(), 2u);

    // Optional: once a calendar day; "later" opens nothing.
    EXPECT_EQ(offer(0, 0, 0), std::vector<std::string>{title});
    EXPECT_EQ(app->openedURLs().size(), 2u);
    EXPECT_TRUE(offer(0, 0, 1).empty());
    env.fastForwardBy(24 * 3600);
    EXPECT_EQ(offer(0, 0, 1), std::vector<std::string>{title});
    ASSERT_EQ(app->openedURLs().size(), 3u);
    EXPECT_EQ(app->openedURLs().back(), "https://apps.darev.test/update");
    EXPECT_TRUE(base::UserDefaults::standard()->dateForKey(LogicLayer::kAutoupdateRemindKey));
}

}  // namespace

namespace {

// The splash picture the app server names is fetched into the URL cache and its answer kept,
// so the next launch can show it.
TEST_F(LogicLayerTest, SplashPictureIsFetchedForTheNextLaunch) {
    auto layer = LogicLayer::sharedInstance();
    layer->loadFlashPicInfo();
    const std::string url = sandbox.server().baseURL() + sandbox::Catalogue::shared().splash.picture;
    ASSERT_TRUE(env.runUntil([&] { return ZDURLCache::sharedCache()->imageWithUrl(url) != nullptr; }));
    auto stored = ZDFlashPicInfoResponse::buildResponse(
        base::readTextFile(ZDLogicEngine_StartApp::storedFilePath()).value_or(""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->imageUrl, url);
}

}  // namespace

namespace {

// The channel configuration starts from the package's copy; the server's answer is kept for
// the next launch and marks the request done.
TEST_F(LogicLayerTest, ChannelConfigurationAnswerIsCachedForTheNextLaunch) {
    auto layer = LogicLayer::sharedInstance();
    layer->isRequestDarevChannelCellSuccess = false;
    base::removeItem(ZDDarevChannelResponse::cachePath());
    layer->prepareAndRequestDarevChannelCellData();
    ASSERT_TRUE(env.runUntil([&] { return layer->isRequestDarevChannelCellSuccess; }));
    auto cached = ZDDarevChannelResponse::readCachedResponse();
    ASSERT_TRUE(cached);
    EXPECT_TRUE(base::fileExists(ZDDarevChannelResponse::cachePath()));
}

// A login tells the affiliate tracker the new session, over the gateway, with that session.
TEST_F(LogicLayerTest, LoginReportsTheSessionToTheAffiliateTracker) {
    auto layer = LogicLayer::sharedInstance();
    sandbox.road().clearCalls();
    logInAs("shopper");
    ASSERT_TRUE(env.runUntil([&] { return !sandbox.road().calls(Vantel::kLoginUpdateApi).empty(); }));
    const auto call = sandbox.road().calls(Vantel::kLoginUpdateApi).front();
    EXPECT_EQ(base::jsonString(call.params, "sid"), VADODConfiguration::shareInstance()->accountInfo()->sid().value_or("?"));
}

// A settings screen stand-in: binds accounts, records what it was handed.
class BindingScreen : public ui::ViewController, public ZDSinaWeiboBinding {
public:
    void loadSinaWeiboInfo(const std::string& userId, const std::string& token) override {
        loaded.push_back(userId + "|" + token);
    }
    std::vector<std::string> loaded;
};

TEST_F(LogicLayerTest, MicroblogAnswersTipSharesAndHandAuthorisationsToTheBindingScreen) {
    auto logic = LogicLayer::sharedInstance();
    auto tip = [] {
        auto hud = ZDTipsManager::sharedManager()->HUD;
        return hud ? hud->labelText() : std::string();
    };
    share::WBBaseResponse sent;
    sent.statusCode = 0;
    logic->didReceiveWeiboResponse(sent);
    EXPECT_EQ(tip(), "分享成功");

    auto binding = std::make_shared<BindingScreen>();
    auto plain = ui::ViewController::create();
    struct Case {
        std::shared_ptr<ui::ViewController> screen;
        int status;
        std::vector<std::string> handed;
    };
    const Case cases[] = {
        {binding, 0, {"5501|tok-1"}},  // the binding screen started it: it gets the account
        {binding, -3, {}},             // refused authorisation: nothing
        {plain, 0, {}},                // a screen that binds nothing
        {nullptr, 0, {}},              // nobody waiting
    };
    for (const auto& c : cases) {
        binding->loaded.clear();
        logic->curShareController = c.screen;
        share::WBBaseResponse authorised;
        authorised.kind = share::WBBaseResponse::Kind::Authorize;
        authorised.statusCode = c.status;
        authorised.userID = "5501";
        authorised.accessToken = "tok-1";
        logic->didReceiveWeiboResponse(authorised);
        EXPECT_EQ(binding->loaded, c.handed) << c.status;
    }
}

}  // namespace
