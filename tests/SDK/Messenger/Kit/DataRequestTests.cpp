// The messenger kit's HTTP data request base: the parameters every request carries, where the
// login token goes (never in a URL, never to a plain remote host), the reply table, the
// delegate's order of events, and the user-settings requests against the sandbox's profile
// service over HTTP.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/QELDataRequest.h"
#include "SDK/Messenger/Kit/UserSettingRequests.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "base/TextEncoding.h"
#include "base/UserDefaults.h"
#include "net/HttpRequest.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/MessengerRoad.h"
#include "sandbox/MessengerWebRoad.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using messenger::DataEnvironment;
using messenger::NexoBaseDataRequest;
using messenger::QELBaseDataRequest;

// Records what the request tells its delegate, in order.
class Recorder final : public messenger::DataRequestDelegate {
public:
    void requestDidStartLoad(QELBaseDataRequest&) override { events.push_back("start"); }
    void requestDidFinishLoad(QELBaseDataRequest&) override { events.push_back("finish"); }
    void requestDidFailLoadWithError(QELBaseDataRequest&, const net::Error& error) override {
        events.push_back("fail:" + error.domain + ":" + std::to_string(error.intCode()));
    }
    void requestDidCancelLoad(QELBaseDataRequest&) override { events.push_back("cancel"); }
    bool ended() const {
        for (const auto& event : events)
            if (event == "finish" || event.rfind("fail:", 0) == 0) return true;
        return false;
    }
    std::vector<std::string> events;
};

class GetProbe : public NexoBaseDataRequest {
public:
    void processResult() override {
        NexoBaseDataRequest::processResult();
        ++processed;
    }
    int processed = 0;
};

// A request to a path the test sets.
class SlowProbe final : public GetProbe {
public:
    std::string getRequestUrl() const override { return url; }
    static inline std::string url;
};

class PostProbe final : public GetProbe {
public:
    int getRequestMethod() const override { return 1; }
};

class DataRequestTest : public testing::Test {
protected:
    void SetUp() override { DataEnvironment::sharedDataEnvironment().reset(); }
    void TearDown() override {
        DataEnvironment::sharedDataEnvironment().setToken(std::nullopt);
        DataEnvironment::sharedDataEnvironment().reset();
    }
    void logIn(const std::string& token, const std::string& userId) {
        DataEnvironment::sharedDataEnvironment().setToken(token);
        base::UserDefaults::standard()->setString(userId, DataEnvironment::kUserIdKey);
    }
    bool runUntilEnded(const Recorder& recorder) {
        return env.runUntil([&] { return recorder.ended(); }, 30);
    }

