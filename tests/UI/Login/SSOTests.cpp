// Single sign-on from the payment service's app, against the sandbox's gateway road over real
// HTTP: the exchange request, the hand-over URL that the application delegate accepts or
// refuses, and the store of signed-on user names on real files.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../SDK/Gateway/GatewaySandbox.h"
#include "Core/ZDAppDelegate.h"
#include "Core/ZDProjectConfiguration.h"
#include "Logic/Gateway/ZOZEVureroSsoLoginRequestEx.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Login/ZDSSOManager.h"
#include "base/AppLog.h"
#include "base/FileManager.h"
#include "base/Keychain.h"
#include "base/NotificationCenter.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "support/TestEnvironment.h"

namespace {

constexpr char kApi[] = "com.virivo.zoze.login.vureroSsoLogin";
constexpr char kAppId[] = "2014-pay-app";
constexpr char kNick[] = "dora";

class SSOTest : public testing::Test {
protected:
    SSOTest() {
        road().loginApis().addUser({kNick, "Secret-9", "2088000333", false});
        VADODConfiguration::shareInstance()->setWapAPISecurityURL(sandbox.endpoint());
        token = base::NotificationCenter::defaultCenter().addObserverForName(
            "", nullptr, [this](const base::Notification& n) {
                if (n.name.starts_with("KV_NOTIFICATION_USER_")) notices.push_back(n.name);
            });
    }
    ~SSOTest() override { base::NotificationCenter::defaultCenter().removeObserver(token); }

    sandbox::GatewayRoad& road() { return sandbox.road(); }
    std::string handOver(const std::string& state, const std::string& host = "sso") {
        return "darev://" + host + "?app_id=" + kAppId +
               "&auth_code=" + road().loginApis().issueAuthorizationCode(kAppId, kNick) +
               "&state=" + state;
    }

