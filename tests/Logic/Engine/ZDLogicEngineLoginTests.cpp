// Session renewal on the app-server road: a session error waits for the automatic login
// shared with the gateway road, then the call is replayed with the new session, or reported
// once when the login fails; the error budget and the replay limit.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "EngineRecorder.h"
#include "SDK/Gateway/SandboxLoginEngine.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODLoginEngine.h"
#include "SDK/Gateway/VADODServer.h"
#include "support/TestEnvironment.h"

namespace {

using sandbox::AppServerRoad;
using test::EngineRecorder;

constexpr char kApi[] = "test.list";  // needs a session at the app server (set below)
constexpr char kGatewayApi[] = "test.bag";  // needs a session at the gateway
constexpr char kLoginExpired[] = "用户登录过期";

class GatewayRecorder : public VADODServerDelegate {
public:
    void requestSuccess(VADODServer&) override { log.push_back("success"); }
    void requestFailed(VADODServer& r) override {
        log.push_back("fail " + (r.vadodError ? r.vadodError->errorCode.value_or("(none)") : "-"));
    }
    std::vector<std::string> log;
};

class ZDLogicEngineLoginTest : public testing::Test {
protected:
    ZDLogicEngineLoginTest() {
        sandbox.appRoad().requireSession(kApi);
        sandbox.road().requireSession(kGatewayApi);
        // A shopper with an auto-login token whose session the gateway has since dropped.
        auto session = sandbox.road().createSession("shopper");
        sandbox.road().expireSession(session.sid);
        account->setNick("shopper");
        account->setSid(session.sid);
        account->setEcode(session.ecode);
        account->setLoginToken("auto-login-token");
        expiredSid = session.sid;
        VADODLoginEngine::install(login);
    }
    ~ZDLogicEngineLoginTest() override {
        login->release();
        VADODLoginEngine::install(nullptr);
    }

    void runUntilAnswered(const EngineRecorder& caller, size_t count = 1) {
        EXPECT_TRUE(env.runUntil([&] {
            return caller.log.size() >= count && queue->urlRequests.empty();
        }));
        env.runUntilIdle();
    }
    std::string scriptedSessionError() { return AppServerRoad::replyBody(-105, "会话过期"); }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<VADODAccountInfo> account = VADODConfiguration::shareInstance()->accountInfo();
    std::shared_ptr<test::SandboxLoginEngine> login =
        std::make_shared<test::SandboxLoginEngine>(sandbox.road());
    std::shared_ptr<ZDLogicEngine> engine = ZDLogicEngine::create<ZDLogicEngine>();
    std::shared_ptr<ZDURLNetworkQueue> queue = ZDURLNetworkQueue::sharedQueue();
    std::shared_ptr<EngineRecorder> caller = std::make_shared<EngineRecorder>();
    std::string expiredSid;
};

TEST_F(ZDLogicEngineLoginTest, ExpiryOnBothRoadsCausesOneLoginAndTwoReplays) {
    login->hold();
    auto gatewayCaller = std::make_shared<GatewayRecorder>();
    auto gatewayRequest = KVSDKGWAPServer::requestWithMethod(kGatewayApi);
    gatewayRequest->addParam("1.0", "v");
    gatewayRequest->autoLogin = true;
    gatewayRequest->setDelegate(gatewayCaller);
    gatewayRequest->startAsynchronous();
    engine->sendApi(kApi, {{"page", 1}}, 4, caller, std::make_shared<std::string>("context"));

    // Both calls met the expired session and wait for the one login in flight.
    EXPECT_TRUE(env.runUntil([&] {
        return gatewayRequest->autoLoginTime == 1 && engine->retryRequests.size() == 1 &&
               login->logins == 1;
    }));
    EXPECT_TRUE(caller->log.empty());
    login->release();
    runUntilAnswered(*caller);
    EXPECT_TRUE(env.runUntil([&] { return !gatewayCaller->log.empty(); }));

    EXPECT_EQ(login->logins, 1);
    EXPECT_EQ(gatewayCaller->log, std::vector<std::string>{"success"});
    EXPECT_EQ(caller->log, std::vector<std::string>{"ok 4"});
    EXPECT_TRUE(engine->retryRequests.empty());

    const auto calls = sandbox.appRoad().calls(kApi);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].answeredCode, AppServerRoad::kSessionExpired);
    EXPECT_EQ(calls[0].fields.at("sid"), expiredSid);
    EXPECT_EQ(calls[1].answeredCode, 0);  // new session, new sign, same call
    EXPECT_EQ(calls[1].fields.at("sid"), account->sid().value());
    EXPECT_NE(calls[1].fields.at("sign"), calls[0].fields.at("sign"));
    EXPECT_EQ(calls[1].fields.at("data"), R"({"page":1})");
    EXPECT_EQ(queue->sendSeq, 2);  // the replay took a number of its own
}

TEST_F(ZDLogicEngineLoginTest, ReplayKeepsTheCallersContext) {
    auto context = std::make_shared<std::string>("context");
    engine->sendApi(kApi, base::Json::object(), 4, caller, context);
    runUntilAnswered(*caller);
    ASSERT_EQ(caller->log, std::vector<std::string>{"ok 4"});
    // The replay carries the same object; the first request let go of it.
    EXPECT_EQ(context.use_count(), 1);
}

