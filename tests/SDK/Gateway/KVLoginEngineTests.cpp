// The app login engine against the sandbox's gateway road over real HTTP, through the real
// login library: report order, the check-code round trip, automatic login, logout, the
// delegate's lifetime and the keychain's old device id.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GatewaySandbox.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/Keychain.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"

namespace {

using Log = std::vector<std::string>;

constexpr char kUser[] = "alice";
constexpr char kPassword[] = "Pa55-word!";
constexpr char kGuarded[] = "carol";  // always asked for a check code

// Records the analytics account the engine sets.
class AccountProxy : public UTExecProxy {
public:
    explicit AccountProxy(Log& log) : log_(log) {}
    void updateUserAccount(const std::string& nick, const base::Json&) override {
        log_.push_back("account " + nick);
    }

private:
    Log& log_;
};

class Recorder : public KVLoginEngineDelegate {
public:
    explicit Recorder(Log& log, std::string name = "delegate") : log_(log), name_(name) {}
    void kvLoginEngineSuccess(KVLoginEngine&) override { log_.push_back(name_ + " success"); }
    void kvLoginEngineFail(KVLoginEngine&, const std::shared_ptr<VADODErrorResponse>& e) override {
        error = e;
        log_.push_back(name_ + " fail " + (e ? e->errorCode.value_or("") : "(no error)"));
    }
    void kvLoginEngineCheckcode(KVLoginEngine&, const std::string& id,
                                const std::string& url) override {
        codeId = id;
        codeUrl = url;
        log_.push_back(name_ + " checkcode");
    }
    std::shared_ptr<VADODErrorResponse> error;
    std::string codeId, codeUrl;

private:
    Log& log_;
    std::string name_;
};

class KVLoginEngineTest : public testing::Test {
protected:
    KVLoginEngineTest() {
        road().loginApis().addUser({kUser, kPassword, "2088000111", false});
        road().loginApis().addUser({kGuarded, kPassword, "2088000222", true});
        VADODConfiguration::shareInstance()->setWapAPISecurityURL(sandbox.endpoint());
        UT::setExecProxy(std::make_shared<AccountProxy>(log));
        for (const char* name : {KV_NOTIFICATION_USER_LOGGED_IN, KV_NOTIFICATION_USER_WILL_LOGOUT,
                                 KV_NOTIFICATION_USER_LOGGED_OUT})
            tokens.push_back(base::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const base::Notification& n) {
                    log.push_back(n.name + (ZAPI::isLoggedIn() ? " (session)" : " (none)"));
                }));
        engine->successBlock = [this](KVLoginEngine&) { log.push_back("block success"); };
        engine->failBlock = [this](KVLoginEngine&, const std::shared_ptr<VADODErrorResponse>& e) {
            log.push_back("block fail " + (e ? e->errorCode.value_or("") : "(no error)"));
        };
    }
    ~KVLoginEngineTest() override {
        for (auto token : tokens) base::NotificationCenter::defaultCenter().removeObserver(token);
        UT::setExecProxy(nullptr);
    }

    sandbox::GatewayRoad& road() { return sandbox.road(); }
    // Logs kUser in synchronously and forgets what that reported (callers wrap it in
    // ASSERT_NO_FATAL_FAILURE).
    void logIn() {
        engine->login(kUser, kPassword, false, nullptr, true);
        ASSERT_TRUE(ZAPI::isLoggedIn());
        log.clear();
    }
    bool logHas(const std::string& entry) const {
        for (const auto& e : log)
            if (e == entry) return true;
        return false;
    }

    test::TestEnvironment env;
    test::GatewaySandbox sandbox;
    Log log;
    std::vector<base::NotificationCenter::Token> tokens;
    std::shared_ptr<KVLoginEngine> engine = KVLoginEngine::sharedInstance();
    std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>(log);
};

TEST_F(KVLoginEngineTest, SuccessfulLoginReportsInOrderSynchronouslyOrNot) {
    const Log expected = {"account alice", "KV_NOTIFICATION_USER_LOGGED_IN (session)",
                          "delegate success", "block success"};
    for (bool syn : {false, true}) {
        SCOPED_TRACE(syn ? "synchronous" : "asynchronous");
        engine->logoutWithoutNotify();
        log.clear();
        engine->login(kUser, kPassword, false, delegate, syn);
        if (syn)
            EXPECT_EQ(log, expected);  // reported before the call returned
        else
            ASSERT_TRUE(env.runUntil([&] { return logHas("block success"); }));
        EXPECT_EQ(log, expected);
        EXPECT_EQ(ZAPI::userNick(), kUser);
        EXPECT_TRUE(road().isLiveSession(ZAPI::wapSID()));
    }
}