    test::TestEnvironment env;
    test::LoopbackServer server;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

const QELBaseDataRequest::Delegate kNoDelegate;

std::string hashed(const std::string& token) { return base::md5Hex(base::md5Hex(token)) + "_v1"; }

TEST_F(DataRequestTest, StaticParametersGoInTheQueryAndTheTokenInAHeader) {
    server.route("GET", "/probe.json", test::Reply{.body = R"({"code":200})"});
    logIn("tok-1", "rorivorualice");
    const auto request = QELBaseDataRequest::requestWithSpecialUrl<GetProbe>(
        recorder, server.url("/probe.json?"),
        base::Json{{"q", "a b&c/~:?#[]@!$'()*+,;=\"<>%{}|\\^`"}, {"n", 3}, {"ids", {"1", "2 3"}}});
    ASSERT_TRUE(runUntilEnded(*recorder));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish"}));
    const auto sent = server.lastRequest("/probe.json");
    // No "?" is added: the path brings it, and the hashed token is in no query.
    EXPECT_EQ(sent.query,
              "userId=rorivorualice&ver=2.1.1_VEDORU_PZ"
              "&q=a%20b%26c%2F%7E%3A%3F%23%5B%5D%40%21%24%27%28%29%2A%2B%2C%3B%3D%22%3C%3E%25%7B%7D%7C%5C%5E%60"
              "&n=3&ids=1%2C2%203");
    EXPECT_EQ(sent.header("token"), hashed("tok-1"));
    EXPECT_EQ(hashed("tok-1").size(), 35u);
    EXPECT_TRUE(request->isSuccess());
    EXPECT_EQ(request->processed, 1);
    EXPECT_FALSE(request->isLoading());

    // A caller's token replaces the hashed one (the plug-in requests send the raw token).
    *recorder = {};
    QELBaseDataRequest::requestWithSpecialUrl<GetProbe>(recorder, server.url("/probe.json?"),
                                                        base::Json{{"token", "raw-token"}});
    ASSERT_TRUE(runUntilEnded(*recorder));
    EXPECT_EQ(server.lastRequest("/probe.json").header("token"), "raw-token");
    EXPECT_EQ(server.lastRequest("/probe.json").query, "userId=rorivorualice&ver=2.1.1_VEDORU_PZ");
}

TEST_F(DataRequestTest, WithoutALoginTokenNoStaticParameterIsSent) {
    server.route("GET", "/probe.json", test::Reply{.body = R"({"code":200})"});
    base::UserDefaults::standard()->setString("rorivorualice", DataEnvironment::kUserIdKey);
    QELBaseDataRequest::requestWithSpecialUrl<GetProbe>(recorder, server.url("/probe.json?"), nullptr);
    ASSERT_TRUE(runUntilEnded(*recorder));
    const auto sent = server.lastRequest("/probe.json");
    EXPECT_EQ(sent.query, "");
    EXPECT_EQ(sent.header("token"), "");

    // getParamForKey looks inside a "data" JSON text when there is one.
    auto withData = QELBaseDataRequest::requestWithSpecialUrl<GetProbe>(
        kNoDelegate, server.url("/probe.json?"), base::Json{{"data", R"({"data":{"k":5}})"}, {"k", 1}});
    EXPECT_EQ(withData->getParamForKey("k"), 5);
    auto plain = QELBaseDataRequest::requestWithSpecialUrl<GetProbe>(kNoDelegate, server.url("/probe.json?"),
                                                                     base::Json{{"k", 1}});
    EXPECT_EQ(plain->getParamForKey("k"), 1);
    EXPECT_TRUE(plain->getParamForKey("missing").is_null());
    ASSERT_TRUE(env.runUntil([&] { return server.requestCount("/probe.json") == 3 && !plain->isLoading(); }));
}

TEST_F(DataRequestTest, ATokenGoesOnlyToHttpsOrThisMachine) {
    struct Case {
        const char* url;
        bool trusted;
    };
    for (const Case& c : {Case{"https://profile.example.invalid/api?", true},
                          Case{"http://127.0.0.1:8080/api?", true}, Case{"http://localhost/api?", true},
                          Case{"http://[::1]/api?", true}, Case{"http://profile.example.invalid/api?", false},
                          Case{"http://127.0.0.1.example.invalid/api?", false}, Case{"ftp://127.0.0.1/", false},
                          Case{"", false}, Case{"/relative?", false}})
        EXPECT_EQ(messenger::isTrustedEndpoint(c.url), c.trusted) << c.url;

    // A request with a token to a plain remote host fails at once and sends nothing.
    logIn("tok-1", "rorivorualice");
    const auto refused = QELBaseDataRequest::requestWithSpecialUrl<GetProbe>(
        recorder, "http://profile.example.invalid/api?", nullptr);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"fail:DataRequestErrorDomain:1"}));
    EXPECT_EQ(refused->httpRequest(), nullptr);
    EXPECT_EQ(refused->processed, 0);
}

