// Replies of gateway requests over real HTTP against the sandbox's gateway road: the "ret"
// status list, transport and parse errors, the callbacks, the local reply cache, cancelling,
// the clock-correction filter and an own error handler.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GatewaySandbox.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODCacheFile.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/VADODRequestDataSource.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "support/TestEnvironment.h"

namespace {

using test::closedPort;
using test::inRegistry;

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

// An app-style request whose responseJSON is only the reply's "data".
class DataOnlyRequest : public KVSDKGWAPServer {
public:
    static std::shared_ptr<DataOnlyRequest> create(const std::string& api) {
        std::shared_ptr<DataOnlyRequest> request(new DataOnlyRequest);
        request->initWithMethod(api);
        return request;
    }
    std::optional<base::Json> responseJSON() const override {
        auto whole = KVSDKGWAPServer::responseJSON();
        if (!whole || !whole->contains("data")) return std::nullopt;
        return (*whole)["data"];
    }
};

sandbox::GatewayRoad::Reply jsonReply(const std::string& body) {
    sandbox::GatewayRoad::Reply reply;
    reply.body = body;
    return reply;
}

class GatewayReplyTest : public testing::Test {
protected:
    std::shared_ptr<KVSDKGWAPServer> makeRequest(const std::string& api = "test.echo") {
        auto request = KVSDKGWAPServer::requestWithMethod(api);
        request->addParam("1.0", "v");
        request->setDelegate(delegate);
        return request;
    }
    // Starts asynchronously and runs the loop until the run has ended and been reported
    // (callers wrap it in ASSERT_NO_FATAL_FAILURE).
    void runAsynchronously(const std::shared_ptr<KVSDKGWAPServer>& request) {
        const size_t before = delegate->log.size();
        request->startAsynchronous();
        ASSERT_TRUE(env.runUntil([&] { return !inRegistry(request); }));
        env.runUntilIdle();  // the queued success selector and filters
        ASSERT_GT(delegate->log.size(), before);
    }

    test::TestEnvironment env;
    test::GatewaySandbox sandbox;
    std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();
};

TEST_F(GatewayReplyTest, RetListDecidesSuccessAndError) {
    struct Case {
        const char* body;
        bool error;
        const char* code;
        const char* msg;
        const char* subCode;
        const char* subMsg;
    };
    const Case cases[] = {
        {R"({"ret":["SUCCESS::done"],"data":{}})", false, "", "", "", ""},
        {R"({"ret":["success::done"],"data":{}})", false, "", "", "", ""},
        {R"({"ret":["FAIL_A::first text","SUB_B::second text"],"data":{"x":1}})", true, "FAIL_A",
         "first text", "SUB_B", "second text"},
        {R"({"data":{}})", true, "", "", "", ""},
        {R"({"ret":[]})", true, "", "", "", ""},
        {R"({"ret":["A::B::C"]})", true, "", "", "", ""},
        {R"({"ret":["SUCCESS"]})", true, "", "", "", ""},
    };
    for (const auto& c : cases) {
        sandbox.road().script("test.ret", jsonReply(c.body));
        auto request = makeRequest("test.ret");
        request->startSynchronous();
        EXPECT_EQ(request->responseString(), c.body);
        ASSERT_EQ(request->vadodError != nullptr, c.error) << c.body;
        if (!c.error) continue;
        const auto& error = *request->vadodError;
        EXPECT_EQ(error.errorCode, c.code) << c.body;
        EXPECT_EQ(error.msg, c.msg) << c.body;
        EXPECT_EQ(error.sub_code, c.subCode) << c.body;
        EXPECT_EQ(error.sub_msg, c.subMsg) << c.body;
        const auto parsed = base::parseJson(c.body);
        ASSERT_TRUE(parsed) << c.body;
        EXPECT_EQ(error.raw, *parsed) << c.body;
    }
}

TEST_F(GatewayReplyTest, SuccessReachesBlockThenDelegate) {
    auto request = makeRequest();
    request->addDataParam("5", "itemId");
    request->onFinishedBlock = [&](VADODServer&) { delegate->log.push_back("block"); };
    ASSERT_NO_FATAL_FAILURE(runAsynchronously(request));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "block", "success"}));
    EXPECT_EQ(request->vadodError, nullptr);
    // The road accepted the sign and echoed the business parameters.
    const auto reply = request->responseJSON();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["data"]["echo"]["itemId"], "5");
    ASSERT_EQ(sandbox.road().calls().size(), 1u);
    EXPECT_EQ(sandbox.road().calls()[0].answeredCode, "SUCCESS");
    EXPECT_TRUE(request->responseHeaders.has_value());
}

