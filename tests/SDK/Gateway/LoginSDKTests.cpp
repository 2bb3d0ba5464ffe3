// The login library against the sandbox's gateway road over real HTTP: password login with
// the app token, RSA password and check codes, automatic login, the session check, logout,
// and the automatic login that the gateway core runs after an expired session.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "GatewaySandbox.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODAutoLoginCoordinator.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/VADODLoginEngine.h"
#include "SDK/Gateway/VADODLoginModel.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "net/CookieStorage.h"
#include "support/TestEnvironment.h"
#include "ui/ImageCodec.h"

namespace {

using sandbox::GatewayLoginApis;
using sandbox::GatewayRoad;

constexpr char kUser[] = "alice";
constexpr char kPassword[] = "Pa55-word!";
constexpr char kUserId[] = "2088000111";
constexpr char kGetAppToken[] = "com.virivo.client.sys.getAppToken";
constexpr char kLogin[] = "com.virivo.client.sys.login";
constexpr char kAutoLogin[] = "com.virivo.client.sys.autoLogin";
constexpr char kCheckLogin[] = "com.virivo.client.sys.checklogin";

std::string dataText(const GatewayRoad::Call& call, const char* key) {
    const auto& data = call.params["data"];
    return data.is_object() && data.contains(key) ? data[key].get<std::string>() : "";
}

GatewayRoad::Reply jsonReply(const std::string& body) {
    GatewayRoad::Reply reply;
    reply.body = body;
    return reply;
}

// What the callbacks of one call saw.
struct Callbacks {
    std::vector<std::string> log;
    std::shared_ptr<VADODErrorResponse> error;
    std::string checkCodeId, checkCodeURL;
    bool onMain = true;

    VADODLoginEngine::SuccessBlock success() {
        return [this](VADODLoginEngine&, const std::string& text) {
            onMain = onMain && base::RunLoop::isMainThread();
            log.push_back(text.empty() ? "success (no text)" : "success");
        };
    }
    VADODLoginEngine::FailBlock fail() {
        return [this](VADODLoginEngine&, std::shared_ptr<VADODErrorResponse> e,
                      const std::string&) {
            onMain = onMain && base::RunLoop::isMainThread();
            error = e;
            log.push_back("fail " + (e ? e->errorCode.value_or("") : "(no error)"));
        };
    }
    VADODLoginEngine::NeedCheckCodeBlock checkCode() {
        return [this](VADODLoginEngine&, const std::string& id, const std::string& url,
                      std::shared_ptr<VADODErrorResponse> e) {
            onMain = onMain && base::RunLoop::isMainThread();
            error = e;
            checkCodeId = id;
            checkCodeURL = url;
            log.push_back("check code " + (e ? e->errorCode.value_or("") : "(no error)"));
        };
    }
};

class LoginSDKTest : public testing::Test {
protected:
    LoginSDKTest() {
        road().loginApis().addUser({kUser, kPassword, kUserId, false});
        // Production keeps httpsLogin on; the secure endpoint is the loopback road here.
        VADODConfiguration::shareInstance()->setWapAPISecurityURL(sandbox.endpoint());
        VADODLoginEngine::install(engine);
        for (const char* name : {kLoginSDKNotificationLoginSuccess, kLoginSDKNotificationLoginFail,
                                 kNotificationLoginLogout})
            tokens.push_back(base::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const base::Notification& n) {
                    std::lock_guard guard(noticeLock);
                    notices.push_back(n.name);
                }));
    }
    ~LoginSDKTest() override {
        for (auto token : tokens) base::NotificationCenter::defaultCenter().removeObserver(token);
        VADODLoginEngine::install(nullptr);
    }

    GatewayRoad& road() { return sandbox.road(); }
    std::vector<std::string> takeNotices() {
        std::lock_guard guard(noticeLock);
        return std::exchange(notices, {});
    }
    // Logs kUser in synchronously and forgets the traffic and notices of that (callers wrap
    // it in ASSERT_NO_FATAL_FAILURE).
    void logIn() {
        auto result = engine->loginWithUsername(kUser, kPassword, true, {}, true, nullptr,
                                                nullptr, nullptr);
        ASSERT_EQ(result.errorResponse, nullptr);
        road().clearCalls();
        takeNotices();
    }
    // A stored session as another login left it.
    void storeOldSession() {
        auto session = road().createSession("bob");
        account->setSid(session.sid);
        account->setEcode(session.ecode);
        account->setNick("bob");
        oldSid = session.sid;
    }

    test::TestEnvironment env;
    test::GatewaySandbox sandbox;
    std::shared_ptr<VADODAccountInfo> account = VADODConfiguration::shareInstance()->accountInfo();
    std::shared_ptr<VADODLoginEngine> engine = std::make_shared<VADODLoginEngine>();
    std::mutex noticeLock;
    std::vector<std::string> notices;
    std::vector<base::NotificationCenter::Token> tokens;
    std::string oldSid;
};