TEST_F(DataRequestTest, PostSendsAFormAndASoundPart) {
    server.route("POST", "/form.json", test::Reply{.body = R"({"code":200})"});
    logIn("tok-2", "rorivorubob");
    QELBaseDataRequest::requestWithSpecialUrl<PostProbe>(recorder, server.url("/form.json?"),
                                                         base::Json{{"a", "x y"}, {"list", {1, 2}}});
    ASSERT_TRUE(runUntilEnded(*recorder));
    auto sent = server.lastRequest("/form.json");
    EXPECT_EQ(sent.query, "");
    EXPECT_NE(sent.header("content-type").find("application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_EQ(sent.body, "token=" + hashed("tok-2") + "&userId=rorivorubob&ver=2.1.1_VEDORU_PZ&a=x%20y&list=1%2C2");

    *recorder = {};
    const auto withSound = QELBaseDataRequest::requestWithSpecialUrl<PostProbe>(
        recorder, server.url("/form.json?"), base::Json{{"sound", std::string("#!AMR\n\x01\x02", 8)}});
    ASSERT_TRUE(runUntilEnded(*recorder));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_NE(server.lastRequest("/form.json").header("content-type").find("multipart/form-data"),
              std::string::npos);
    // The body as it went out (the test server keeps no multipart body).
    const auto& posted = withSound->httpRequest()->postBody;
    const std::string body(posted.begin(), posted.end());
    EXPECT_NE(body.find(R"(name="sound"; filename="sound")"), std::string::npos);
    EXPECT_NE(body.find("Content-Type: application/octet-stream"), std::string::npos);
    EXPECT_NE(body.find(std::string("#!AMR\n\x01\x02", 8)), std::string::npos);
    EXPECT_NE(body.find(R"(name="token")"), std::string::npos);
}

TEST_F(DataRequestTest, RepliesAndTheirResults) {
    struct Case {
        const char* name;
        std::string body;
        const char* event;  // "finish" or the failure
        bool success;
        const char* check;  // a resultDic key that must be there, or ""
    };
    const std::string gbMessage = *base::utf8ToGB18030(R"({"code":200,"msg":"你好"})");
    const std::vector<Case> cases = {
        {"array", "[1,2]", "finish", false, "data"},
        {"blank", "  \r\n\t ", "fail:URLErrorDomain:0", false, ""},
        {"notjson", "<html>busy</html>", "fail:URLErrorDomain:0", false, ""},
        {"nested", R"({"result":{"code":200,"msg":"ok"},"code":500})", "finish", true, "result"},
        {"toplevel", R"({"code":200})", "finish", true, ""},
        {"text200", R"({"code":"200"})", "finish", true, ""},
        {"nestedwithoutcode", R"({"result":{"msg":"x"},"code":200})", "finish", false, ""},
        {"servererror", R"({"code":500,"msg":"busy"})", "finish", false, ""},
        {"gb18030", gbMessage, "finish", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/reply/") + c.name;
        server.route("GET", path, test::Reply{.contentType = "application/json", .body = c.body});
        *recorder = {};
        const auto request = QELBaseDataRequest::requestWithSpecialUrl<GetProbe>(recorder, server.url(path), nullptr);
        ASSERT_TRUE(runUntilEnded(*recorder));
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", c.event}));
        EXPECT_EQ(request->isSuccess(), c.success);
        EXPECT_EQ(request->processed, std::string(c.event) == "finish" ? 1 : 0);
        if (*c.check) {
            EXPECT_TRUE(request->resultDic().contains(c.check));
        }
    }
    // The array reply is kept under "data"; the GB 18030 message is read as text.
    const auto array = QELBaseDataRequest::requestWithSpecialUrl<GetProbe>(kNoDelegate, server.url("/reply/array"), nullptr);
    const auto gb = QELBaseDataRequest::requestWithSpecialUrl<GetProbe>(kNoDelegate, server.url("/reply/gb18030"), nullptr);
    ASSERT_TRUE(env.runUntil([&] { return array->processed == 1 && gb->processed == 1; }));
    EXPECT_EQ(array->resultDic()["data"], base::Json({1, 2}));
    EXPECT_EQ(gb->result()->message(), "你好");
    const auto busy = QELBaseDataRequest::requestWithSpecialUrl<GetProbe>(kNoDelegate, server.url("/reply/servererror"), nullptr);
    ASSERT_TRUE(env.runUntil([&] { return busy->processed == 1; }));
    EXPECT_EQ(busy->result()->message(), "busy");
    EXPECT_EQ(busy->result()->code(), 500);
}

TEST_F(DataRequestTest, TransferFailureCancelAndAVanishedDelegate) {
    // Nothing listens: the client's error, and processResult does not run.
    test::LoopbackServer closed;
    const std::string closedUrl = closed.url("/gone?");
    closed.stop();
    auto failed = QELBaseDataRequest::requestWithSpecialUrl<GetProbe>(recorder, closedUrl, nullptr);
    ASSERT_TRUE(runUntilEnded(*recorder));
    ASSERT_FALSE(recorder->events.empty());
    EXPECT_EQ(recorder->events.back().rfind("fail:NetworkRequestErrorDomain:", 0), 0u) << recorder->events.back();
    EXPECT_EQ(failed->processed, 0);
    EXPECT_FALSE(failed->result().has_value());

    // Cancelled through its cancel subject while the server waits: cancel first, then the
    // client's cancel failure.
    server.route("GET", "/slow", test::Reply{.body = R"({"code":200})", .delaySeconds = 20});
    *recorder = {};
    SlowProbe::url = server.url("/slow");
    auto cancellable =
        QELBaseDataRequest::requestWithDelegate<SlowProbe>(recorder, base::Json::object(), "probeCancel");
    ASSERT_TRUE(env.runUntil([&] { return cancellable->isLoading(); }));
    base::NotificationCenter::defaultCenter().postNotificationName("probeCancel");
    ASSERT_TRUE(runUntilEnded(*recorder));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "cancel", "fail:NetworkRequestErrorDomain:4"}));
    EXPECT_FALSE(cancellable->isLoading());

    // A delegate gone before the reply hears nothing; processResult still runs.
    server.route("GET", "/late", test::Reply{.body = R"({"code":200})", .delaySeconds = 0.2});
    auto gone = std::make_shared<Recorder>();
    auto orphan = QELBaseDataRequest::requestWithSpecialUrl<GetProbe>(gone, server.url("/late"), nullptr);
    gone.reset();
    ASSERT_TRUE(env.runUntil([&] { return orphan->processed == 1; }, 30));
    EXPECT_TRUE(orphan->isSuccess());
}