TEST_F(GatewayReplyTest, ErrorReplyReachesFailureCallbacks) {
    sandbox.road().script("test.echo",
                          jsonReply(R"({"ret":["FAIL_BIZ::售罄","SUB::库存不足"],"data":{}})"));
    auto request = makeRequest();
    int blockCalls = 0;
    request->onFailBlock = [&](VADODServer&) { ++blockCalls; };
    ASSERT_NO_FATAL_FAILURE(runAsynchronously(request));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "fail FAIL_BIZ"}));
    EXPECT_EQ(blockCalls, 1);
    ASSERT_TRUE(request->vadodError);
    EXPECT_EQ(request->vadodError->msg, "售罄");
    EXPECT_EQ(request->vadodError->sub_msg, "库存不足");
}

TEST_F(GatewayReplyTest, TransportErrors) {
    // A reply slower than the request's timeout.
    auto slowReply = jsonReply(R"({"ret":["SUCCESS::late"]})");
    slowReply.delaySeconds = 1.5;
    sandbox.road().script("test.echo", slowReply);
    auto slow = makeRequest();
    slow->timeOutSeconds = 0.3;
    ASSERT_NO_FATAL_FAILURE(runAsynchronously(slow));
    EXPECT_EQ(delegate->last(), "fail vadod request timeout");
    ASSERT_TRUE(slow->vadodError);
    EXPECT_EQ(slow->vadodError->msg, "网络连接超时");

    // Nothing listening: asynchronous and synchronous starts give the same error.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(closedPort()) + sandbox::GatewayRoad::kEndpointPath;
    auto async = makeRequest();
    async->mainURLForRequest = refused;
    ASSERT_NO_FATAL_FAILURE(runAsynchronously(async));
    EXPECT_EQ(delegate->last(), "fail vadod request not network");
    ASSERT_TRUE(async->vadodError);
    EXPECT_EQ(async->vadodError->msg, "无网络");
    auto sync = makeRequest();
    sync->mainURLForRequest = refused;
    sync->startSynchronous();
    ASSERT_TRUE(sync->vadodError);
    EXPECT_EQ(sync->vadodError->errorCode, "vadod request not network");
    EXPECT_EQ(sync->vadodError->msg, "无网络");
}

TEST_F(GatewayReplyTest, PageThatIsNotJSON) {
    sandbox::GatewayRoad::Reply html;
    html.body = "<html><body>busy</body></html>";
    html.contentType = "text/html";
    sandbox.road().script("test.echo", html);
    sandbox.road().script("test.echo", html);

    auto sync = makeRequest();
    sync->startSynchronous();
    ASSERT_TRUE(sync->vadodError);
    EXPECT_EQ(sync->vadodError->errorCode, "JSON_PASE_ERROR");
    EXPECT_EQ(sync->vadodError->msg, "JSON 解析错误");
    EXPECT_FALSE(sync->vadodError->errorLocation.value_or("").empty());
    EXPECT_EQ(sync->vadodError->raw,
              (base::Json{{"code", "JSON_PASE_ERROR"}, {"msg", "JSON 解析错误"}}));
    EXPECT_EQ(sync->responseString(), html.body);

    auto async = makeRequest();
    ASSERT_NO_FATAL_FAILURE(runAsynchronously(async));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "fail (none)"}));
    ASSERT_TRUE(async->vadodError);
    EXPECT_EQ(async->vadodError->raw, base::Json::object());
}