    test::TestEnvironment env;
    test::GatewaySandbox sandbox;
    std::shared_ptr<ZDAppDelegate> app = std::make_shared<ZDAppDelegate>();
    std::vector<std::string> notices;
    base::NotificationCenter::Token token = 0;
};

TEST_F(SSOTest, RequestSendsItsDataParametersInOrder) {
    struct Case {
        std::string username, zapiToken;
        bool needCookie;
        base::Json data;
    };
    const Case cases[] = {
        {"",
         "",
         false,
         {{"appId", kAppId}, {"authorizationCode", "code-1"}, {"needCookie", false}}},
        {"dora",
         "zt",
         true,
         {{"appId", kAppId},
          {"authorizationCode", "code-1"},
          {"username", "dora"},
          {"needCookie", true},
          {"zapiToken", "zt"}}},
    };
    for (const auto& c : cases) {
        auto request = ZOZEVureroSsoLoginRequestEx::create();
        request->appId = kAppId;
        request->authorizationCode = "code-1";
        request->username = c.username;
        request->zapiToken = c.zapiToken;
        request->needCookie = c.needCookie;
        request->sendRequest();
        EXPECT_EQ(request->dataDict(), c.data);
        EXPECT_EQ(request->param("v"), "1.0");
        EXPECT_EQ(request->apiMethod(), kApi);
        request->cancel();
    }
}

TEST_F(SSOTest, AHandOverOfASignOnTheClientStartedLogsTheShopperIn) {
    const std::string state = app->beginVureroSso();
    EXPECT_GE(state.size(), 16u);
    EXPECT_NE(app->beginVureroSso(), state);  // each sign-on has its own

    EXPECT_TRUE(app->openURL(handOver(state), "com.pay.app", nullptr));
    ASSERT_TRUE(env.runUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(notices, std::vector<std::string>{KV_NOTIFICATION_USER_LOGGED_IN});
    EXPECT_TRUE(ZAPI::isLoggedIn());
    EXPECT_EQ(ZAPI::userNick(), kNick);

    // The exchange carried the hand-over's values, then the automatic login used its token.
    const auto exchange = road().calls(kApi);
    ASSERT_EQ(exchange.size(), 1u);
    EXPECT_EQ(exchange[0].answeredCode, "SUCCESS");
    EXPECT_EQ(exchange[0].params["v"], "1.0");
    EXPECT_EQ(exchange[0].params["data"]["appId"], kAppId);
    EXPECT_EQ(exchange[0].params["data"]["needCookie"], false);
    EXPECT_EQ(road().calls("com.virivo.client.sys.autoLogin").size(), 1u);
}

TEST_F(SSOTest, RefusedHandOversStartNoExchange) {
    const std::string used = app->beginVureroSso();
    ASSERT_TRUE(app->openURL(handOver(used), "", nullptr));
    ASSERT_TRUE(env.runUntil([&] { return ZAPI::isLoggedIn(); }));
    road().clearCalls();

    // While logged in, even a fresh state is refused (and stays unused).
    const std::string fresh = app->beginVureroSso();
    EXPECT_FALSE(app->openURL(handOver(fresh), "", nullptr));
    VADODConfiguration::shareInstance()->accountInfo()->clearAccountInfo();
    ASSERT_FALSE(ZAPI::isLoggedIn());

    const std::string code = road().loginApis().issueAuthorizationCode(kAppId, kNick);
    const std::string pending = app->beginVureroSso();
    const std::string refused[] = {
        handOver(""),  // no state
        "darev://sso?app_id=" + std::string(kAppId) + "&auth_code=" + code,
        handOver("forged-state"),          // not one the client issued
        handOver(used),                    // already used
        handOver(pending, "zidevezazuz"),  // the app's own action host
        "darev://sso?app_id=" + std::string(kAppId) + "&state=" + pending,
        "darev://sso?auth_code=" + code + "&state=" + pending,
        "darev://sso?app_id=&auth_code=" + code + "&state=" + pending,
    };
    for (const auto& url : refused) EXPECT_FALSE(app->openURL(url, "", nullptr)) << url;
    env.runUntilIdle();
    EXPECT_TRUE(road().calls(kApi).empty());
    EXPECT_FALSE(ZAPI::isLoggedIn());

    // The state refused while logged in is still good once nobody is.
    EXPECT_TRUE(app->openURL(handOver(fresh), "", nullptr));
    ASSERT_TRUE(env.runUntil([&] { return ZAPI::isLoggedIn(); }));
    VADODConfiguration::shareInstance()->accountInfo()->clearAccountInfo();
    road().clearCalls();

    // A state expires a few minutes after its sign-on started; a younger one is still good.
    env.advanceClock(ZDAppDelegate::kVureroSsoStateLifetime - 1);
    const std::string young = app->beginVureroSso();
    env.advanceClock(2);
    EXPECT_FALSE(app->openURL(handOver(pending), "", nullptr));
    env.runUntilIdle();
    EXPECT_TRUE(road().calls(kApi).empty());
    EXPECT_TRUE(app->openURL(handOver(young), "", nullptr));
    ASSERT_TRUE(env.runUntil([&] { return ZAPI::isLoggedIn(); }));
}

// Issues `count` sign-on states in a child process that then ends, as an earlier launch of
// the app would; the states come back through a pipe, one a line.
std::vector<std::string> statesIssuedByAnotherProcess(int count) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        auto app = std::make_shared<ZDAppDelegate>();
        std::string text;
        for (int i = 0; i < count; ++i) text += app->beginVureroSso() + "\n";
        const bool written = ::write(pipeEnds[1], text.data(), text.size()) ==
                             static_cast<ssize_t>(text.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {};
    std::vector<std::string> states;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        if (end > start) states.push_back(text.substr(start, end - start));
    return states;
}

TEST_F(SSOTest, AStateIssuedBeforeARestartIsGoodOnceWithinItsLifetime) {
    const auto states = statesIssuedByAnotherProcess(2);
    ASSERT_EQ(states.size(), 2u);
    ASSERT_NE(states[0], states[1]);

    env.advanceClock(ZDAppDelegate::kVureroSsoStateLifetime - 1);
    EXPECT_TRUE(app->openURL(handOver(states[0]), "", nullptr));
    ASSERT_TRUE(env.runUntil([&] { return ZAPI::isLoggedIn(); }));
    VADODConfiguration::shareInstance()->accountInfo()->clearAccountInfo();
    EXPECT_FALSE(app->openURL(handOver(states[0]), "", nullptr));  // used up

    // The other one has expired meanwhile: refused, and no longer kept.
    env.advanceClock(2);
    EXPECT_FALSE(app->openURL(handOver(states[1]), "", nullptr));
    EXPECT_TRUE(base::Keychain::shared()->allItems(ZDAppDelegate::kVureroSsoStateService).empty());
    env.runUntilIdle();
    EXPECT_EQ(road().calls(kApi).size(), 1u);
}

TEST_F(SSOTest, AStateIsKeptOnlyAsADigestAndNeverLogged) {
    base::AppLogCapture logs;
    const std::string state = app->beginVureroSso();
    ASSERT_FALSE(state.empty());
    ASSERT_TRUE(app->openURL(handOver(state), "", nullptr));
    ASSERT_TRUE(env.runUntil([&] { return ZAPI::isLoggedIn(); }));
    const std::string pending = app->beginVureroSso();
    ASSERT_FALSE(pending.empty());

    for (const auto& line : logs.lines()) {
        EXPECT_EQ(line.find(state), std::string::npos) << line;
        EXPECT_EQ(line.find(pending), std::string::npos) << line;
    }
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base::Sandbox::root())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const auto bytes = base::readFile(entry.path().string());
        ASSERT_TRUE(bytes) << entry.path();
        const std::string text(bytes->begin(), bytes->end());
        EXPECT_EQ(text.find(pending), std::string::npos) << entry.path();
        EXPECT_EQ(text.find(state), std::string::npos) << entry.path();
    }
    EXPECT_GT(files, 0u);
}