TEST_F(LoginSDKTest, PasswordLoginFetchesTokenLogsOutThenLogsInWithTheEncryptedPassword) {
    storeOldSession();
    Callbacks callbacks;
    auto result = engine->loginWithUsername(kUser, kPassword, true, {{"from", "test"}}, true,
                                            callbacks.success(), callbacks.fail(),
                                            callbacks.checkCode());
    env.runUntilIdle();

    ASSERT_EQ(result.errorResponse, nullptr);
    EXPECT_TRUE(callbacks.log.empty());  // a synchronous call makes no callback
    EXPECT_EQ(result.userInfo, (base::Json{{"from", "test"}}));
    EXPECT_EQ(takeNotices(), (std::vector<std::string>{kNotificationLoginLogout,
                                                       kLoginSDKNotificationLoginSuccess}));

    const auto calls = road().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].api, kGetAppToken);
    EXPECT_EQ(dataText(calls[0], "key"), kUser);
    const auto& login = calls[1];
    EXPECT_EQ(login.api, kLogin);
    EXPECT_EQ(login.answeredCode, "SUCCESS");  // token, zapiToken and password all checked
    EXPECT_EQ(login.method, "POST");
    EXPECT_EQ(login.params["v"], "v3");
    EXPECT_EQ(dataText(login, "needSSOToken"), "true");
    EXPECT_EQ(dataText(login, "appKey"), test::kSandboxAppKey);
    EXPECT_FALSE(dataText(login, "zapiToken").empty());
    EXPECT_FALSE(login.params["data"].contains("checkCodeId"));
    const std::string cipher = dataText(login, "password");
    EXPECT_NE(cipher, kPassword);
    EXPECT_EQ(cipher.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(login.query.find(cipher), std::string::npos);  // never in the URL
    EXPECT_EQ(login.query.find("password"), std::string::npos);

    // The session is the road's, written into the account store with its cookies.
    const std::string sid = account->sid().value_or("");
    EXPECT_TRUE(road().isLiveSession(sid));
    EXPECT_NE(sid, oldSid);
    EXPECT_EQ(road().nickOfSession(sid), kUser);
    EXPECT_EQ(account->nick(), kUser);
    EXPECT_EQ(account->userId(), kUserId);
    EXPECT_FALSE(account->ecode().value_or("").empty());
    EXPECT_FALSE(account->logintime().value_or("").empty());
    EXPECT_FALSE(account->loginKey().value_or("").empty());
    EXPECT_TRUE(road().loginApis().isAutoLoginToken(kUser, account->loginToken().value_or("")));
    EXPECT_FALSE(result.ssoToken.empty());
    EXPECT_EQ(account->ssoToken(), result.ssoToken);
    EXPECT_EQ(engine->ssoToken(), result.ssoToken);
    EXPECT_FALSE(account->pubkey().value_or("").empty());
    ASSERT_TRUE(account->cookies().is_array());
    bool unb = false;
    for (const auto& cookie : net::CookieStorage::shared()->cookies())
        unb = unb || (cookie.name == "unb" && cookie.value == kUserId);
    EXPECT_TRUE(unb);
}