TEST_F(KVLoginEngineTest, FailedPasswordLoginPostsNothingAndKeepsTheTypedName) {
    engine->login(kUser, "wrong", false, delegate);
    ASSERT_TRUE(env.runUntil([&] { return !log.empty() && log.back().starts_with("block"); }));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].starts_with("delegate fail ")) << log[0];
    ASSERT_TRUE(delegate->error);
    EXPECT_EQ(log[1], "block fail " + delegate->error->errorCode.value_or(""));
    EXPECT_FALSE(ZAPI::isLoggedIn());
    EXPECT_EQ(base::UserDefaults::standard()->stringForKey("keyUserinfoUsernick"), kUser);
}

TEST_F(KVLoginEngineTest, CheckCodeDemandFailsTheLoginAndTheTypedCodeResumesIt) {
    engine->login(kGuarded, kPassword, false, delegate);
    ASSERT_TRUE(env.runUntil([&] { return delegate->error != nullptr; }));
    EXPECT_EQ(delegate->error->errorCode, "ERROR_NEED_CHECK_CODE");
    const base::Json& data = delegate->error->raw["data"];
    ASSERT_TRUE(data.contains("checkCodeId") && data.contains("checkCodeUrl"));
    EXPECT_FALSE(logHas("KV_NOTIFICATION_USER_LOGGED_OUT (none)"));

    // The check-code page asks for a fresh code; no notification, the session untouched.
    auto page = std::make_shared<Recorder>(log, "page");
    std::string pageBlock;
    engine->checkcodeSuccessBlock = [&](KVLoginEngine&, const std::string& id, const std::string&) {
        pageBlock = id;
    };
    log.clear();
    engine->refreshCheckCode(page);
    ASSERT_TRUE(env.runUntil([&] { return !pageBlock.empty(); }));
    EXPECT_EQ(log, Log{"page checkcode"});
    EXPECT_EQ(page->codeId, pageBlock);
    EXPECT_NE(page->codeUrl.find(sandbox::GatewayLoginApis::kPicturePath), std::string::npos);

    // The shopper types the code; the login screen is the delegate again.
    const std::string typed = road().loginApis().checkCodeText(page->codeId);
    ASSERT_FALSE(typed.empty());
    log.clear();
    engine->login(kGuarded, kPassword, false, page->codeId, typed, delegate, true);
    EXPECT_EQ(log, (Log{"account carol", "KV_NOTIFICATION_USER_LOGGED_IN (session)",
                        "delegate success", "block success"}));
}

TEST_F(KVLoginEngineTest, AutoLoginSucceedsWithTheTokenAndAFailureClearsTheSessionFirst) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    const std::string token = ZAPI::autoLoginToken().value_or("");
    ASSERT_FALSE(token.empty());

    engine->autoLogin(kUser, token, false, delegate, true);
    EXPECT_EQ(log, (Log{"account alice", "KV_NOTIFICATION_USER_LOGGED_IN (session)",
                        "delegate success", "block success"}));
    EXPECT_TRUE(road().isLiveSession(ZAPI::wapSID()));

    // A refused token: the stale session and the analytics account are gone before "logged
    // out" is announced.
    for (bool syn : {true, false}) {
        SCOPED_TRACE(syn ? "synchronous" : "asynchronous");
        ASSERT_NO_FATAL_FAILURE(logIn());
        engine->autoLogin(kUser, "not-a-token", false, delegate, syn);
        ASSERT_TRUE(env.runUntil([&] { return !log.empty() && log.back().starts_with("block"); }));
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log[0], "account ");
        EXPECT_EQ(log[1], "KV_NOTIFICATION_USER_LOGGED_OUT (none)");
        EXPECT_TRUE(log[2].starts_with("delegate fail")) << log[2];
        EXPECT_TRUE(log[3].starts_with("block fail")) << log[3];
        EXPECT_FALSE(ZAPI::isLoggedIn());
    }
}

TEST_F(KVLoginEngineTest, AutoLoginThatReachesNoServerKeepsTheSessionForTheNextTry) {
    auto configuration = VADODConfiguration::shareInstance();
    for (bool syn : {true, false}) {
        SCOPED_TRACE(syn ? "synchronous" : "asynchronous");
        ASSERT_NO_FATAL_FAILURE(logIn());
        const std::string token = ZAPI::autoLoginToken().value_or("");
        const std::string sid = ZAPI::wapSID();
        ASSERT_FALSE(token.empty());
        configuration->setWapAPISecurityURL("http://127.0.0.1:" +
                                            std::to_string(test::closedPort()) + "/gw");
        engine->autoLogin(kUser, token, false, delegate, syn);
        ASSERT_TRUE(env.runUntil([&] { return !log.empty() && log.back().starts_with("block"); }));
        // The delegate and the block hear of it; nothing is cleared or announced.
        EXPECT_EQ(log, (Log{std::string("delegate fail ") + VADODErrorResponse::kNoNetworkCode,
                            std::string("block fail ") + VADODErrorResponse::kNoNetworkCode}));
        EXPECT_TRUE(ZAPI::isLoggedIn());
        EXPECT_EQ(ZAPI::wapSID(), sid);
        EXPECT_EQ(ZAPI::autoLoginToken(), token);

        // The kept token logs in once the server is back.
        configuration->setWapAPISecurityURL(sandbox.endpoint());
        log.clear();
        engine->autoLogin(kUser, token, false, delegate, true);
        EXPECT_TRUE(logHas("delegate success"));
        EXPECT_TRUE(road().isLiveSession(ZAPI::wapSID()));
    }
}

