// The messenger core's start-up, login and logout, against the sandbox's messenger server; the
// rare transport outcomes through the transport's own notices.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CoreSandbox.h"
#include "SDK/Messenger/Core/BuddyBizLogic.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Core/ZividorKitConfig.h"
#include "SDK/Messenger/IMNetInterfaceService.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "base/Bundle.h"
#include "base/Date.h"
#include "base/FileManager.h"
#include "base/Keychain.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "sandbox/CallRecord.h"
#include "store/FetchRequest.h"
#include "store/FetchedResultsController.h"
#include "support/TestEnvironment.h"

using namespace messenger;

using test::MessengerCoreTest;

namespace {

TEST(ZividorKitConfigTest, TypesAnswerFromTheTable) {
    struct Case {
        int type;
        const char* prefix;
        int appId, device;
        const char* version;
    } cases[] = {
        {0, "rorivoru", 0, 7, "2.1.1_VEDORU_PZ"},   {3, "derodizu", 3, 5, "2.1.1_VEDORU_KV"},
        {4, "derodizu", 8, 13, "2.1.1_VEDORU_ZD"},  {7, "enoruint", 31, 65, "2.1.1_VEDORU_BWE"},
        {8, "cnoruchn", 32, 67, "2.1.1_VEDORU_DNU"}, {9, "rorivoru", 0, 7, "2.1.1_VEDORU_PZ"},
        {-1, "rorivoru", 0, 7, "2.1.1_VEDORU_PZ"},
    };
    for (const auto& c : cases) {
        ZividorKitConfig::initConfigWithType(c.type);
        EXPECT_EQ(ZividorKitConfig::accountDomainPrefix(), c.prefix) << c.type;
        EXPECT_EQ(ZividorKitConfig::appIdType(), c.appId) << c.type;
        EXPECT_EQ(ZividorKitConfig::deviceType(), c.device) << c.type;
        EXPECT_EQ(ZividorKitConfig::defalutClientVersion(), c.version) << c.type;
    }
    ZividorKitConfig::initConfigWithType(0);
}

TEST_F(MessengerCoreTest, LoginKeepsTheUserAndManualLogoutForgetsIt) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    ASSERT_TRUE(environment.openStore(base::appendPath(base::Sandbox::root(), "messenger-core.sqlite")));
    EXPECT_TRUE(core_->isAutoLoginTimerOn());
    EXPECT_FALSE(core_->isNeedAutoLogin());
    login("alice-password");
    EXPECT_EQ(count(kPNNotificationBeginLoginToServier), 1);
    ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));

    // The server saw the app's site prefix and took the password as such.
    const auto logins = serverCalls("login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(*logins[0].field("loginId"), "alice");
    EXPECT_EQ(*logins[0].field("pwType"), "0");
    const auto& payload = *std::static_pointer_cast<const base::Json>(last(kPNNotificationLoginSuccess)->object);
    EXPECT_EQ(payload, (base::Json{{"user_id", "rorivorualice"}, {"nick_name", "alice"}}));

    EXPECT_TRUE(core_->isNeedAutoLogin());
    EXPECT_TRUE(environment.hasLastLogined());
    EXPECT_EQ(environment.getUserId(), "rorivorualice");
    EXPECT_EQ(environment.getLoginId(), "derodizualice");
    EXPECT_EQ(environment.getAllotSrv(), allot());
    EXPECT_LE(std::llabs(environment.serverTimeInterval()), 2);
    const auto token = environment.getToken();
    ASSERT_TRUE(token && !token->empty());
    EXPECT_EQ(token, core_->transport().getToken());
    EXPECT_EQ(environment.getTokenForUser("rorivorualice"), token);
    // The token is in the keychain only: not in the user defaults, not in the store.
    auto defaults = base::UserDefaults::standard();
    defaults->synchronize();
    const auto defaultsFile = base::readFile(base::UserDefaults::defaultPath());
    ASSERT_TRUE(defaultsFile);
    EXPECT_EQ(std::string(defaultsFile->begin(), defaultsFile->end()).find(*token), std::string::npos);
    auto info = environment.getUserInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->stringForKey("loginId"), "derodizualice");
    EXPECT_EQ(info->stringForKey("name"), "alice");
    const auto storeFile = base::readFile(base::appendPath(base::Sandbox::root(), "messenger-core.sqlite"));
    ASSERT_TRUE(storeFile);
    EXPECT_EQ(std::string(storeFile->begin(), storeFile->end()).find(*token), std::string::npos);

    // A manual logout logs the transport off, stops background work and forgets the login,
    // with the user's own keychain token: no secret of the user stays on the phone.
    core_->manualLogout();
    EXPECT_EQ(count(kPNNotificationLogout), 1);
    EXPECT_TRUE(core_->needAbandonBackGroundTask());
    EXPECT_FALSE(core_->isAutoLoginTimerOn());
    EXPECT_FALSE(core_->isNeedAutoLogin());
    EXPECT_EQ(environment.getUserId(), "");
    EXPECT_FALSE(environment.hasLastLogined());
    EXPECT_EQ(environment.getToken(), std::nullopt);
    EXPECT_EQ(base::Keychain::shared()->get(base::Bundle::identifier(), DataEnvironment::kLoginTokenKey), std::nullopt);
    EXPECT_EQ(environment.getTokenForUser("rorivorualice"), std::nullopt);
    EXPECT_TRUE(env_.runUntil([&] { return !serverCalls("logoff").empty(); }, 15));
}