TEST_F(DataRequestTest, ARequestLivesUntilItsTransferEndsWhicheverWayItEnds) {
    // The caller drops its pointer at once: the request lives on while its transfer is under
    // way and is let go when the transfer ends, also when it is abandoned without a callback.
    server.route("GET", "/ok", test::Reply{.body = R"({"code":200})"});
    server.route("GET", "/slow", test::Reply{.body = R"({"code":200})", .delaySeconds = 20});
    test::LoopbackServer closed;
    const std::string closedUrl = closed.url("/gone?");
    closed.stop();
    enum class End { Answered, Refused, Cancelled, Abandoned };
    const struct {
        const char* name;
        std::string url;
        End end;
    } cases[] = {
        {"answered", server.url("/ok?"), End::Answered},
        {"no server", closedUrl, End::Refused},
        {"cancelled", server.url("/slow?"), End::Cancelled},
        {"abandoned", server.url("/slow?"), End::Abandoned},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *recorder = {};
        std::weak_ptr<QELBaseDataRequest> weak =
            QELBaseDataRequest::requestWithSpecialUrl<GetProbe>(recorder, c.url, nullptr);
        ASSERT_FALSE(weak.expired()) << "let go before its transfer ended";
        if (c.end == End::Cancelled || c.end == End::Abandoned) {
            ASSERT_TRUE(env.runUntil([&] { return recorder->events == std::vector<std::string>{"start"}; }));
            ASSERT_FALSE(weak.expired());
            if (c.end == End::Cancelled)
                weak.lock()->cancelRequest();
            else
                EXPECT_EQ(net::HttpRequest::abandonAll(), 1u);
        }
        EXPECT_TRUE(env.runUntil([&] { return weak.expired(); })) << "still held after its end";
        EXPECT_EQ(recorder->ended(), c.end != End::Abandoned);
    }
}

