// Automatic login after an expired session, over real HTTP against the sandbox's gateway
// road, with a login component that logs in at the road itself.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GatewaySandbox.h"
#include "SandboxLoginEngine.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODAutoLoginCoordinator.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODLoginEngine.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "support/TestEnvironment.h"

namespace {

using test::closedPort;
using test::inRegistry;
using test::SandboxLoginEngine;

constexpr char kApi[] = "test.bag";  // needs a session at the road

class Recorder : public VADODServerDelegate {
public:
    void requestStarted(VADODServer&) override { log.push_back("start"); }
    void requestSuccess(VADODServer&) override { log.push_back("success"); }
    void requestFailed(VADODServer& r) override {
        log.push_back("fail " + (r.vadodError ? r.vadodError->errorCode.value_or("(none)") : "-"));
    }
    std::vector<std::string> log;
};

class GatewayAutoLoginTest : public testing::Test {
protected:
    GatewayAutoLoginTest() {
        sandbox.road().requireSession(kApi);
        // A shopper whose session the gateway has since dropped.
        auto session = sandbox.road().createSession("shopper");
        sandbox.road().expireSession(session.sid);
        account->setSid(session.sid);
        account->setEcode(session.ecode);
        expiredSid = session.sid;
        VADODLoginEngine::install(engine);
        failures = base::NotificationCenter::defaultCenter().addObserverForName(
            kVADODNetworkSDKAutoLoginIsFail, nullptr, [this](const base::Notification&) {
                EXPECT_TRUE(base::RunLoop::isMainThread());
                ++failureNotices;
            });
    }
    ~GatewayAutoLoginTest() override {
        engine->release();
        base::NotificationCenter::defaultCenter().removeObserver(failures);
        VADODLoginEngine::install(nullptr);
    }

    std::shared_ptr<KVSDKGWAPServer> makeRequest(const std::shared_ptr<Recorder>& delegate,
                                                 bool autoLogin = true) {
        auto request = KVSDKGWAPServer::requestWithMethod(kApi);
        request->addParam("1.0", "v");
        request->autoLogin = autoLogin;
        request->setDelegate(delegate);
        return request;
    }
    void runToEnd(const std::shared_ptr<KVSDKGWAPServer>& request) {
        EXPECT_TRUE(env.runUntil([&] { return !inRegistry(request); }));
        env.runUntilIdle();
    }

    test::TestEnvironment env;
    test::GatewaySandbox sandbox;
    std::shared_ptr<VADODAccountInfo> account = VADODConfiguration::shareInstance()->accountInfo();
    std::shared_ptr<SandboxLoginEngine> engine =
        std::make_shared<SandboxLoginEngine>(sandbox.road());
    std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();
    std::string expiredSid;
    base::NotificationCenter::Token failures = 0;
    int failureNotices = 0;
};

TEST_F(GatewayAutoLoginTest, ExpiredSessionLogsInOnceAndResendsFreshlySigned) {
    auto request = makeRequest(delegate);
    env.advanceClock(60);  // sent a minute after it was made
    request->startAsynchronous();
    runToEnd(request);

    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "success"}));
    EXPECT_EQ(engine->logins, 1);
    EXPECT_FALSE(engine->onMainThread);
    const auto calls = sandbox.road().calls(kApi);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].answeredCode, "ERR_SID_INVALID");
    EXPECT_EQ(calls[1].answeredCode, "SUCCESS");  // the road checked the new sign
    EXPECT_EQ(calls[0].params["sid"], expiredSid);
    EXPECT_EQ(calls[1].params["sid"], account->sid().value());
    // The first send carries the creation time; the resend the time it was sent at.
    const long created = std::stol(calls[0].params["t"].get<std::string>());
    EXPECT_EQ(std::stol(calls[1].params["t"].get<std::string>()), created + 60);
    EXPECT_NE(calls[0].params["sign"], calls[1].params["sign"]);
    EXPECT_EQ(failureNotices, 0);
}

TEST_F(GatewayAutoLoginTest, EitherSessionCodeTriggersTheLogin) {
    for (const char* code : {"ERR_SID_INVALID", "ERRCODE_AUTH_REJECT"}) {
        sandbox::GatewayRoad::Reply reply;
        reply.body = std::string(R"({"ret":[")") + code + R"(::会话过期"]})";
        sandbox.road().script(kApi, reply);
        auto recorder = std::make_shared<Recorder>();
        auto request = makeRequest(recorder);
        request->startAsynchronous();
        runToEnd(request);
        EXPECT_EQ(recorder->log, (std::vector<std::string>{"start", "success"})) << code;
    }
    EXPECT_EQ(engine->logins, 2);
}

TEST_F(GatewayAutoLoginTest, ResendFailingAgainIsReportedWithoutSecondLogin) {
    engine->forgedSid = true;  // the login "succeeds" with a session the gateway never made
    auto request = makeRequest(delegate);
    request->startAsynchronous();
    runToEnd(request);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "fail ERR_SID_INVALID"}));
    EXPECT_EQ(engine->logins, 1);
    EXPECT_EQ(sandbox.road().calls(kApi).size(), 2u);
}