TEST_F(SSOTest, FailedOrIncompleteExchangeLeavesTheShopperLoggedOut) {
    for (const char* body :
         {R"({"ret":["FAIL_BIZ_SSO::refused"],"data":{}})",
          R"({"ret":["SUCCESS::ok"],"data":{"nick":"dora"}})", R"({"ret":["SUCCESS::ok"]})"}) {
        sandbox::GatewayRoad::Reply reply;
        reply.body = body;
        road().script(kApi, reply);
        ASSERT_TRUE(app->openURL(handOver(app->beginVureroSso()), "", nullptr));
        // The request leaves the registry once its reply has been handled.
        ASSERT_TRUE(
            env.runUntil([] { return VADODServerQueue::shareInstance()->requests().empty(); }));
        env.runUntilIdle();
        EXPECT_EQ(road().calls(kApi).size(), 1u);
        road().clearCalls();
    }
    env.runUntilIdle();
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(road().calls("com.virivo.client.sys.autoLogin").empty());
    EXPECT_FALSE(ZAPI::isLoggedIn());
}

TEST(SSOManagerTest, RecordsNamesNewestFirstInTheLibraryFolder) {
    const std::string path = ZDProjectConfiguration::libDir() + "/SSO.plist";
    EXPECT_EQ(ZDSSOManager::filePath(), path);
    EXPECT_FALSE(ZDSSOManager::recorded("dora"));  // no file yet

    EXPECT_TRUE(ZDSSOManager::add("dora"));
    EXPECT_TRUE(ZDSSOManager::recorded("dora"));
    EXPECT_FALSE(ZDSSOManager::recorded("Dora"));
    EXPECT_FALSE(ZDSSOManager::recorded(std::nullopt));

    EXPECT_TRUE(ZDSSOManager::add("eve"));
    EXPECT_TRUE(ZDSSOManager::add("dora"));  // listed again
    EXPECT_TRUE(ZDSSOManager::add(std::nullopt));
    const base::Json expected = {{"users", {"dora", "eve", "dora"}}, {"version", "1.0"}};
    EXPECT_EQ(base::Plist::readFile(path), expected);

    // installSSO starts over.
    EXPECT_TRUE(ZDSSOManager::installSSO());
    EXPECT_FALSE(ZDSSOManager::recorded("dora"));
    EXPECT_EQ(base::Plist::readFile(path),
              (base::Json{{"users", base::Json::array()}, {"version", "1.0"}}));

    // A Library folder that cannot be written reports the failure.
    base::removeItem(path);
    ASSERT_TRUE(base::createDirectories(path));  // a folder where the file should be
    EXPECT_FALSE(ZDSSOManager::installSSO());
    EXPECT_FALSE(ZDSSOManager::recorded("dora"));
}

}  // namespace