// The sandbox's profile service: settings stored and read back with the hashed token.
class ProfileServiceTest : public DataRequestTest {
protected:
    void SetUp() override {
        DataRequestTest::SetUp();
        ASSERT_TRUE(sandbox.start()) << sandbox.error();
        messengerRoad = dynamic_cast<sandbox::MessengerRoad*>(sandbox.road("messenger"));
        ASSERT_NE(messengerRoad, nullptr);
        ASSERT_NE(sandbox.road("messenger-web"), nullptr);
        DataEnvironment::sharedDataEnvironment().setUrlRequestHost(sandbox.baseURL() + "/pnweb");
        DataEnvironment::sharedDataEnvironment().setProfileServiceURL(sandbox.baseURL() + "/pnweb");
    }
    sandbox::MarketplaceSandbox sandbox{sandbox::Options{
        .dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    sandbox::MessengerRoad* messengerRoad = nullptr;
};

TEST_F(ProfileServiceTest, UserSettingsStoredOnTheServiceAndInTheUserDefaults) {
    using messenger::GetUserSetting;
    using messenger::UpdateUserSetting;
    auto defaults = base::UserDefaults::standard();
    logIn(messengerRoad->issueToken("alice"), "rorivorualice");
    defaults->setObject(base::Json{{"stale", "1"}}, messenger::kUserSettingInfoKey);

    // "all" with no settings on the service: the stored ones go, and the sync is marked.
    auto first = QELBaseDataRequest::requestWithDelegate<GetUserSetting>(recorder, base::Json{{"settingKey", "all"}});
    ASSERT_TRUE(runUntilEnded(*recorder));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish"}));
    ASSERT_TRUE(first->isSuccess()) << first->resultString();
    EXPECT_TRUE(defaults->objectForKey(messenger::kUserSettingInfoKey).is_null());
    EXPECT_TRUE(defaults->boolForKey(messenger::kUserSettingSyncFlagKey));

    *recorder = {};
    auto update = QELBaseDataRequest::requestWithDelegate<UpdateUserSetting>(
        recorder, base::Json{{"settingKey", "msgSound"}, {"settingValue", "0"}});
    ASSERT_TRUE(runUntilEnded(*recorder));
    EXPECT_TRUE(update->isSuccess()) << update->resultString();
    EXPECT_EQ(defaults->objectForKey(messenger::kUserSettingInfoKey), (base::Json{{"msgSound", "0"}}));
    auto* web = dynamic_cast<sandbox::MessengerWebRoad*>(sandbox.road("messenger-web"));
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->settingsOf("alice"), (base::Json{{"msgSound", "0"}}));

    // One key merges into what is stored.
    defaults->setObject(base::Json{{"other", "x"}}, messenger::kUserSettingInfoKey);
    *recorder = {};
    auto one = QELBaseDataRequest::requestWithDelegate<GetUserSetting>(recorder, base::Json{{"settingKey", "msgSound"}});
    ASSERT_TRUE(runUntilEnded(*recorder));
    EXPECT_EQ(defaults->objectForKey(messenger::kUserSettingInfoKey), (base::Json{{"other", "x"}, {"msgSound", "0"}}));

    // The service's error form changes nothing: a token that is not the account's, a missing
    // parameter.
    DataEnvironment::sharedDataEnvironment().setToken("not-issued");
    *recorder = {};
    auto refused = QELBaseDataRequest::requestWithDelegate<GetUserSetting>(recorder, base::Json{{"settingKey", "all"}});
    ASSERT_TRUE(runUntilEnded(*recorder));
    EXPECT_EQ(recorder->events.back(), "finish");
    EXPECT_FALSE(refused->isSuccess());
    EXPECT_EQ(refused->result()->code(), 401);
    EXPECT_EQ(defaults->objectForKey(messenger::kUserSettingInfoKey), (base::Json{{"other", "x"}, {"msgSound", "0"}}));

    logIn(messengerRoad->issueToken("alice"), "rorivorualice");
    *recorder = {};
    auto missing = QELBaseDataRequest::requestWithDelegate<GetUserSetting>(recorder);
    ASSERT_TRUE(runUntilEnded(*recorder));
    EXPECT_EQ(missing->result()->code(), 400);
}

}  // namespace