TEST_F(LoginSDKTest, LoginCallsGoToTheSecureEndpointUnlessHttpsLoginIsOff) {
    const std::string closed = "http://127.0.0.1:" + std::to_string(test::closedPort()) +
                               GatewayRoad::kEndpointPath;
    auto configuration = VADODConfiguration::shareInstance();
    struct Case {
        bool https;
        std::string plainURL, secureURL;
    };
    for (const Case& c : {Case{true, closed, sandbox.endpoint()},
                          Case{false, sandbox.endpoint(), closed}}) {
        configuration->setWapAPIURL(c.plainURL);
        configuration->setWapAPISecurityURL(c.secureURL);
        engine->setHttpsLogin(c.https);
        auto login = engine->loginWithUsername(kUser, kPassword, true, {}, true, nullptr,
                                               nullptr, nullptr);
        EXPECT_EQ(login.errorResponse, nullptr) << "https " << c.https;
        auto again = engine->autoLoginWithUsername(kUser, account->loginToken().value_or(""),
                                                   true, {}, true, nullptr, nullptr);
        EXPECT_EQ(again.errorResponse, nullptr) << "https " << c.https;
    }
    EXPECT_EQ(road().calls(kLogin).size(), 2u);
    EXPECT_EQ(road().calls(kAutoLogin).size(), 2u);
}

TEST_F(LoginSDKTest, AppTokenFailurePostsNothingAndKeepsTheSession) {
    storeOldSession();
    road().script(kGetAppToken,
                  jsonReply(R"({"ret":["FAIL_SYS_SERVICE_FAULT::服务错误"],"data":{}})"));
    Callbacks callbacks;
    engine->loginWithUsername(kUser, kPassword, false, {}, true, callbacks.success(),
                              callbacks.fail(), callbacks.checkCode());
    ASSERT_TRUE(env.runUntil([&] { return !callbacks.log.empty(); }));
    env.runUntilIdle();

    EXPECT_EQ(callbacks.log, (std::vector<std::string>{"fail FAIL_SYS_SERVICE_FAULT"}));
    EXPECT_TRUE(callbacks.onMain);
    EXPECT_TRUE(takeNotices().empty());
    EXPECT_EQ(account->sid(), oldSid);
    EXPECT_EQ(account->nick(), "bob");
    EXPECT_TRUE(road().calls(kLogin).empty());
    ASSERT_NE(engine->errorResponse(), nullptr);
    EXPECT_EQ(engine->errorResponse()->errorCode, "FAIL_SYS_SERVICE_FAULT");
}

TEST_F(LoginSDKTest, WrongPasswordHasLoggedOutAndPostsTheFailure) {
    storeOldSession();
    Callbacks callbacks;
    auto immediate = engine->loginWithUsername(kUser, "wrong", false, {}, true,
                                               callbacks.success(), callbacks.fail(),
                                               callbacks.checkCode());
    EXPECT_EQ(immediate.errorResponse, nullptr);  // an asynchronous call answers later
    ASSERT_TRUE(env.runUntil([&] { return !callbacks.log.empty(); }));
    env.runUntilIdle();

    EXPECT_EQ(callbacks.log, (std::vector<std::string>{"fail FAIL_BIZ_LOGIN"}));
    EXPECT_TRUE(callbacks.onMain);
    EXPECT_EQ(callbacks.error->sub_code, "PASSWORD_ERROR");
    EXPECT_FALSE(callbacks.error->errorLocation.value_or("").empty());
    EXPECT_EQ(takeNotices(), (std::vector<std::string>{kNotificationLoginLogout,
                                                       kLoginSDKNotificationLoginFail}));
    EXPECT_FALSE(account->sid());
    EXPECT_FALSE(account->nick());
    EXPECT_TRUE(account->pubkey());  // only the key material of the attempt stays
    EXPECT_TRUE(account->appToken());
    EXPECT_TRUE(road().isLiveSession(oldSid));  // logout is local
}