TEST_F(MessengerCoreTest, AfterALoginTheContactListIsAskedBeforeTheScreensHearAndOfflineMessagesLast) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    ASSERT_TRUE(environment.openStore(base::appendPath(base::Sandbox::root(), "order.sqlite")));
    // A screen that asks the server for something as soon as it hears of the login: its
    // request goes out after the contact list and before the offline messages.
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        kPNNotificationLoginSuccess, nullptr,
        [](const base::Notification&) { BuddyBizLogic::sharedInstance()->asyncGetDoderedGroupInfo(0, nullptr); });
    login("alice-password");
    const bool done = env_.runUntil([&] { return !serverCalls("offlineMessages").empty(); }, 15);
    base::NotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_TRUE(done);
    std::vector<std::string> order;
    for (const auto& call : server_.callRecord().calls())
        if (call.road == "messenger" && (call.api == "getContact" || call.api == "getGroup" || call.api == "offlineMessages"))
            order.push_back(call.api + (call.api == "offlineMessages" ? " " + *call.field("operation") : ""));
    // The contact list asks for the groups first, then the contacts.
    EXPECT_EQ(order, (std::vector<std::string>{"getGroup", "getContact", "getGroup", "offlineMessages get"}));
}

TEST_F(MessengerCoreTest, ALoginOnAnotherDeviceForcesAManualLogout) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    login("alice-password");
    ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));
    // A screen holds a live query of the store when the logout resets it.
    auto context = environment.managedObjectContext();
    ASSERT_NE(context, nullptr);
    auto session = insertNewObjectForEntityForNameEx(kSessionEntity, *context);
    ASSERT_NE(session, nullptr);
    session->setValueForKey("sessionId", store::Value("rorivorubob"));
    ASSERT_TRUE(environment.saveCoreData());
    auto query = fetchedResultsControllerWithFetcheRequet(
        context, fetchRequestWithEntityName(*context, kSessionEntity, nullptr, store::SortDescriptor{"sessionId", true}));
    ASSERT_NE(query, nullptr);
    ASSERT_EQ(query->fetchedObjects().size(), 1u);
    auto other = makeNet(second_);
    test::MessengerSandboxTest::login(*other, "alice", "alice-password", "device-2");
    ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationDisConnected) == 1; }, 15));
    // Logged out by hand first, then told.
    ASSERT_EQ(count(kPNNotificationLogout), 1);
    size_t logout = 0, disconnected = 0;
    for (size_t i = 0; i < notices_.size(); ++i) {
        if (notices_[i].name == kPNNotificationLogout) logout = i;
        if (notices_[i].name == kPNNotificationDisConnected) disconnected = i;
    }
    EXPECT_LT(logout, disconnected);
    EXPECT_EQ(environment.getUserId(), "");
    EXPECT_EQ(environment.getToken(), std::nullopt);
    EXPECT_FALSE(core_->isAutoLoginTimerOn());
    // The screen's query still answers what it had; the store itself starts afresh.
    EXPECT_TRUE(query->performFetch());
    EXPECT_EQ(query->fetchedObjects().size(), 1u);
    EXPECT_NE(environment.managedObjectContext(), context);

    // A body that does not unpack changes nothing.
    const int before = count(kPNNotificationDisConnected);
    core_->Notify(0x01020005, base::Data{1, 2, 3});
    core_->Notify(0x01020006, base::Data{});
    EXPECT_EQ(count(kPNNotificationDisConnected), before);
}