TEST_F(GatewayReplyTest, ReplyCacheAnswersWithoutTraffic) {
    // A success with a cache key stores the reply text.
    auto first = makeRequest();
    first->startSynchronousByCacheKey("bag-list", 60);
    ASSERT_EQ(first->vadodError, nullptr);
    EXPECT_FALSE(first->isFromCache);
    EXPECT_EQ(VADODCacheFile::cacheFileGet("bag-list"), first->responseString());
    sandbox.road().clearCalls();

    // A fresh entry answers both starts with no request at all.
    auto cachedAsync = makeRequest();
    cachedAsync->startAsynchronousByCacheKey("bag-list", 60);
    EXPECT_TRUE(env.runUntil([&] { return !delegate->log.empty(); }));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"success"}));
    EXPECT_TRUE(cachedAsync->isFromCache);
    EXPECT_EQ(cachedAsync->responseString(), first->responseString());
    auto cachedSync = makeRequest();
    cachedSync->startSynchronousByCacheKey("bag-list", 60);
    EXPECT_TRUE(cachedSync->isFromCache);
    EXPECT_TRUE(sandbox.road().calls().empty());

    // No lifetime: the network answers.
    auto uncached = makeRequest();
    uncached->startAsynchronousByCacheKey("bag-list", 0);
    EXPECT_TRUE(env.runUntil([&] { return delegate->log.size() == 3; }));
    EXPECT_FALSE(uncached->isFromCache);
    EXPECT_EQ(sandbox.road().calls().size(), 1u);

    // An entry older than the lifetime is dropped and the network answers.
    env.advanceClock(61);
    auto expired = makeRequest();
    expired->startSynchronousByCacheKey("bag-list", 60);
    EXPECT_FALSE(expired->isFromCache);
    EXPECT_EQ(sandbox.road().calls().size(), 2u);
}

TEST_F(GatewayReplyTest, CancelledRequestReportsNothing) {
    auto slowReply = jsonReply(R"({"ret":["SUCCESS::late"]})");
    slowReply.delaySeconds = 0.2;
    sandbox.road().script("test.cancelled", slowReply);
    auto cancelled = makeRequest("test.cancelled");
    int blockCalls = 0;
    cancelled->onFinishedBlock = cancelled->onFailBlock = [&](VADODServer&) { ++blockCalls; };
    cancelled->startAsynchronous();
    EXPECT_TRUE(inRegistry(cancelled));
    cancelled->clearDelegatesAndCancel();
    EXPECT_FALSE(inRegistry(cancelled));

    // A request sent after it has had its whole run meanwhile.
    auto later = makeRequest();
    ASSERT_NO_FATAL_FAILURE(runAsynchronously(later));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "success"}));  // the later one's
    EXPECT_EQ(blockCalls, 0);
    EXPECT_EQ(cancelled->delegate(), nullptr);
}

TEST_F(GatewayReplyTest, DepartingScreenCancelsItsRequests) {
    auto slowReply = jsonReply(R"({"ret":["SUCCESS::late"]})");
    slowReply.delaySeconds = 0.2;
    sandbox.road().script("test.screen", slowReply);
    auto screen = std::make_shared<Recorder>();
    auto mine = makeRequest("test.screen");
    mine->setDelegate(screen);
    auto others = makeRequest();
    mine->startAsynchronous();
    others->startAsynchronous();

    ZapiRequestQueue::removeRequestWithDelegate(screen.get());
    EXPECT_FALSE(inRegistry(mine));
    EXPECT_EQ(mine->delegate(), nullptr);
    EXPECT_TRUE(env.runUntil([&] { return !inRegistry(others); }));
    env.runUntilIdle();
    EXPECT_TRUE(screen->log.empty());  // cancelled before its first event arrived
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "success"}));
    EXPECT_EQ(ZapiRequestQueue::sharedQueue(), VADODServerQueue::shareInstance());
}