TEST_F(KVLoginEngineTest, LogoutAnnouncesAroundClearingTheSession) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    engine->logout();
    EXPECT_EQ(log, (Log{"KV_NOTIFICATION_USER_WILL_LOGOUT (session)", "account ",
                        "KV_NOTIFICATION_USER_LOGGED_OUT (none)"}));

    // The settings screen's form announces the end 0.1 s later.
    ASSERT_NO_FATAL_FAILURE(logIn());
    engine->logoutDelayNotify();
    EXPECT_EQ(log, (Log{"KV_NOTIFICATION_USER_WILL_LOGOUT (session)", "account "}));
    env.fastForwardBy(0.099);
    EXPECT_EQ(log.size(), 2u);
    env.fastForwardBy(0.002);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back(), "KV_NOTIFICATION_USER_LOGGED_OUT (none)");

    // A plain logoutWithoutNotify posts none of the three.
    ASSERT_NO_FATAL_FAILURE(logIn());
    engine->logoutWithoutNotify();
    EXPECT_EQ(log, Log{"account "});
    EXPECT_FALSE(ZAPI::isLoggedIn());
}

TEST_F(KVLoginEngineTest, ReportsGoToTheDelegateCurrentWhenTheyAreMade) {
    // A refresh started by the check-code page, then a login by the login screen: both
    // reports reach the login screen.
    auto page = std::make_shared<Recorder>(log, "page");
    auto screen = std::make_shared<Recorder>(log, "screen");
    engine->refreshCheckCode(page);
    engine->login(kUser, kPassword, false, screen);
    ASSERT_TRUE(
        env.runUntil([&] { return logHas("block success") && logHas("screen checkcode"); }));
    EXPECT_FALSE(logHas("page checkcode"));
    EXPECT_TRUE(logHas("screen success"));

    // Another screen going away leaves the delegate; the delegate itself clears it.
    engine->clearDelegateIf(page.get());
    EXPECT_EQ(engine->delegate(), screen);
    engine->clearDelegateIf(screen.get());
    EXPECT_EQ(engine->delegate(), nullptr);
}

TEST_F(KVLoginEngineTest, AGoneDelegateIsNotCalled) {
    // A screen that clears the engine's delegate from its destructor, by address.
    struct Screen : Recorder {
        using Recorder::Recorder;
        ~Screen() override { KVLoginEngine::sharedInstance()->clearDelegateIf(this); }
    };
    auto screen = std::make_shared<Screen>(log, "screen");
    engine->login(kUser, "wrong", false, screen);
    screen.reset();
    EXPECT_EQ(engine->delegate(), nullptr);
    ASSERT_TRUE(env.runUntil([&] { return !log.empty(); }));
    EXPECT_TRUE(log[0].starts_with("block fail")) << log[0];
    EXPECT_EQ(log.size(), 1u);

    // A gone delegate that never cleared itself is skipped too.
    auto plain = std::make_shared<Recorder>(log, "plain");
    log.clear();
    engine->login(kUser, kPassword, false, plain);
    plain.reset();
    ASSERT_TRUE(env.runUntil([&] { return logHas("block success"); }));
    EXPECT_FALSE(logHas("plain success"));
}

TEST_F(KVLoginEngineTest, SharedInstanceHandsTheKeychainsOldDeviceIdOnEveryCall) {
    auto keychain = base::Keychain::shared();
    auto configuration = VADODConfiguration::shareInstance();
    const std::string first = "OLD-DEVICE-1", second = "OLD-DEVICE-2";
    keychain->set("vadod_session_data", "vadod_Device_Id", base::Data(first.begin(), first.end()));
    EXPECT_EQ(KVLoginEngine::sharedInstance(), engine);
    EXPECT_EQ(configuration->oldDeviceId(), first);
    keychain->set("vadod_session_data", "vadod_Device_Id",
                  base::Data(second.begin(), second.end()));
    KVLoginEngine::sharedInstance();
    EXPECT_EQ(configuration->oldDeviceId(), second);
    keychain->remove("vadod_session_data", "vadod_Device_Id");
    KVLoginEngine::sharedInstance();
    EXPECT_EQ(configuration->oldDeviceId(), "");

    // clearInstance: the next engine starts without delegate or blocks.
    engine->setDelegate(delegate);
    KVLoginEngine::clearInstance();
    auto fresh = KVLoginEngine::sharedInstance();
    EXPECT_NE(fresh, engine);
    EXPECT_EQ(fresh->delegate(), nullptr);
    EXPECT_FALSE(fresh->successBlock);
}

}  // namespace