TEST_F(LoginSDKTest, CheckCodeDemandCallsTheCheckCodeBlockWithoutFailure) {
    road().loginApis().addUser({"guarded-user", kPassword, "2088000222", true});
    struct Case {
        const char* name;
        std::string user;
        bool scripted;
        std::string code;
    };
    for (const Case& c : {Case{"road demand", "guarded-user", false, "ERROR_NEED_CHECK_CODE"},
                          Case{"numeric sub-code", kUser, true, "1003"}}) {
        if (c.scripted)
            road().script(kLogin, jsonReply(R"({"ret":["FAIL_BIZ_LOGIN::登录失败","1003::请输入验证码"],)"
                                            R"("data":{"checkCodeId":"id-1","checkCodeUrl":"http://pic/1.png"}})"));
        Callbacks callbacks;
        engine->loginWithUsername(c.user, kPassword, false, {}, true, callbacks.success(),
                                  callbacks.fail(), callbacks.checkCode());
        ASSERT_TRUE(env.runUntil([&] { return !callbacks.log.empty(); })) << c.name;
        env.runUntilIdle();

        EXPECT_EQ(callbacks.log, (std::vector<std::string>{"check code " + c.code})) << c.name;
        EXPECT_EQ(callbacks.error->errorCode, c.code) << c.name;
        EXPECT_FALSE(callbacks.checkCodeId.empty()) << c.name;
        EXPECT_NE(callbacks.checkCodeURL.find(".png"), std::string::npos) << c.name;
        EXPECT_EQ(engine->checkCodeId(), callbacks.checkCodeId) << c.name;
        EXPECT_EQ(takeNotices(), (std::vector<std::string>{kNotificationLoginLogout})) << c.name;
        EXPECT_FALSE(account->sid()) << c.name;
    }
}

TEST_F(LoginSDKTest, CheckCodeRoundRefreshReadAndLogin) {
    road().loginApis().addUser({"guarded-user", kPassword, "2088000222", true});
    auto first = engine->loginWithUsername("guarded-user", kPassword, true, {}, true, nullptr,
                                           nullptr, nullptr);
    ASSERT_NE(first.errorResponse, nullptr);
    EXPECT_EQ(first.errorResponse->errorCode, "ERROR_NEED_CHECK_CODE");

    Callbacks callbacks;
    auto fresh = engine->refreshCheckCodeSyn(true, {{"screen", "login"}}, true,
                                             callbacks.success(), callbacks.fail());
    ASSERT_EQ(fresh.errorResponse, nullptr);
    ASSERT_FALSE(fresh.checkCodeId.empty());
    EXPECT_EQ(engine->checkCodeURL(), fresh.checkCodeURL);
    EXPECT_EQ(engine->userInfo(), (base::Json{{"screen", "login"}}));
    const std::string code = road().loginApis().checkCodeText(fresh.checkCodeId);
    ASSERT_EQ(code.size(), 4u);

    // The picture behind the URL is a real PNG.
    const std::string base = sandbox.server().baseURL();
    ASSERT_EQ(fresh.checkCodeURL.rfind(base, 0), 0u);
    httplib::Client client(base);
    auto picture = client.Get(fresh.checkCodeURL.substr(base.size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    auto bitmap = ui::decodeImage(std::span(
        reinterpret_cast<const uint8_t*>(picture->body.data()), picture->body.size()));
    ASSERT_TRUE(bitmap);
    EXPECT_GT(bitmap->width, bitmap->height);

    // An id without its text is not sent at all; the road asks again.
    road().clearCalls();
    auto idOnly = engine->loginWithUsername("guarded-user", kPassword, fresh.checkCodeId, "",
                                            true, {}, true, nullptr, nullptr, nullptr);
    EXPECT_EQ(idOnly.errorResponse->errorCode, "ERROR_NEED_CHECK_CODE");
    EXPECT_FALSE(road().calls(kLogin).at(0).params["data"].contains("checkCodeId"));

    auto next = engine->refreshCheckCodeSyn(true, {}, true, nullptr, nullptr);
    auto done = engine->loginWithUsername("guarded-user", kPassword, next.checkCodeId,
                                          road().loginApis().checkCodeText(next.checkCodeId),
                                          true, {}, true, nullptr, nullptr, nullptr);
    EXPECT_EQ(done.errorResponse, nullptr);
    EXPECT_EQ(account->nick(), "guarded-user");
    ASSERT_FALSE(road().calls(kLogin).empty());
    const auto sent = road().calls(kLogin).back();
    EXPECT_EQ(dataText(sent, "checkCodeId"), next.checkCodeId);
    env.runUntilIdle();
    EXPECT_TRUE(callbacks.log.empty());
}

TEST_F(LoginSDKTest, AsynchronousCheckCodeRefreshReportsOnTheMainThread) {
    Callbacks callbacks;
    auto immediate = engine->refreshCheckCodeSyn(false, {}, true, callbacks.success(),
                                                 callbacks.fail());
    EXPECT_TRUE(immediate.checkCodeId.empty());
    ASSERT_TRUE(env.runUntil([&] { return !callbacks.log.empty(); }));
    EXPECT_EQ(callbacks.log, (std::vector<std::string>{"success"}));
    EXPECT_TRUE(callbacks.onMain);
    EXPECT_FALSE(road().loginApis().checkCodeText(engine->checkCodeId()).empty());
}

TEST_F(LoginSDKTest, LocalErrors) {
    struct Case {
        const char* name;
        std::string user, password;
        std::string appTokenReply, loginReply;  // scripted when not empty
        const char* code;
        size_t loginCalls;
    };
    const Case cases[] = {
        {"no user name", "", kPassword, "", "", kLoginUsernameOrPasswordIsNULL, 0},
        {"no password", kUser, "", "", "", kLoginUsernameOrPasswordIsNULL, 0},
        {"no token in reply", kUser, kPassword,
         R"({"ret":["SUCCESS::调用成功"],"data":{"pubKey":"9\n3"}})", "", kLoginUnKnowError, 0},
        {"unusable key", kUser, kPassword,
         R"({"ret":["SUCCESS::调用成功"],"data":{"pubKey":"12345\n3","token":"t"}})", "",
         kLoginUnKnowError, 0},
        {"no session in reply", kUser, kPassword, "",
         R"({"ret":["SUCCESS::调用成功"],"data":{"sid":"s"}})", kLoginUnKnowError, 1},
    };
    for (const auto& c : cases) {
        road().clearCalls();
        if (!c.appTokenReply.empty()) road().script(kGetAppToken, jsonReply(c.appTokenReply));
        if (!c.loginReply.empty()) road().script(kLogin, jsonReply(c.loginReply));
        auto result = engine->loginWithUsername(c.user, c.password, true, {}, true, nullptr,
                                                nullptr, nullptr);
        ASSERT_NE(result.errorResponse, nullptr) << c.name;
        EXPECT_EQ(result.errorResponse->errorCode, c.code) << c.name;
        EXPECT_FALSE(result.errorResponse->msg.value_or("").empty()) << c.name;
        EXPECT_FALSE(result.errorResponse->errorLocation.value_or("").empty()) << c.name;
        EXPECT_EQ(road().calls(kLogin).size(), c.loginCalls) << c.name;
        EXPECT_EQ(road().calls(kGetAppToken).size(), c.user.empty() ? 0u : 1u) << c.name;
    }

    std::shared_ptr<VADODErrorResponse> error;
    auto model = VADODLoginLoginModel::create();
    EXPECT_FALSE(model->loginWithUsername(kUser, kPassword, "", "123456789\n3", "", "", error));
    EXPECT_EQ(error->errorCode, kLoginPubKeyOrAppTokenIsNULL);
    EXPECT_EQ(error->msg, "pubkey或appToken不能为空");

    auto autoLogin = engine->autoLoginWithUsername(kUser, "", true, {}, true, nullptr, nullptr);
    EXPECT_EQ(autoLogin.errorResponse->errorCode, kLoginAutoLoginTokenIsNULL);
}

TEST_F(LoginSDKTest, AutoLoginMakesANewSessionAndKeepsTheStoredToken) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    const std::string token = account->loginToken().value();
    const std::string firstSid = account->sid().value();

    Callbacks callbacks;
    engine->autoLoginWithUsername(kUser, token, false, {}, true, callbacks.success(),
                                  callbacks.fail());
    ASSERT_TRUE(env.runUntil([&] { return !callbacks.log.empty(); }));
    env.runUntilIdle();

    EXPECT_EQ(callbacks.log, (std::vector<std::string>{"success"}));
    EXPECT_TRUE(callbacks.onMain);
    EXPECT_EQ(takeNotices(), (std::vector<std::string>{kNotificationLoginLogout,
                                                       kLoginSDKNotificationLoginSuccess}));
    EXPECT_EQ(account->loginToken(), token);
    EXPECT_NE(account->sid(), firstSid);
    EXPECT_TRUE(road().isLiveSession(account->sid().value_or("")));
    EXPECT_EQ(account->userId(), kUserId);
    const auto calls = road().calls(kAutoLogin);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "POST");
    EXPECT_EQ(calls[0].query.find(token), std::string::npos);
    EXPECT_EQ(calls[0].params["v"], "v3");
    EXPECT_EQ(dataText(calls[0], "key"), kUser);

    // The token stays good for the next renewal.
    auto again = engine->autoLoginWithUsername(kUser, token, true, {}, true, nullptr, nullptr);
    EXPECT_EQ(again.errorResponse, nullptr);
}

TEST_F(LoginSDKTest, AutoLoginFailureTakesTheSubCodeAndPostsTheFailure) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    const std::string sid = account->sid().value();
    auto result = engine->autoLoginWithUsername(kUser, "not-a-token", true, {}, true, nullptr,
                                                nullptr);
    ASSERT_NE(result.errorResponse, nullptr);
    EXPECT_EQ(result.errorResponse->errorCode, "TOKEN_INVALID");
    EXPECT_EQ(result.errorResponse->msg, result.errorResponse->sub_msg);
    EXPECT_EQ(takeNotices(), (std::vector<std::string>{kLoginSDKNotificationLoginFail}));
    EXPECT_EQ(account->sid(), sid);  // a failed renewal leaves the stored session alone
}

TEST_F(LoginSDKTest, AutoLoginForZozeServerUsesTheStoredNickAndToken) {
    // Nothing stored: a local failure, no traffic.
    EXPECT_EQ(engine->autoLoginForZozeServer(), VADODAutoLoginAnswer::Refused);
    EXPECT_TRUE(road().calls().empty());
    ASSERT_NE(engine->errorResponse(), nullptr);
    EXPECT_EQ(engine->errorResponse()->errorCode, kLoginUsernameOrPasswordIsNULL);

    ASSERT_NO_FATAL_FAILURE(logIn());
    const std::string sid = account->sid().value_or("");
    EXPECT_EQ(engine->autoLoginForZozeServer(), VADODAutoLoginAnswer::Succeeded);
    EXPECT_NE(account->sid(), sid);
    EXPECT_EQ(road().calls(kAutoLogin).size(), 1u);
}

TEST_F(LoginSDKTest, AutoLoginForZozeServerTellsARefusalFromNoAnswer) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    const std::string token = account->loginToken().value_or("");
    const std::string sid = account->sid().value_or("");
    ASSERT_FALSE(token.empty());
    auto configuration = VADODConfiguration::shareInstance();

    // No answer: nothing listens, or the reply is a proxy's error page. The stored session
    // and token stay as they were.
    configuration->setWapAPISecurityURL("http://127.0.0.1:" + std::to_string(test::closedPort()) +
                                        "/gw");
    EXPECT_EQ(engine->autoLoginForZozeServer(), VADODAutoLoginAnswer::Unreachable);
    configuration->setWapAPISecurityURL(sandbox.endpoint());
    GatewayRoad::Reply page;
    page.status = 502;
    page.body = "<html><body>Bad Gateway</body></html>";
    page.contentType = "text/html";
    road().script(kAutoLogin, page);
    EXPECT_EQ(engine->autoLoginForZozeServer(), VADODAutoLoginAnswer::Unreachable);
    EXPECT_EQ(account->loginToken(), token);
    EXPECT_EQ(account->sid(), sid);

    // The server's own answer that the token is no good is a refusal.
    account->setLoginToken("not-a-token");
    EXPECT_EQ(engine->autoLoginForZozeServer(), VADODAutoLoginAnswer::Refused);
    ASSERT_NE(engine->errorResponse(), nullptr);
    EXPECT_EQ(engine->errorResponse()->errorCode, "TOKEN_INVALID");
}

