// The sandbox gateway's login APIs as the login library meets them over real HTTP: its users
// file, app tokens bound to one user and one login, check codes after repeated wrong
// passwords, and single sign-on authorization codes.
#include <cctype>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "GatewaySandbox.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/VADODLoginEngine.h"
#include "SDK/Gateway/VADODLoginModel.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "support/TestEnvironment.h"

namespace {

using sandbox::GatewayLoginApis;

class GatewayLoginRoadTest : public testing::Test {
protected:
    GatewayLoginRoadTest() {
        sandbox.road().loginApis().addUser({"carol", "right-one", "2088000333", false});
        engine->setHttpsLogin(false);
    }

    VADODLoginResult login(const std::string& password, const std::string& id = "",
                           const std::string& code = "") {
        return engine->loginWithUsername("carol", password, id, code, true, {}, true, nullptr,
                                         nullptr, nullptr);
    }
    static std::string subCode(const VADODLoginResult& result) {
        return result.errorResponse ? result.errorResponse->sub_code.value_or("") : "";
    }

    test::TestEnvironment env;
    test::GatewaySandbox sandbox;
    std::shared_ptr<VADODLoginEngine> engine = std::make_shared<VADODLoginEngine>();
};

TEST_F(GatewayLoginRoadTest, UsersFileKeepsItsRandomPasswordsPerDataFolder) {
    const std::string folder = base::appendPath(sandbox.server().dataFolder(), "gateway");
    ASSERT_TRUE(base::fileExists(base::appendPath(folder, "users.json")));
    const auto shopper = sandbox.road().loginApis().user("shopper");
    ASSERT_TRUE(shopper);
    EXPECT_FALSE(shopper->password.empty());
    const auto guarded = sandbox.road().loginApis().user("guarded");
    ASSERT_TRUE(guarded);
    EXPECT_TRUE(guarded->needsCheckCode);

    GatewayLoginApis sameFolder(folder);
    ASSERT_TRUE(sameFolder.prepare());
    const auto same = sameFolder.user("shopper");
    ASSERT_TRUE(same);
    EXPECT_EQ(same->password, shopper->password);
    GatewayLoginApis otherFolder(base::appendPath(base::Sandbox::root(), "other-gateway"));
    ASSERT_TRUE(otherFolder.prepare());
    const auto other = otherFolder.user("shopper");
    ASSERT_TRUE(other);
    EXPECT_NE(other->password, shopper->password);

    // The file's user logs in with the file's password.
    auto result = engine->loginWithUsername("shopper", shopper->password, true, {}, true,
                                            nullptr, nullptr, nullptr);
    EXPECT_EQ(result.errorResponse, nullptr);
}

TEST_F(GatewayLoginRoadTest, RepeatedWrongPasswordsBringACheckCode) {
    sandbox.road().loginApis().setCheckCodeAfterFailures(2);
    EXPECT_EQ(subCode(login("wrong")), "PASSWORD_ERROR");
    EXPECT_EQ(subCode(login("wrong")), "PASSWORD_ERROR");
    auto demanded = login("right-one");
    EXPECT_EQ(subCode(demanded), "ERROR_NEED_CHECK_CODE");
    ASSERT_FALSE(demanded.checkCodeId.empty());

    // A wrong code uses the id up and brings a new one.
    auto wrongCode = login("right-one", demanded.checkCodeId, "----");
    EXPECT_EQ(subCode(wrongCode), "ERROR_NEED_CHECK_CODE");
    EXPECT_EQ(sandbox.road().loginApis().checkCodeText(demanded.checkCodeId), "");
    EXPECT_NE(wrongCode.checkCodeId, demanded.checkCodeId);

    // The code is not case-sensitive; success resets the count.
    const std::string next = sandbox.road().loginApis().checkCodeText(wrongCode.checkCodeId);
    std::string lower = next;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(login("right-one", wrongCode.checkCodeId, lower).errorResponse, nullptr);
    EXPECT_EQ(login("right-one").errorResponse, nullptr);
}

TEST_F(GatewayLoginRoadTest, AppTokenServesOneLoginOfItsOwnUser) {
    auto tokenModel = VADODLoginGetAppTokenModel::create();
    tokenModel->username = "carol";
    tokenModel->httpsLogin = false;
    std::shared_ptr<VADODErrorResponse> error;
    auto token = tokenModel->getAppToken(error);
    ASSERT_TRUE(token);
    const std::string appToken = (*token)["autoLoginToken"];
    const std::string pubKey = (*token)["pubKey"];
    EXPECT_NE(pubKey.find('\n'), std::string::npos);

    auto model = VADODLoginLoginModel::create();
    model->httpsLogin = false;
    ASSERT_FALSE(model->loginWithUsername("shopper", "x", appToken, pubKey, "", "", error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->sub_code, "APP_TOKEN_INVALID");
    // Refused for another user, the token is used up all the same.
    error.reset();
    ASSERT_FALSE(model->loginWithUsername("carol", "right-one", appToken, pubKey, "", "", error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->sub_code, "APP_TOKEN_INVALID");
}

TEST_F(GatewayLoginRoadTest, SingleSignOnCodeGivesNickAndAutoLoginToken) {
    const std::string code = sandbox.road().loginApis().issueAuthorizationCode("pay-app", "carol");
    auto send = [&](const std::string& appId) {
        auto request = KVSDKGWAPServer::requestWithMethod("com.virivo.zoze.login.vureroSsoLogin");
        request->addParam("1.0", "v");
        request->addDataParam(appId, "appId");
        request->addDataParam(code, "authorizationCode");
        request->startSynchronous();
        return request;
    };
    auto subCodeOf = [](const std::shared_ptr<KVSDKGWAPServer>& request) {
        return request->vadodError ? request->vadodError->sub_code.value_or("") : "(no error)";
    };
    EXPECT_EQ(subCodeOf(send("other-app")), "AUTH_CODE_INVALID");
    auto granted = send("pay-app");
    // The refused try above did not use the code up; this one does.
    ASSERT_EQ(granted->vadodError, nullptr);
    const auto data = granted->responseJSON().value()["data"];
    EXPECT_EQ(data["nick"], "carol");
    const std::string token = data["autoLoginToken"];
    EXPECT_EQ(subCodeOf(send("pay-app")), "AUTH_CODE_INVALID");

    auto session = engine->autoLoginWithUsername("carol", token, true, {}, true, nullptr, nullptr);
    EXPECT_EQ(session.errorResponse, nullptr);
    auto account = VADODConfiguration::shareInstance()->accountInfo();
    EXPECT_EQ(account->nick(), "carol");
    EXPECT_EQ(account->loginToken(), token);  // kept for the session's renewal
}

}  // namespace