TEST_F(MessengerCoreTest, AFailedLoginLogsOutOnlyAUserWhoWasLoggedIn) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    login("wrong");
    ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginFailed) == 1; }, 15));
    EXPECT_EQ(std::static_pointer_cast<const NetError>(last(kPNNotificationLoginFailed)->object)->code,
              int(sandbox::MessengerRoad::kLoginRefused));
    EXPECT_EQ(count(kPNNotificationLogout), 0);
    EXPECT_FALSE(core_->isNeedAutoLogin());

    login("alice-password");
    ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));
    core_->abortLogin();
    ASSERT_TRUE(env_.runUntil([&] { return !core_->transport().isLoginThreadExist(); }, 15));
    EXPECT_FALSE(core_->isAutoLoginTimerOn());
    environment.setDeviceToken("push-device");
    login("wrong again");
    ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginFailed) == 2; }, 15));
    EXPECT_EQ(count(kPNNotificationLogout), 1);
    EXPECT_EQ(environment.getUserId(), "");
    EXPECT_EQ(environment.deviceToken(), std::nullopt);
}

// A messenger that cannot log in because its servers have gone (no server, no allot service)
// keeps trying and keeps its user: no failure is told, nothing is logged out. When the servers
// come back over their data on other ports, a login with the kept token and the new allot
// service goes past the servers of the last login to the new one and keeps the same user.
TEST_F(MessengerCoreTest, AMessengerWhoseServersWentKeepsItsUserAndLogsInAgainWhereTheyCameBack) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    int rounds = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        kPNNotificationLogining, nullptr, [&](const base::Notification&) { ++rounds; });
    login("alice-password");
    ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));
    const auto kept = environment.getToken();
    ASSERT_TRUE(kept && !kept->empty());

    server_.stop();
    const int before = rounds;
    ASSERT_TRUE(env_.runUntil([&] { return rounds >= before + 3; }, 15));
    EXPECT_EQ(count(kPNNotificationLoginFailed), 0);
    EXPECT_EQ(count(kPNNotificationLogout), 0);
    EXPECT_TRUE(environment.hasLastLogined());
    EXPECT_EQ(environment.getUserId(), "rorivorualice");
    EXPECT_EQ(environment.getToken(), kept);

    sandbox::MarketplaceSandbox again(sandbox::Options{.dataFolder = server_.dataFolder()});
    ASSERT_TRUE(again.start()) << again.error();
    road_ = dynamic_cast<sandbox::MessengerRoad*>(again.road("messenger"));
    ASSERT_NE(road_, nullptr);
    core_->loginToServer(allot(), std::string("alice"), *kept, std::string("any site"), std::nullopt, std::nullopt, 1);
    ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 2; }, 15));
    base::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(count(kPNNotificationLoginFailed), 0);
    EXPECT_EQ(environment.getUserId(), "rorivorualice");
    EXPECT_EQ(environment.getLastLoginSrvs(),
              std::vector<std::string>{"127.0.0.1:" + std::to_string(road_->messengerPort())});
    net_->stop();
    again.stop();
}

TEST_F(MessengerCoreTest, TheAutoLoginTickLogsTheLastUserInWithTheStoredToken) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    // Nobody logged in yet: the tick does nothing.
    core_->onCheckLoginThreadTimer();
    EXPECT_EQ(count(kPNNotificationBeginLoginToServier), 0);

    login("alice-password");
    ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) >= 1; }, 15));
    // The tick skips while the transport's login thread runs.
    const int begun = count(kPNNotificationBeginLoginToServier);
    core_->onCheckLoginThreadTimer();
    EXPECT_EQ(count(kPNNotificationBeginLoginToServier), begun);

    core_->abortLogin();
    ASSERT_TRUE(env_.runUntil([&] { return !core_->transport().isLoginThreadExist(); }, 15));
    const size_t before = serverCalls("login").size();
    const int successes = count(kPNNotificationLoginSuccess);
    core_->onCheckLoginThreadTimer();
    EXPECT_EQ(count(kPNNotificationBeginLoginToServier), begun + 1);
    // No web-server host is ever stored: the request host falls back to the default one.
    EXPECT_EQ(environment.urlRequestHost(), DataEnvironment::kDefaultWebHost);
    ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == successes + 1; }, 15));
    const auto logins = serverCalls("login");
    ASSERT_GT(logins.size(), before);
    EXPECT_EQ(*logins.back().field("pwType"), "1");
    EXPECT_EQ(*logins.back().field("result"), "0");
    EXPECT_TRUE(core_->isAutoLoginTimerOn());

    // An empty allot server means the default one, which is stored for the next auto login.
    core_->abortLogin();
    core_->loginToServer("", std::string("alice"), std::string("alice-password"), std::string("s"), std::nullopt,
                         std::nullopt, 0);
    EXPECT_EQ(environment.getAllotSrv(), Messenger::kDefaultAllotServer);
    core_->abortLogin();
}