TEST_F(LoginSDKTest, ExpiredSessionRenewedByTheCoordinatorWithTheRealEngine) {
    constexpr char kApi[] = "test.cart";
    road().requireSession(kApi);
    ASSERT_NO_FATAL_FAILURE(logIn());
    const std::string expired = account->sid().value();
    road().expireSession(expired);

    class Recorder : public VADODServerDelegate {
    public:
        void requestSuccess(VADODServer&) override { log.push_back("success"); }
        void requestFailed(VADODServer& r) override {
            log.push_back("fail " + (r.vadodError ? r.vadodError->errorCode.value_or("") : "-"));
        }
        std::vector<std::string> log;
    };
    std::atomic<bool> renewedOnMain = true;
    auto renewed = base::NotificationCenter::defaultCenter().addObserverForName(
        kLoginSDKNotificationLoginSuccess, nullptr,
        [&](const base::Notification&) { renewedOnMain = base::RunLoop::isMainThread(); });
    auto recorder = std::make_shared<Recorder>();
    auto request = KVSDKGWAPServer::requestWithMethod(kApi);
    request->addParam("1.0", "v");
    request->autoLogin = true;
    request->setDelegate(recorder);
    request->startAsynchronous();
    ASSERT_TRUE(env.runUntil([&] { return !recorder->log.empty(); }));

    EXPECT_EQ(recorder->log, (std::vector<std::string>{"success"}));
    const auto calls = road().calls(kApi);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].answeredCode, "ERR_SID_INVALID");
    EXPECT_EQ(calls[1].answeredCode, "SUCCESS");
    EXPECT_EQ(road().calls(kAutoLogin).size(), 1u);
    EXPECT_FALSE(renewedOnMain);  // the login ran on the coordinator's thread
    EXPECT_NE(account->sid(), expired);
    EXPECT_TRUE(road().isLiveSession(account->sid().value_or("")));
    base::NotificationCenter::defaultCenter().removeObserver(renewed);
}

