// Open-platform requests over real HTTP against the sandbox's open-platform road (which checks
// the app key, timestamp, sign and session itself): the protocol parameters and the sign, the
// session rule, results and "error_response" replies, reply cleaning, transport and parse
// errors, and cancelling.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GatewaySandbox.h"
#include "OpenPlatformSandbox.h"
#include "SDK/Gateway/KVSDKZAPIServer.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODCacheFile.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODRequestDataSource.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/Digest.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using test::closedPort;
using test::inRegistry;

constexpr double kNow = 1700000000.75;
constexpr char kMethod[] = "virivo.item.get";

class Recorder : public VADODServerDelegate {
public:
    void requestStarted(VADODServer&) override { log.push_back("start"); }
    void requestSuccess(VADODServer&) override { log.push_back("success"); }
    void requestFailed(VADODServer& r) override {
        log.push_back("fail " + (r.vadodError ? r.vadodError->errorCode.value_or("(none)") : "-"));
    }
    // The latest report, "(nothing)" before the first.
    std::string last() const { return log.empty() ? "(nothing)" : log.back(); }
    std::vector<std::string> log;
};

class ZAPIRequestTest : public testing::Test {
protected:
    ZAPIRequestTest() {
        base::Clock::setWall(kNow);
        sandbox.road().setResult(kMethod, {{"item", {{"title", "马克杯"}}}});
    }

    std::shared_ptr<KVSDKZAPIServer> makeRequest(const std::string& method = kMethod) {
        auto request = KVSDKZAPIServer::requestWithMethod(method);
        request->setDelegate(delegate);
        return request;
    }
    // Starts asynchronously and runs the loop until the run has ended and been reported
    // (callers wrap it in ASSERT_NO_FATAL_FAILURE).
    void runAsynchronously(const std::shared_ptr<KVSDKZAPIServer>& request) {
        const size_t before = delegate->log.size();
        request->startAsynchronous();
        ASSERT_TRUE(env.runUntil([&] { return !inRegistry(request); }));
        env.runUntilIdle();  // the queued success selector
        ASSERT_GT(delegate->log.size(), before);
    }
    std::string loggedInSession() {
        const std::string session = sandbox.road().createSession();
        VADODConfiguration::shareInstance()->accountInfo()->setZapiSession(session);
        return session;
    }
    sandbox::OpenPlatformRoad::Call lastCall() {
        auto calls = sandbox.road().calls();
        EXPECT_FALSE(calls.empty());
        return calls.empty() ? sandbox::OpenPlatformRoad::Call{} : calls.back();
    }

    test::TestEnvironment env;
    test::OpenPlatformSandbox sandbox;
    std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();
};

TEST_F(ZAPIRequestTest, SignsSortedParametersAndKeepsTheFirstTimestamp) {
    auto configuration = VADODConfiguration::shareInstance();
    configuration->setTimestampOffset(120);
    const std::string session = loggedInSession();
    auto request = makeRequest();
    request->addParam("2", "b");
    request->addParam("1", "a");
    request->addParam("1.0", "v");  // replaced by the protocol's version
    request->startSynchronous();
    ASSERT_EQ(request->vadodError, nullptr) << request->vadodError->description();

    const std::string timestamp =
        base::DateFormatter("yyyy-MM-dd HH:mm:ss").format(base::Date(kNow + 120));
    const std::string text = std::string("a1app_key") + test::kOpenPlatformAppKey +
                             "b2formatjsonmethod" + kMethod + "session" + session +
                             "sign_methodmd5timestamp" + timestamp + "v2.0";
    EXPECT_EQ(request->signBaseString(), text);
    const std::string sign =
        base::md5Hex(test::kOpenPlatformSecret + text + test::kOpenPlatformSecret,
                     base::HexCase::Upper);
    EXPECT_EQ(request->param("sign"), sign);

    // On the wire: a POST to the bare endpoint, every parameter a form field.
    auto call = lastCall();
    EXPECT_EQ(call.httpMethod, "POST");
    EXPECT_EQ(call.query, "");
    EXPECT_EQ(call.params["sign"], sign);
    EXPECT_EQ(call.params["timestamp"], timestamp);
    EXPECT_EQ(call.params.size(), 10u);

    // A later start keeps the timestamp and signs the same set ("sign" itself left out).
    env.advanceClock(60);
    request->startSynchronous();
    EXPECT_EQ(request->vadodError, nullptr);
    EXPECT_EQ(request->param("timestamp"), timestamp);
    EXPECT_EQ(request->param("sign"), sign);
}

