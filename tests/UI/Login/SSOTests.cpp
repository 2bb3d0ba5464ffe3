// Single sign-on from the payment service's app, against the sandbox's gateway road over real
// HTTP: the exchange request, the hand-over URL that the application delegate accepts or
// refuses, the shopper's confirmation, and the store of signed-on user names on real files.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../SDK/Gateway/GatewaySandbox.h"
#include "Assist/ZDProjectConfiguration.h"
#include "Core/ZDAppDelegate.h"
#include "Logic/Gateway/ZOZEVureroSsoLoginRequestEx.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Login/ZDSSOManager.h"
#include "base/AppLog.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"

namespace {

constexpr char kApi[] = "com.virivo.zoze.login.vureroSsoLogin";
constexpr char kAppId[] = "2014-pay-app";
constexpr char kNick[] = "dora";
constexpr char kPaymentApp[] = "com.nubila.vurero";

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
    // The URL the payment app opens, with a code the gateway issued for the shopper.
    std::string handOver(const std::string& host = "sso") {
        return "darev://" + host + "?app_id=" + kAppId +
               "&auth_code=" + road().loginApis().issueAuthorizationCode(kAppId, kNick);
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

TEST_F(SSOTest, AHandOverFromThePaymentAppLogsTheShopperInOnceConfirmed) {
    EXPECT_TRUE(app->openURL(handOver(), kPaymentApp, nullptr));
    ASSERT_TRUE(env.runUntil([&] { return app->ssoConfirmation() && app->ssoConfirmation()->isVisible(); }));
    EXPECT_NE(app->ssoConfirmation()->message().find(kNick), std::string::npos);
    EXPECT_TRUE(notices.empty()) << "nothing is logged in before the shopper says yes";
    EXPECT_TRUE(road().calls("com.virivo.client.sys.autoLogin").empty());

    ASSERT_TRUE(app->ssoConfirmation()->tapButtonWithTitle(base::Bundle::localizedString("sso_confirm_login")));
    ASSERT_TRUE(env.runUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(notices, std::vector<std::string>{KV_NOTIFICATION_USER_LOGGED_IN});
    EXPECT_TRUE(ZAPI::isLoggedIn());
    EXPECT_EQ(ZAPI::userNick(), kNick);
    EXPECT_EQ(app->ssoConfirmation(), nullptr);

    // The exchange carried the hand-over's values, then the automatic login used its token.
    const auto exchange = road().calls(kApi);
    ASSERT_EQ(exchange.size(), 1u);
    EXPECT_EQ(exchange[0].answeredCode, "SUCCESS");
    EXPECT_EQ(exchange[0].params["v"], "1.0");
    EXPECT_EQ(exchange[0].params["data"]["appId"], kAppId);
    EXPECT_EQ(exchange[0].params["data"]["needCookie"], false);
    EXPECT_EQ(road().calls("com.virivo.client.sys.autoLogin").size(), 1u);

    // While logged in, a further hand-over is refused.
    EXPECT_FALSE(app->openURL(handOver(), kPaymentApp, nullptr));
}

TEST_F(SSOTest, ACancelledConfirmationLogsNobodyIn) {
    ASSERT_TRUE(app->openURL(handOver(), kPaymentApp, nullptr));
    ASSERT_TRUE(env.runUntil([&] { return app->ssoConfirmation() && app->ssoConfirmation()->isVisible(); }));
    ASSERT_TRUE(app->ssoConfirmation()->tapButtonWithTitle(base::Bundle::localizedString("common_cancel")));
    env.fastForwardBy(1);
    EXPECT_EQ(app->ssoConfirmation(), nullptr);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(road().calls("com.virivo.client.sys.autoLogin").empty());
    EXPECT_FALSE(ZAPI::isLoggedIn());
}

TEST_F(SSOTest, RefusedHandOversStartNoExchange) {
    const std::string code = road().loginApis().issueAuthorizationCode(kAppId, kNick);
    const struct {
        std::string url, source;
    } refused[] = {
        {handOver(), ""},                            // opened by nobody known
        {handOver(), "com.other.app"},               // opened by another app
        {handOver(), "device.page"},                 // as the device page opens links
        {handOver("zidevezazuz"), kPaymentApp},      // the app's own action host
        {"darev://sso?app_id=" + std::string(kAppId), kPaymentApp},
        {"darev://sso?auth_code=" + code, kPaymentApp},
        {"darev://sso?app_id=&auth_code=" + code, kPaymentApp},
    };
    for (const auto& c : refused) EXPECT_FALSE(app->openURL(c.url, c.source, nullptr)) << c.url << " " << c.source;
    env.runUntilIdle();
    EXPECT_TRUE(road().calls(kApi).empty());
    EXPECT_EQ(app->ssoConfirmation(), nullptr);

    // While logged in, even the payment app's hand-over is refused.
    sandbox.logIn("someone");
    ASSERT_TRUE(ZAPI::isLoggedIn());
    EXPECT_FALSE(app->openURL(handOver(), kPaymentApp, nullptr));
    env.runUntilIdle();
    EXPECT_TRUE(road().calls(kApi).empty());
}

TEST_F(SSOTest, TheTokenIsNeverLoggedNorStored) {
    const std::string token = "sso-token-4f1c9a7e";
    sandbox::GatewayRoad::Reply reply;
    reply.body = R"({"ret":["SUCCESS::ok"],"data":{"nick":"dora","autoLoginToken":")" + token + R"("}})";
    road().script(kApi, reply);
    base::AppLogCapture logs;
    ASSERT_TRUE(app->openURL(handOver(), kPaymentApp, nullptr));
    ASSERT_TRUE(env.runUntil([&] { return app->ssoConfirmation() != nullptr; }));

    for (const auto& line : logs.lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
    base::UserDefaults::standard()->synchronize();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base::Sandbox::root())) {
        if (!entry.is_regular_file() || entry.path().string().find("sandbox-data") != std::string::npos) continue;
        const auto bytes = base::readFile(entry.path().string());
        ASSERT_TRUE(bytes) << entry.path();
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()).find(token), std::string::npos) << entry.path();
    }
}

TEST_F(SSOTest, FailedOrIncompleteExchangeLeavesTheShopperLoggedOut) {
    for (const char* body :
         {R"({"ret":["FAIL_BIZ_SSO::refused"],"data":{}})",
          R"({"ret":["SUCCESS::ok"],"data":{"nick":"dora"}})", R"({"ret":["SUCCESS::ok"]})"}) {
        sandbox::GatewayRoad::Reply reply;
        reply.body = body;
        road().script(kApi, reply);
        ASSERT_TRUE(app->openURL(handOver(), kPaymentApp, nullptr));
        // The request leaves the registry once its reply has been handled.
        ASSERT_TRUE(
            env.runUntil([] { return VADODServerQueue::shareInstance()->requests().empty(); }));
        env.runUntilIdle();
        EXPECT_EQ(road().calls(kApi).size(), 1u);
        EXPECT_EQ(app->ssoConfirmation(), nullptr);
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