TEST_F(GatewayReplyTest, ClockFilterCorrectsAStaleTimeForAppRequests) {
    auto configuration = VADODConfiguration::shareInstance();
    configuration->setTimestampOffset(-3600);  // the device clock is an hour slow
    auto stale = DataOnlyRequest::create("test.echo");
    stale->setDelegate(delegate);
    ASSERT_NO_FATAL_FAILURE(runAsynchronously(stale));
    EXPECT_EQ(delegate->last(), "fail FAIL_SYS_EXPIRED_REQUEST");
    // Both sides read base::Clock, so the corrected offset is about zero.
    EXPECT_NEAR(configuration->timestampOffset(), 0, 1.0);

    auto next = DataOnlyRequest::create("test.echo");
    next->setDelegate(delegate);
    ASSERT_NO_FATAL_FAILURE(runAsynchronously(next));
    EXPECT_EQ(delegate->last(), "success");
}

TEST_F(GatewayReplyTest, HeadersFilesAndPostReachTheServer) {
    auto request = makeRequest();
    request->usePost = true;
    request->addRequestHeader("X-Trace", "abc");
    request->addRequestHeader("X-Empty", "");
    request->addData(base::Data{'P', 'N', 'G'}, "", "photo");
    request->addData(base::Data{'x'}, "ignored.txt", "");
    request->startSynchronous();
    EXPECT_EQ(request->vadodError, nullptr);
    ASSERT_EQ(sandbox.road().calls().size(), 1u);
    const auto call = sandbox.road().calls()[0];
    EXPECT_EQ(call.method, "POST");
    bool traced = false, empty = false, multipart = false;
    for (const auto& [name, value] : call.headers) {
        traced = traced || (name == "x-trace" && value == "abc");
        empty = empty || name == "x-empty";
        multipart =
            multipart || (name == "content-type" && value.starts_with("multipart/form-data"));
    }
    EXPECT_TRUE(traced);
    EXPECT_FALSE(empty);
    EXPECT_TRUE(multipart);
    // The file goes under its form key, named by the key when it has no name of its own; a
    // file without a key is dropped.
    const auto& files = request->vadodRequestDataSource()->sendFileObjectArray();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].httpKey, "photo");
    EXPECT_EQ(files[0].fileName, "photo");
}

class RecordingFilter : public VADODBehindFilter {
public:
    RecordingFilter(std::optional<int> kind, bool background)
        : kind_(kind), background_(background) {}
    std::optional<int> filterKind() const override { return kind_; }
    bool isBackGround() const override { return background_; }
    void zozeServer(const std::shared_ptr<VADODServer>&, const base::Json&, int status,
                    const base::Json& response, const base::Json&) override {
        ++calls;
        lastStatus = status;
        lastResponse = response;
    }
    int calls = 0;
    int lastStatus = 0;
    base::Json lastResponse;

private:
    std::optional<int> kind_;
    bool background_;
};

TEST_F(GatewayReplyTest, BehindFiltersRunByKindWithTheWholeReply) {
    struct Case {
        std::optional<int> kind;
        bool background;
        int afterSuccess, afterFailure;
    };
    const Case cases[] = {
        {std::nullopt, false, 0, 0},
        {VADODBehindFilter::Always, false, 1, 1},
        {VADODBehindFilter::AfterSuccess, false, 1, 0},
        {VADODBehindFilter::AfterFailure, true, 0, 1},
        {VADODBehindFilter::Always, true, 1, 1},
    };
    std::vector<std::shared_ptr<RecordingFilter>> filters;
    for (const auto& c : cases)
        filters.push_back(std::make_shared<RecordingFilter>(c.kind, c.background));

    for (bool fail : {false, true}) {
        if (fail)
            sandbox.road().script("test.echo", jsonReply(R"({"ret":["FAIL_X::no"],"data":{}})"));
        // An app-style request: the filters still get the whole reply, "ret" included.
        auto request = DataOnlyRequest::create("test.echo");
        request->setDelegate(delegate);
        for (const auto& f : filters) request->behindFilters.push_back(f);
        ASSERT_NO_FATAL_FAILURE(runAsynchronously(request));
        for (size_t i = 0; i < filters.size(); ++i) {
            EXPECT_EQ(filters[i]->calls, cases[i].afterSuccess + (fail ? cases[i].afterFailure : 0))
                << "filter " << i << (fail ? " after the failure" : " after the success");
        }
    }
    EXPECT_EQ(filters[3]->lastResponse["ret"][0], "FAIL_X::no");
    EXPECT_EQ(filters[3]->lastStatus, 200);
}