TEST_F(ZAPIRequestTest, NonStringValuesAreSignedAsTheTextSent) {
    // The sorted keys put the number and the object before string parameters; the road
    // recomputes the sign from what it received, so any gap in the signing shows.
    auto request = makeRequest();
    request->addParam(5, "count");
    request->addParam(base::Json{{"ids", {1, 2}}}, "filter");
    request->addParam(true, "has_stock");
    request->addParam("x", "zz");
    request->startSynchronous();
    ASSERT_EQ(request->vadodError, nullptr) << request->vadodError->description();
    auto call = lastCall();
    EXPECT_EQ(call.params["count"], request->param("count"));
    EXPECT_EQ(call.params["filter"], R"({"ids":[1,2]})");
    EXPECT_EQ(call.params["has_stock"], request->param("has_stock"));
    EXPECT_EQ(call.params["zz"], "x");
}

TEST_F(ZAPIRequestTest, SessionIsSentOnlyForALoggedInUserWhoNeedsIt) {
    struct Case {
        bool loggedIn;
        bool needsUserSession;
        bool sent;
    };
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        auto account = VADODConfiguration::shareInstance()->accountInfo();
        account->setZapiSession(std::nullopt);
        const std::string session = c.loggedIn ? loggedInSession() : "";
        auto request = makeRequest();
        request->needsUserSession = c.needsUserSession;
        request->usePost = false;  // a GET, unless a session has to travel
        // A session left from an earlier start does not stay once it is not wanted.
        request->addParam("stale", "session");
        request->startSynchronous();
        EXPECT_EQ(request->vadodError, nullptr);
        auto call = lastCall();
        EXPECT_EQ(call.params.contains("session"), c.sent) << c.loggedIn << c.needsUserSession;
        if (c.sent) {
            EXPECT_EQ(call.params["session"], session);
        }
        // The session never lands in the URL.
        EXPECT_EQ(call.httpMethod, c.sent ? "POST" : "GET");
        EXPECT_EQ(call.query.find("session"), std::string::npos);
    }
}

TEST_F(ZAPIRequestTest, ResultAndErrorReplies) {
    // Success: the method's result member, delivered to the block then the delegate.
    auto ok = makeRequest();
    int finished = 0;
    ok->onFinishedBlock = [&](VADODServer&) { ++finished; };
    ASSERT_NO_FATAL_FAILURE(runAsynchronously(ok));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "success"}));
    EXPECT_EQ(finished, 1);
    const auto result = ok->responseJSON();
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)["item_get_response"]["item"]["title"], "马克杯");

    // An expired session: the road's numeric code 27 becomes the text "27".
    const std::string session = loggedInSession();
    sandbox.road().expireSession(session);
    delegate->log.clear();
    auto expired = makeRequest();
    ASSERT_NO_FATAL_FAILURE(runAsynchronously(expired));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "fail 27"}));
    ASSERT_TRUE(expired->vadodError);
    EXPECT_EQ(expired->vadodError->msg, "Invalid session");
    EXPECT_EQ(expired->vadodError->sub_code, "isv.session-expired");
    const auto refusal = expired->responseJSON();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(expired->vadodError->raw, (*refusal)["error_response"]);

    // The other refusals, synchronously.
    VADODConfiguration::shareInstance()->accountInfo()->setZapiSession(std::nullopt);
    auto unknown = makeRequest("virivo.nothing.here");
    unknown->startSynchronous();
    ASSERT_TRUE(unknown->vadodError);
    EXPECT_EQ(unknown->vadodError->errorCode, "22");
    VADODConfiguration::shareInstance()->setAppSecret("not-the-secret");
    auto badSign = makeRequest();
    badSign->startSynchronous();
    ASSERT_TRUE(badSign->vadodError);
    EXPECT_EQ(badSign->vadodError->errorCode, "25");
}

TEST_F(ZAPIRequestTest, ReplyIsCleanedOfLineBreaksAndTabs) {
    sandbox::OpenPlatformRoad::Reply raw;
    raw.body = "{\"item_get_response\":\r\n{\"title\":\"a\tb\",\n\"note\":\"x\r\ny\"}}\n";
    sandbox.road().script(kMethod, raw);
    auto request = makeRequest();
    request->startSynchronous();
    ASSERT_EQ(request->vadodError, nullptr);
    EXPECT_EQ(request->responseString(),
              "{\"item_get_response\":{\"title\":\"a    b\",\"note\":\"xy\"}}");
    const auto cleaned = request->responseJSON();
    ASSERT_TRUE(cleaned);
    EXPECT_EQ((*cleaned)["item_get_response"]["title"], "a    b");
}