TEST_F(ZDLogicEngineLoginTest, CallKeptExpiringIsSentFourTimes) {
    for (int i = 0; i < 4; ++i)
        sandbox.appRoad().script(kApi, {.body = scriptedSessionError()});
    engine->sendApi(kApi, base::Json::object(), 4, caller);
    runUntilAnswered(*caller);
    EXPECT_EQ(caller->log, std::vector<std::string>{"fail 4 -105"});
    ASSERT_EQ(caller->errors.size(), 1u);
    EXPECT_EQ(caller->errors[0]->errorString, "会话过期");
    EXPECT_EQ(sandbox.appRoad().calls(kApi).size(), 4u);
    EXPECT_EQ(login->logins, 3);
}

TEST_F(ZDLogicEngineLoginTest, WithoutATokenTheServersErrorArrivesAtOnce) {
    account->setLoginToken(std::nullopt);
    sandbox.appRoad().script(kApi, {.body = AppServerRoad::replyBody(-407, "请先登录")});
    engine->sendApi(kApi, base::Json::object(), 4, caller);
    runUntilAnswered(*caller);
    EXPECT_EQ(caller->log, std::vector<std::string>{"fail 4 -407"});
    ASSERT_EQ(caller->errors.size(), 1u);
    EXPECT_EQ(caller->errors[0]->errorString, "请先登录");
    EXPECT_EQ(login->logins, 0);
}

TEST_F(ZDLogicEngineLoginTest, FailedLoginReportsEveryWaitingCallOnce) {
    login->answer = VADODAutoLoginAnswer::Refused;
    login->hold();
    auto second = ZDLogicEngine::create<ZDLogicEngine>();
    auto other = std::make_shared<EngineRecorder>();
    engine->sendApi(kApi, base::Json::object(), 4, caller);
    second->sendApi(kApi, base::Json::object(), 1803, other);
    EXPECT_TRUE(env.runUntil([&] {
        return engine->retryRequests.size() == 1 && second->retryRequests.size() == 1;
    }));
    login->release();
    runUntilAnswered(*caller);
    runUntilAnswered(*other);

    EXPECT_EQ(login->logins, 1);
    EXPECT_EQ(caller->log, std::vector<std::string>{"fail 4 -105"});
    EXPECT_EQ(other->log, std::vector<std::string>{"fail 1803 -105"});
    ASSERT_EQ(caller->errors.size(), 1u);
    EXPECT_EQ(caller->errors[0]->errorString, kLoginExpired);
    EXPECT_TRUE(engine->retryRequests.empty());
    EXPECT_TRUE(second->retryRequests.empty());
    EXPECT_EQ(sandbox.appRoad().calls(kApi).size(), 2u);
}

TEST_F(ZDLogicEngineLoginTest, CancelWhileWaitingDropsTheReplay) {
    login->hold();
    auto other = std::make_shared<EngineRecorder>();
    engine->sendApi(kApi, base::Json::object(), 4, caller);
    engine->sendApi(kApi, base::Json::object(), 6, other);
    EXPECT_TRUE(env.runUntil([&] { return engine->retryRequests.size() == 2; }));
    ZDLogicEngine::sharedEngine()->cancelRequest(caller.get());
    EXPECT_EQ(engine->retryRequests.size(), 1u);
    login->release();
    runUntilAnswered(*other);

    EXPECT_EQ(other->log, std::vector<std::string>{"ok 6"});
    EXPECT_TRUE(caller->log.empty());
    EXPECT_EQ(sandbox.appRoad().calls(kApi).size(), 3u);  // two sends, one replay
}

TEST_F(ZDLogicEngineLoginTest, ReplayLostOnTheWayIsReportedAndForgotten) {
    login->hold();
    engine->sendApi(kApi, base::Json::object(), 4, caller);
    EXPECT_TRUE(env.runUntil([&] { return engine->retryRequests.size() == 1; }));
    sandbox.server().stop();  // the replay finds nobody listening
    login->release();
    runUntilAnswered(*caller);
    EXPECT_EQ(caller->log,
              std::vector<std::string>{"fail 4 " + std::to_string(static_cast<int>(
                                                       net::ErrorCode::ConnectionFailure))});
    EXPECT_TRUE(engine->retryRequests.empty());
}

TEST_F(ZDLogicEngineLoginTest, ErrorBudgetEndsAutomaticLoginsForTheRun) {
    // 48 error replies of any kind leave a budget of 2: the 49th error, a session error,
    // still logs in; the 50th does not.
    for (int i = 0; i < 48; ++i) {
        sandbox.appRoad().script("test.fail", {.body = AppServerRoad::replyBody(-1, "no")});
        auto failing = std::make_shared<EngineRecorder>();
        engine->sendApi("test.fail", base::Json::object(), 1, failing);
        runUntilAnswered(*failing);
        ASSERT_EQ(failing->log, std::vector<std::string>{"fail 1 -1"}) << i;
    }
    engine->sendApi(kApi, base::Json::object(), 4, caller);
    runUntilAnswered(*caller);
    EXPECT_EQ(caller->log, std::vector<std::string>{"ok 4"});
    EXPECT_EQ(login->logins, 1);

    auto last = std::make_shared<EngineRecorder>();
    sandbox.appRoad().script(kApi, {.body = scriptedSessionError()});
    engine->sendApi(kApi, base::Json::object(), 4, last);
    runUntilAnswered(*last);
    EXPECT_EQ(last->log, std::vector<std::string>{"fail 4 -105"});
    EXPECT_EQ(login->logins, 1);
}

}  // namespace