TEST_F(GatewayReplyTest, BigpipeMemberReports) {
    auto member = makeRequest();
    member->bigpipeRequestStart(nullptr);
    member->bigpipeRequestResponseHeaders(nullptr, base::Json{{"Server", "pipe"}});
    member->bigpipeRequestSuccessWithResponseString(nullptr, R"({"ret":["SUCCESS::ok"]})");
    env.runUntilIdle();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "success"}));
    EXPECT_EQ(member->responseHeaders, (base::Json{{"Server", "pipe"}}));
    EXPECT_EQ(member->responseString(), R"({"ret":["SUCCESS::ok"]})");

    struct Case {
        const char* text;
        const char* logged;
    };
    for (const Case& c :
         {Case{R"({"ret":["FAIL_Y::no"]})", "fail FAIL_Y"}, Case{"<html>", "fail (none)"}}) {
        auto failing = makeRequest();
        failing->bigpipeRequestSuccessWithResponseString(nullptr, c.text);
        EXPECT_EQ(delegate->last(), c.logged);
    }
    auto failed = makeRequest();
    failed->bigpipeRequestFailWithError(
        nullptr, VADODErrorResponse::modelWithJSON(base::Json{{"code", "vadod request timeout"}}));
    EXPECT_EQ(delegate->last(), "fail vadod request timeout");
    // Members get no registry entry and send nothing themselves.
    EXPECT_TRUE(VADODServerQueue::shareInstance()->requests().empty());
    EXPECT_TRUE(sandbox.road().calls().empty());
}

class ReplaceEverything : public VADODErrorHandleDelegate {
public:
    std::optional<std::shared_ptr<VADODErrorResponse>> vadodErrorHandleWithServer(
        VADODServer& server) override {
        ++calls;
        const bool gatewayFailed =
            server.responseString().value_or("").find("FAIL") != std::string::npos;
        if (gatewayFailed) return std::shared_ptr<VADODErrorResponse>();  // accepted anyway
        return VADODErrorResponse::modelWithJSON(base::Json{{"code", "OWN_RULE"}});
    }
    int calls = 0;
};

TEST_F(GatewayReplyTest, ErrorHandlerReplacesTheInspection) {
    auto handler = std::make_shared<ReplaceEverything>();
    auto success = makeRequest();
    success->errorHandle = handler;
    ASSERT_NO_FATAL_FAILURE(runAsynchronously(success));
    EXPECT_EQ(delegate->last(), "fail OWN_RULE");

    sandbox.road().script("test.echo", jsonReply(R"({"ret":["FAIL_X::no"]})"));
    auto failure = makeRequest();
    failure->errorHandle = handler;
    failure->startSynchronous();
    EXPECT_EQ(failure->vadodError, nullptr);
    EXPECT_EQ(handler->calls, 2);
}

TEST(VADODErrorResponseTest, MadeFromADictionary) {
    auto error = VADODErrorResponse::modelWithJSON(
        base::Json{{"code", 404}, {"msg", "gone"}, {"sub_code", "S"}, {"args", {{"a", 1}}}});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCode, "404");
    EXPECT_EQ(error->raw["code"], 404);  // no "raw" member: the dictionary itself
    EXPECT_EQ(error->args, (base::Json{{"a", 1}}));
    EXPECT_EQ(error->description(),
              "\nerrorLocation:(null)\nmsg:gone\nerrorCode:404\nsub_msg:(null)\nsub_code:S");
    error->setErrorCode(base::Json::array());  // neither text nor number: kept
    EXPECT_EQ(error->errorCode, "404");
    error->setErrorCode("E1");
    EXPECT_EQ(error->errorCode, "E1");
}

}  // namespace