TEST_F(ZAPIRequestTest, ReplyThatIsNotJSONFails) {
    sandbox::OpenPlatformRoad::Reply html;
    html.body = "<html><body>busy</body></html>";
    html.contentType = "text/html";
    sandbox.road().script(kMethod, html);
    sandbox.road().script(kMethod, html);

    auto sync = makeRequest();
    sync->startSynchronous();
    ASSERT_TRUE(sync->vadodError);
    EXPECT_EQ(sync->vadodError->errorCode, "JSON_PASE_ERROR");
    EXPECT_EQ(sync->vadodError->msg, "JSON 解析错误");
    EXPECT_EQ(sync->responseString(), html.body);

    auto async = makeRequest();
    ASSERT_NO_FATAL_FAILURE(runAsynchronously(async));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "fail JSON_PASE_ERROR"}));
}

TEST_F(ZAPIRequestTest, TransportErrors) {
    test::LoopbackServer slowServer;
    test::Reply late;
    late.body = "{}";
    late.delaySeconds = 1.5;
    slowServer.route("POST", "/router/rest", late);
    auto slow = makeRequest();
    slow->mainURLForRequest = slowServer.url("/router/rest");
    slow->timeOutSeconds = 0.3;
    ASSERT_NO_FATAL_FAILURE(runAsynchronously(slow));
    EXPECT_EQ(delegate->last(), "fail vadod request timeout");
    ASSERT_TRUE(slow->vadodError);
    EXPECT_EQ(slow->vadodError->msg, "网络连接超时");
    EXPECT_EQ(slow->endpoint(), slowServer.url("/router/rest"));

    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/router/rest";
    auto async = makeRequest();
    async->mainURLForRequest = refused;
    ASSERT_NO_FATAL_FAILURE(runAsynchronously(async));
    EXPECT_EQ(delegate->last(), "fail vadod request not network");
    auto sync = makeRequest();
    sync->mainURLForRequest = refused;
    sync->startSynchronous();
    ASSERT_TRUE(sync->vadodError);
    EXPECT_EQ(sync->vadodError->errorCode, "vadod request not network");
    EXPECT_EQ(sync->vadodError->msg, "无网络");
}

TEST_F(ZAPIRequestTest, CancelledRequestReportsNothing) {
    test::LoopbackServer slowServer;
    test::Reply late;
    late.body = R"({"item_get_response":{}})";
    late.delaySeconds = 0.2;
    slowServer.route("POST", "/router/rest", late);
    auto cancelled = makeRequest();
    cancelled->mainURLForRequest = slowServer.url("/router/rest");
    int blockCalls = 0;
    cancelled->onFinishedBlock = cancelled->onFailBlock = [&](VADODServer&) { ++blockCalls; };
    cancelled->startAsynchronous();
    EXPECT_TRUE(inRegistry(cancelled));
    cancelled->clearDelegatesAndCancel();
    EXPECT_FALSE(inRegistry(cancelled));

    // A request sent afterwards has its whole run meanwhile.
    auto later = makeRequest();
    ASSERT_NO_FATAL_FAILURE(runAsynchronously(later));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "success"}));
    EXPECT_EQ(blockCalls, 0);
    EXPECT_EQ(cancelled->delegate(), nullptr);
}

TEST_F(ZAPIRequestTest, ReplyCacheAnswersWithoutTraffic) {
    auto first = makeRequest();
    first->startSynchronousByCacheKey("item-1", 60);
    ASSERT_EQ(first->vadodError, nullptr);
    EXPECT_EQ(VADODCacheFile::cacheFileGet("item-1"), first->responseString());
    sandbox.road().clearCalls();

    auto cached = makeRequest();
    cached->startSynchronousByCacheKey("item-1", 60);
    EXPECT_TRUE(cached->isFromCache);
    EXPECT_EQ(cached->responseString(), first->responseString());
    auto cachedAsync = makeRequest();
    cachedAsync->startAsynchronousByCacheKey("item-1", 60);
    EXPECT_TRUE(env.runUntil([&] { return !delegate->log.empty(); }));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"success"}));
    EXPECT_TRUE(sandbox.road().calls().empty());
}

}  // namespace