// The transport's rare outcomes, as its notices carry them.
TEST_F(MessengerCoreTest, CheckCodeFailuresAndTheServerClockReachTheirNotifications) {
    auto& center = base::NotificationCenter::defaultCenter();
    struct Case {
        int code;
        const char* notification;
    } cases[] = {{32, kPNNotificationLoginNeedCheckCode},
                 {39, kPNNotificationLoginWrongCheckCode},
                 {7, kPNNotificationLoginFailed}};
    for (const auto& c : cases) {
        center.postNotificationName("uiloginFail", std::make_shared<NetError>(NetError{"", c.code}));
        const auto* notice = last(c.notification);
        ASSERT_NE(notice, nullptr) << c.code;
        if (c.code == 7) {
            EXPECT_EQ(std::static_pointer_cast<const NetError>(notice->object)->code, 7);
        } else {
            // No check-code URL: the dictionary stops before its first entry.
            EXPECT_EQ(*std::static_pointer_cast<const base::Json>(notice->object), base::Json::object()) << c.code;
        }
    }
    EXPECT_EQ(count(kPNNotificationLogout), 0);

    // Offsets are device seconds minus server seconds.
    auto& environment = DataEnvironment::sharedDataEnvironment();
    ASSERT_TRUE(environment.openStore(base::appendPath(base::Sandbox::root(), "clock.sqlite")));
    for (int64_t ahead : {10, -5}) {
        const int64_t now = int64_t(std::floor(base::Date::now().timeIntervalSince1970()));
        auto info = std::make_shared<base::Json>(base::Json{{kIOSNetKeyBaseNumber, (now - ahead) * 10000},
                                                            {kIOSNetKeyLoginId, "derodizualice"},
                                                            {kIOSNetKeyUserId, "rorivorualice"},
                                                            {kIOSNetKeyNickname, "alice"},
                                                            {kIOSNetKeyToken, "seam-token"}});
        center.postNotificationName("uiloginSuccess", info);
        EXPECT_NEAR(double(environment.serverTimeInterval()), double(ahead), 1.0);
    }
    center.postNotificationName("uiReLoginSuccess");
    EXPECT_EQ(last(kPNNotificationLoginSuccess)->object, nullptr);
}

TEST_F(MessengerCoreTest, OnlineListAndTheOpenSession) {
    for (auto [status, online] : std::vector<std::pair<std::string, bool>>{{"", true}, {"0", false}, {"1", true}, {"2", false}}) {
        core_->setDoderedOnline("rorivorubob", status);
        EXPECT_EQ(core_->isDoderedOnline("rorivorubob"), online) << status;
    }
    EXPECT_TRUE(core_->isDoderedOnline("rorivoruunknown"));

    auto& environment = DataEnvironment::sharedDataEnvironment();
    const auto path = base::appendPath(base::Sandbox::root(), "sessions.sqlite");
    ASSERT_TRUE(environment.openStore(path));
    auto context = environment.managedObjectContext();
    ASSERT_NE(context, nullptr);
    auto session = insertNewObjectForEntityForNameEx(kSessionEntity, *context);
    ASSERT_NE(session, nullptr);
    session->setValueForKey("sessionId", store::Value("rorivorubob"));
    session->setValueForKey("unreadCount", store::Value(3));
    core_->setCurrentDoderedSession(session);
    EXPECT_EQ(core_->curDoderedSessionId(), "rorivorubob");
    EXPECT_EQ(session->valueForKey("unreadCount").toInt64(), 0);
    EXPECT_FALSE(context->hasChanges());  // saved
    // The session already held keeps what it has.
    session->setValueForKey("unreadCount", store::Value(2));
    core_->setCurrentDoderedSession(session);
    EXPECT_EQ(session->valueForKey("unreadCount").toInt64(), 2);
    core_->setCurrentDoderedSession(nullptr);
    EXPECT_EQ(core_->curDoderedSessionId(), std::nullopt);
}

}  // namespace