TEST_F(GatewayAutoLoginTest, NoResendWithoutASuccessfulLogin) {
    struct Case {
        const char* name;
        bool autoLogin;
        bool installed;
        std::optional<VADODAutoLoginAnswer> answer;
        int logins;
        int notices;  // a relogin is asked for only when the server refused the token
    };
    using enum VADODAutoLoginAnswer;
    const Case cases[] = {
        {"login refused", true, true, Refused, 1, 1},
        {"login did not reach the server", true, true, Unreachable, 1, 0},
        {"login not answered", true, true, std::nullopt, 1, 0},
        {"no login component", true, false, Succeeded, 0, 0},
        {"autoLogin off", false, true, Succeeded, 0, 0},
    };
    for (const auto& c : cases) {
        engine->logins = 0;
        failureNotices = 0;
        engine->answer = c.answer;
        VADODLoginEngine::install(c.installed ? engine : nullptr);
        sandbox.road().clearCalls();
        auto recorder = std::make_shared<Recorder>();
        auto request = makeRequest(recorder, c.autoLogin);
        request->startAsynchronous();
        runToEnd(request);
        EXPECT_EQ(recorder->log, (std::vector<std::string>{"start", "fail ERR_SID_INVALID"}))
            << c.name;
        EXPECT_EQ(engine->logins, c.logins) << c.name;
        EXPECT_EQ(failureNotices, c.notices) << c.name;
        EXPECT_EQ(sandbox.road().calls(kApi).size(), 1u) << c.name;
    }
}

TEST_F(GatewayAutoLoginTest, ConcurrentExpiriesShareOneLogin) {
    engine->hold();
    std::vector<std::shared_ptr<Recorder>> recorders;
    std::vector<std::shared_ptr<KVSDKGWAPServer>> requests;
    for (int i = 0; i < 3; ++i) {
        recorders.push_back(std::make_shared<Recorder>());
        requests.push_back(makeRequest(recorders.back()));
        requests.back()->startAsynchronous();
    }
    // Every request has met the session error and waits for the one login in flight.
    EXPECT_TRUE(env.runUntil([&] {
        for (const auto& r : requests)
            if (r->autoLoginTime != 1) return false;
        return engine->logins == 1;
    }));
    engine->release();
    for (const auto& r : requests) runToEnd(r);

    EXPECT_EQ(engine->logins, 1);
    for (const auto& recorder : recorders)
        EXPECT_EQ(recorder->log, (std::vector<std::string>{"start", "success"}));
    const auto calls = sandbox.road().calls(kApi);
    ASSERT_EQ(calls.size(), 6u);
    int resent = 0;
    for (const auto& call : calls) resent += call.answeredCode == "SUCCESS";
    EXPECT_EQ(resent, 3);
}

TEST_F(GatewayAutoLoginTest, CancelWhileWaitingForTheLogin) {
    engine->hold();
    auto request = makeRequest(delegate);
    request->startAsynchronous();
    EXPECT_TRUE(env.runUntil([&] { return request->autoLoginTime == 1 && engine->logins == 1; }));
    request->clearDelegatesAndCancel();
    EXPECT_FALSE(inRegistry(request));
    engine->release();
    EXPECT_TRUE(env.runUntil([&] { return account->sid() != expiredSid; }));
    env.runUntilIdle();  // the login's completion is queued on the main loop
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start"}));
    EXPECT_EQ(sandbox.road().calls(kApi).size(), 1u);
}

TEST_F(GatewayAutoLoginTest, SynchronousStartFromAnotherThread) {
    auto request = makeRequest(delegate);
    std::atomic<bool> done = false;
    std::thread caller([&] {
        request->startSynchronous();
        done = true;
    });
    EXPECT_TRUE(env.runUntil([&] { return done.load(); }));
    caller.join();
    EXPECT_EQ(request->vadodError, nullptr);
    EXPECT_EQ(engine->logins, 1);
    EXPECT_TRUE(delegate->log.empty());  // synchronous starts call no delegate
    const auto calls = sandbox.road().calls(kApi);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].answeredCode, "SUCCESS");
}

}  // namespace