TEST_F(LoginSDKTest, WithWorkerThreadsCallbacksComeWhereAsked) {
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    Callbacks login;
    engine->loginWithUsername(kUser, kPassword, false, {}, false, login.success(), login.fail(),
                              login.checkCode());
    ASSERT_TRUE(env.runUntil([&] { return !login.log.empty(); }));
    EXPECT_EQ(login.log, (std::vector<std::string>{"success"}));
    EXPECT_TRUE(login.onMain);  // login callbacks always come on the main thread

    std::atomic<int> state = 0;  // 1: on the main thread, 2: elsewhere
    engine->autoLoginWithUsername(
        kUser, account->loginToken().value_or(""), false, {}, false,
        [&](VADODLoginEngine&, const std::string&) {
            state = base::RunLoop::isMainThread() ? 1 : 2;
        },
        nullptr);
    ASSERT_TRUE(env.runUntil([&] { return state != 0; }));
    EXPECT_EQ(state, 2);
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Inline);
}

TEST_F(LoginSDKTest, ModelsRunAsOperations) {
    auto tokenModel = VADODLoginGetAppTokenModel::create();
    tokenModel->username = kUser;
    bool tokenDone = false;
    tokenModel->startWithBlock([&](VADODLoginModel&, std::shared_ptr<VADODErrorResponse> error) {
        EXPECT_EQ(error, nullptr);
        EXPECT_TRUE(base::RunLoop::isMainThread());
        tokenDone = true;
    });
    ASSERT_TRUE(env.runUntil([&] { return tokenDone; }));
    EXPECT_FALSE(tokenModel->pubkey.empty());
    EXPECT_FALSE(tokenModel->appToken.empty());
    EXPECT_EQ(tokenModel->responseJSON().value()["data"]["token"], tokenModel->appToken);

    auto loginModel = VADODLoginLoginModel::create();
    loginModel->username = kUser;
    loginModel->password = kPassword;
    loginModel->pubkey = tokenModel->pubkey;
    loginModel->appToken = tokenModel->appToken;
    bool loginDone = false;
    loginModel->startWithBlock([&](VADODLoginModel&, std::shared_ptr<VADODErrorResponse> error) {
        EXPECT_EQ(error, nullptr);
        loginDone = true;
    });
    ASSERT_TRUE(env.runUntil([&] { return loginDone; }));
    EXPECT_TRUE(road().isLiveSession(loginModel->sid));
    EXPECT_EQ(loginModel->userId, kUserId);
    EXPECT_TRUE(road().loginApis().isAutoLoginToken(kUser, loginModel->loginToken));
    EXPECT_TRUE(loginModel->cookies.is_array());
    EXPECT_FALSE(account->sid());  // the operation form leaves the account store alone
}

TEST_F(LoginSDKTest, SessionCheck) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    const std::string sid = account->sid().value();
    EXPECT_TRUE(engine->checkSessionAdjectiveWithUsername(kUser, sid, true, true, nullptr));
    EXPECT_FALSE(engine->checkSessionAdjectiveWithUsername("bob", sid, true, true, nullptr));
    EXPECT_EQ(road().calls(kCheckLogin).at(0).method, "POST");  // the checked sid in the body

    // Asynchronous: false at once, the answer through the block.
    std::optional<bool> answer;
    EXPECT_FALSE(engine->checkSessionAdjectiveWithUsername(
        kUser, sid, false, true, [&](std::shared_ptr<VADODErrorResponse> error, bool isLogin) {
            EXPECT_EQ(error, nullptr);
            EXPECT_TRUE(base::RunLoop::isMainThread());
            answer = isLogin;
        }));
    ASSERT_TRUE(env.runUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);

    // Numbers no integer holds are a malformed answer: not logged in.
    const std::pair<const char*, bool> answers[] = {
        {"1e300", false}, {"-1e300", false}, {"18446744073709551615", false}, {"1", true}, {"\"1\"", true}};
    for (const auto& [isLogin, loggedIn] : answers) {
        SCOPED_TRACE(isLogin);
        road().script(kCheckLogin, jsonReply(std::string(R"({"ret":["SUCCESS::调用成功"],"data":{"isLogin":)") +
                                             isLogin + "}}"));
        EXPECT_EQ(engine->checkSessionAdjectiveWithUsername(kUser, sid, true, true, nullptr), loggedIn);
    }

    road().expireSession(sid);
    EXPECT_FALSE(engine->checkSessionAdjectiveWithUsername(kUser, sid, true, true, nullptr));
}

TEST_F(LoginSDKTest, CancelledLoginMakesNoCallbacks) {
    Callbacks callbacks;
    engine->loginWithUsername(kUser, kPassword, false, {}, true, callbacks.success(),
                              callbacks.fail(), callbacks.checkCode());
    engine->cancelReqeust();
    ASSERT_TRUE(env.runUntil([&] { return account->sid().has_value(); }));
    env.runUntilIdle();
    EXPECT_TRUE(callbacks.log.empty());
}

TEST_F(LoginSDKTest, SetCookies) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_FALSE(net::CookieStorage::shared()->cookies().empty());
    engine->setCookies(base::Json());  // null: nothing happens
    EXPECT_FALSE(net::CookieStorage::shared()->cookies().empty());
    engine->setCookies(base::Json("unb=1; Domain=.darev.example; Path=/"));
    EXPECT_TRUE(net::CookieStorage::shared()->cookies().empty());  // deleted, none set
}

TEST_F(LoginSDKTest, ShareInstanceInstallsTheLibraryEngineInstalledNeverCreates) {
    VADODLoginEngine::install(nullptr);
    EXPECT_EQ(VADODLoginEngine::installed(), nullptr);
    auto made = VADODLoginEngine::shareInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(VADODLoginEngine::installed(), made);
    EXPECT_EQ(VADODLoginEngine::shareInstance(), made);
    EXPECT_TRUE(made->httpsLogin());
}

}  // namespace
