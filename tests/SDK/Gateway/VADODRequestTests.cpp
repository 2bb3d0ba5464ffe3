// The gateway client's HTTP wrapper and its parameter source, against a loopback server.
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/AppLog.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/VADODDownloadCache.h"
#include "SDK/Gateway/VADODJSON.h"
#include "SDK/Gateway/VADODRequest.h"
#include "SDK/Gateway/VADODRequestDataSource.h"
#include "net/HttpRequest.h"
#include "support/LoopbackServer.h"
#include "support/Sanitizers.h"
#include "support/TcpServer.h"
#include "support/TestEnvironment.h"

namespace {

std::string text(const base::Data& data) { return std::string(data.begin(), data.end()); }

struct Recorder final : VADODRequestDelegate, VADODRequestProgressProtocol {
    std::vector<std::string> events;
    std::string chunks;
    base::Json headers;
    float lastProgress = -1;
    int64_t bytesSent = 0;

    void requestStarted(VADODRequest&) override { events.push_back("started"); }
    void requestDidReceiveResponseHeaders(VADODRequest&, const base::Json& h) override {
        events.push_back("headers");
        headers = h;
    }
    void requestDidReceiveData(VADODRequest&, const base::Data& chunk) override {
        if (events.empty() || events.back() != "data") events.push_back("data");
        chunks += text(chunk);
    }
    void requestFinished(VADODRequest&) override { events.push_back("finished"); }
    void requestFailed(VADODRequest&) override { events.push_back("failed"); }
    void setProgress(float progress) override { lastProgress = progress; }
    void requestDidSendBytes(VADODRequest&, int64_t bytes) override { bytesSent += bytes; }

    bool ended() const {
        return !events.empty() && (events.back() == "finished" || events.back() == "failed");
    }
};

std::shared_ptr<VADODRequestDataSource> source(const std::string& mainURL, int32_t kind = 1,
                                               bool post = false) {
    auto s = std::make_shared<VADODRequestDataSource>();
    s->mainURL = mainURL;
    s->serverKind = kind;
    s->usePost = post;
    return s;
}

class VADODRequestTest : public testing::Test {
protected:
    test::TestEnvironment env;
    test::LoopbackServer server;
    std::shared_ptr<VADODRequest> wrapper = VADODRequest::create();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<VADODRequestDataSource> dataSource;  // the wrapper does not own it

    void wire(const std::shared_ptr<VADODRequestDataSource>& s) {
        dataSource = s;
        wrapper->setDataSource(s);
        wrapper->setDelegate(recorder);
        wrapper->setRequestProgressDelegate(recorder);
    }
};

// --- the parameter source -------------------------------------------------------------------

TEST(VADODRequestDataSourceTest, RequestURLByMethodAndServerKind) {
    struct Case {
        const char* name;
        std::string mainURL;
        int32_t kind;
        bool post;
        base::Json params;
        std::optional<std::string> url;
    };
    const std::vector<Case> cases = {
        {"GET without parameters", "http://h/p", 1, false, base::Json::object(), "http://h/p"},
        {"GET joins with ?", "http://h/p", 1, false, {{"a", "1"}, {"b", "2"}}, "http://h/p?a=1&b=2"},
        {"GET continues a query with &", "http://h/p?x=0", 1, false, {{"a", "1"}},
         "http://h/p?x=0&a=1"},
        {"reserved characters escaped", "http://h/p", 1, false,
         {{"k y", "!*'();:@&=+$,/?%#[] é"}},
         "http://h/p?k%20y=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20%C3%A9"},
        {"non-strings as JSON text", "http://h/p", 1, false, {{"data", {{"a", 1}}}, {"n", 5}},
         "http://h/p?data=%7B%22a%22%3A1%7D&n=%225%22"},
        {"gateway POST leaves data out of the URL", "http://h/p", 1, true,
         {{"api", "x"}, {"data", {{"a", 1}}}, {"v", "1.0"}}, "http://h/p?api=x&v=1.0"},
        {"open-platform POST is the bare URL", "http://h/p", 2, true, {{"method", "m"}},
         "http://h/p"},
        {"POST of an unset kind has no URL", "http://h/p", 0, true, {{"a", "1"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto s = source(c.mainURL, c.kind, c.post);
        for (const auto& [key, value] : c.params.items()) s->addParam(value, key);
        EXPECT_EQ(s->requestURL(), c.url) << c.name;
    }
}

TEST(VADODRequestDataSourceTest, PostFieldsByServerKind) {
    using Fields = std::vector<std::pair<std::string, std::string>>;
    auto fill = [](VADODRequestDataSource& s) {
        s.addParam("x", "api");
        s.addOperationParam("b\"c", "a", "data");
        s.addParam(7, "n");
    };
    auto gateway = source("http://h/p", 1, true);
    fill(*gateway);
    EXPECT_EQ(gateway->requestPostValue(), (Fields{{"data", R"({"a":"b\"c"})"}}));

    auto open = source("http://h/p", 2, true);
    fill(*open);
    EXPECT_EQ(open->requestPostValue(),
              (Fields{{"api", "x"}, {"data", R"({"a":"b\"c"})"}, {"n", "\"7\""}}));

    auto get = source("http://h/p", 2, false);
    fill(*get);
    EXPECT_EQ(get->requestPostValue(), Fields{});
}

// The text a sign was made over goes out as the data field once; a parameter changed after it
// makes the form write the data as it stands, so stale bytes never go out.
TEST(VADODRequestDataSourceTest, SignedDataTextIsSentOnceAndForgottenOnAnyChange) {
    using Fields = std::vector<std::pair<std::string, std::string>>;
    auto s = source("http://h/p", 1, true);
    s->addOperationParam("1", "a", "data");

    s->setSignedDataText(R"({"a":"1"})");
    EXPECT_EQ(s->requestPostValue(), (Fields{{"data", R"({"a":"1"})"}}));
    EXPECT_EQ(s->requestPostValue(), (Fields{{"data", R"({"a":"1"})"}}));  // written afresh

    const std::vector<std::function<void(VADODRequestDataSource&)>> changes = {
        [](VADODRequestDataSource& d) { d.addOperationParam("2", "b", "data"); },
        [](VADODRequestDataSource& d) { d.removeOperationParamByParamKey("b", "data"); },
        [](VADODRequestDataSource& d) { d.addParam("t", "x"); },
        [](VADODRequestDataSource& d) { d.removeParamForKey("x"); },
        [](VADODRequestDataSource& d) { d.paramDict()["data"]["c"] = "3"; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        s->setSignedDataText("stale");
        changes[i](*s);
        const auto fields = s->requestPostValue();
        ASSERT_TRUE(fields && fields->size() == 1) << i;
        EXPECT_EQ(fields->front().second, kvJSONString(s->paramDict()["data"])) << i;
    }
}

TEST(VADODRequestDataSourceTest, ParameterEditingRules) {
    auto s = source("http://h/p");
    s->addParam(nullptr, "empty");
    s->addParam("ignored", "");
    EXPECT_EQ(s->paramDict(), (base::Json{{"empty", ""}}));
    EXPECT_TRUE(s->getParamForKey("").is_null());

    s->addOperationParam(nullptr, "a", "data");
    s->addOperationParam("v", "", "data");
    EXPECT_FALSE(s->paramDict().contains("data"));
    s->addOperationParam("v", "a", "data");
    s->addOperationParam(2, "b", "data");
    EXPECT_EQ(s->getOperationParamByParamKey("a", "data"), "v");
    s->removeOperationParamByParamKey("a", "data");
    EXPECT_EQ(s->paramDict()["data"], (base::Json{{"b", 2}}));

    s->addRequestHeader("X-A", "");
    s->addRequestHeader("", "v");
    EXPECT_TRUE(s->requestHeaderDict().empty());

    EXPECT_EQ(s->reuquestIsPost(), false);
    s->sendFileObjectArray().push_back({"file", "f.bin", {1, 2}});
    EXPECT_EQ(s->reuquestIsPost(), true);  // a file makes a GET a POST
}

// --- the wrapper over HTTP ------------------------------------------------------------------

TEST_F(VADODRequestTest, GatewayPostSendsQueryAndOneDataField) {
    server.route("POST", "/gw", test::Reply{.body = "ok"});
    auto s = source(server.url("/gw"), 1, true);
    s->addParam("zoze.x", "api");
    s->addParam(nullptr, "sid");
    s->addOperationParam("v 1", "a", "data");
    wire(s);

    ASSERT_TRUE(wrapper->startSynchronous());
    auto sent = server.lastRequest("/gw");
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.query, "api=zoze.x&sid=");
    EXPECT_EQ(sent.body, "data=%7B%22a%22%3A%22v%201%22%7D");
    EXPECT_NE(sent.header("content-type").find("application/x-www-form-urlencoded"),
              std::string::npos);
    EXPECT_EQ(wrapper->url(), server.url("/gw") + "?api=zoze.x&sid=");
    EXPECT_EQ(wrapper->responseString(), "ok");
    EXPECT_EQ(wrapper->responseStatusCode(), 200);
    EXPECT_TRUE(recorder->events.empty()) << "a synchronous start calls no delegate";
}

TEST_F(VADODRequestTest, OpenPlatformPostSendsEveryParameterAsField) {
    server.route("POST", "/router/rest", test::Reply{.body = "{}"});
    auto s = source(server.url("/router/rest"), 2, true);
    s->addParam("a&b", "method");
    s->addParam(base::Json::array({1, "x"}), "list");
    wire(s);

    ASSERT_TRUE(wrapper->startSynchronous());
    auto sent = server.lastRequest("/router/rest");
    EXPECT_EQ(sent.query, "");
    EXPECT_EQ(sent.body, "method=a%26b&list=%5B1%2C%22x%22%5D");
}

TEST_F(VADODRequestTest, FileOnGetGoesAsMultipartPostWithHeadersAndProgress) {
    // A raw peer, so the multipart body is seen byte for byte.
    std::mutex lock;
    std::string head, body;
    test::TcpServer peer([&](test::TcpConnection& connection) {
        std::string h = connection.readUntil("\r\n\r\n");
        const size_t at = h.find("Content-Length: ");
        const size_t length = at == std::string::npos ? 0 : std::stoul(h.substr(at + 16));
        std::string b = connection.read(length);
        {
            std::lock_guard guard(lock);
            head = h;
            body = b;
        }
        connection.write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nstored");
        connection.close();
    });
    auto s = source(peer.url("/up"), 1, false);
    s->addParam("1", "a");
    s->sendFileObjectArray().push_back({"pic", "p.bin", {'P', 'N', 'G'}});
    s->addRequestHeader("X-Trace", "t1");
    wire(s);

    wrapper->startAsynchronous();
    ASSERT_TRUE(env.runUntil([&] { return recorder->ended(); }));
    EXPECT_EQ(recorder->events.back(), "finished");
    EXPECT_EQ(wrapper->responseString(), "stored");
    std::lock_guard guard(lock);
    EXPECT_EQ(head.rfind("POST /up?a=1 HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("X-Trace: t1\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("multipart/form-data"), std::string::npos) << head;
    EXPECT_NE(body.find("name=\"pic\"; filename=\"p.bin\""), std::string::npos) << body;
    EXPECT_NE(body.find("Content-Type: application/octet-stream\r\n\r\nPNG"), std::string::npos)
        << body;
    EXPECT_EQ(wrapper->requestHeaders().value("X-Trace", ""), "t1");
    EXPECT_FLOAT_EQ(recorder->lastProgress, 1.0f);
    EXPECT_EQ(recorder->bytesSent, static_cast<int64_t>(body.size()));
}

TEST_F(VADODRequestTest, AsyncEventsArriveInOrderAndBodyIsKept) {
    server.route("GET", "/chunks",
                 test::Reply{.headers = {{"X-Reply", "r"}}, .chunks = {"ab", "cd", "ef"}});
    wire(source(server.url("/chunks")));

    wrapper->startAsynchronous();
    ASSERT_TRUE(env.runUntil([&] { return recorder->ended(); }));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"started", "headers", "data", "finished"}));
    EXPECT_EQ(recorder->chunks, "abcdef");
    EXPECT_EQ(recorder->headers.value("X-Reply", ""), "r");
    ASSERT_TRUE(wrapper->responseData());
    EXPECT_EQ(text(*wrapper->responseData()), "abcdef");
    EXPECT_EQ(wrapper->responseString(), "abcdef");
    EXPECT_EQ(wrapper->responseHeaders().value("X-Reply", ""), "r");
    EXPECT_FALSE(wrapper->error());
}

TEST_F(VADODRequestTest, ALargeReplyInManyChunksIsKeptInTimeLinearInItsSize) {
    // 32 MB of unknown length. Sent at once, the chunks join while they wait for the main
    // loop; paced, each reaches the wrapper on its own. Copying the whole body so far at each
    // join or at each chunk took over ten seconds of processor time here; keeping it takes
    // about a second in a debug build, the server's included. A sanitizer slows that several
    // times over, so the bound is left out under one.
    struct Case {
        const char* name;
        size_t count;
        double gap;
    } cases[] = {{"at once", 2048, 0}, {"paced", 1024, 0.001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t size = size_t{32} << 20;
        const std::vector<std::string> chunks(c.count, std::string(size / c.count, 'x'));
        server.route("GET", "/large", test::Reply{.chunks = chunks, .chunkGapSeconds = c.gap});
        wrapper = VADODRequest::create();
        wrapper->timeOutSeconds = 60;
        recorder = std::make_shared<Recorder>();
        wire(source(server.url("/large")));

        timespec before{}, after{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
        wrapper->startAsynchronous();
        ASSERT_TRUE(env.runUntil([&] { return recorder->ended(); }, 60));
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
        const double used =
            double(after.tv_sec - before.tv_sec) + 1e-9 * double(after.tv_nsec - before.tv_nsec);

        EXPECT_EQ(recorder->events.back(), "finished");
        EXPECT_EQ(recorder->chunks.size(), size);
        ASSERT_TRUE(wrapper->responseData());
        EXPECT_EQ(wrapper->responseData()->size(), size);
        ASSERT_TRUE(wrapper->responseString());
        EXPECT_EQ(wrapper->responseString()->size(), size);
        if (!test::underSanitizer()) {
            EXPECT_LT(used, 4.0);
        }
    }
}

TEST_F(VADODRequestTest, GzipReplyIsInflatedWhileChunksStayAsSent) {
    const std::string body(3000, 'z');
    server.route("GET", "/gz", test::Reply{.body = body, .gzip = true});
    wire(source(server.url("/gz")));

    wrapper->startAsynchronous();
    ASSERT_TRUE(env.runUntil([&] { return recorder->ended(); }));
    EXPECT_TRUE(wrapper->isResponseCompressed());
    ASSERT_GE(recorder->chunks.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(recorder->chunks[0]), 0x1F);  // gzip on the wire
    EXPECT_EQ(wrapper->responseString(), body);

    // The same reply read synchronously.
    ASSERT_TRUE(wrapper->startSynchronous());
    EXPECT_EQ(wrapper->responseString(), body);
}

TEST_F(VADODRequestTest, ErrorsAreReducedToTimeoutAndOther) {
    server.route("GET", "/slow", test::Reply{.body = "late", .delaySeconds = 5});
    wire(source(server.url("/slow")));
    wrapper->timeOutSeconds = 0.3;
    EXPECT_FALSE(wrapper->startSynchronous());
    ASSERT_TRUE(wrapper->error());
    EXPECT_EQ(wrapper->error()->intCode(), VADODRequest::kErrorTimedOut);
    EXPECT_EQ(wrapper->error()->domain, net::kNetworkErrorDomain);

    test::LoopbackServer closed;
    const std::string refused = closed.url("/none");
    closed.stop();
    wire(source(refused));
    wrapper->startAsynchronous();
    ASSERT_TRUE(env.runUntil([&] { return recorder->ended(); }));
    EXPECT_EQ(recorder->events.back(), "failed");
    ASSERT_TRUE(wrapper->error());
    EXPECT_EQ(wrapper->error()->intCode(), VADODRequest::kErrorOther);
    EXPECT_FALSE(wrapper->responseData());
}

TEST_F(VADODRequestTest, NothingIsSentWithoutAUsableDataSource) {
    server.route("*", "/p", test::Reply{.body = "ok"});
    EXPECT_FALSE(wrapper->startSynchronous());  // never set
    EXPECT_FALSE(wrapper->error());
    EXPECT_EQ(wrapper->request(), nullptr);

    wire(source(server.url("/p"), 0, true));  // no URL for an unset kind
    EXPECT_FALSE(wrapper->startSynchronous());
    EXPECT_FALSE(wrapper->error());

    base::AppLogCapture log;
    {
        auto gone = source(server.url("/p"));
        wrapper->setDataSource(gone);
    }
    wrapper->startAsynchronous();
    env.runUntilIdle();
    EXPECT_EQ(wrapper->request(), nullptr);
    EXPECT_EQ(server.requestCount("/p"), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("forgot to cancel its data source"), std::string::npos);
}

TEST_F(VADODRequestTest, VanishedDelegateIsNotCalledAndIsLogged) {
    server.route("GET", "/p", test::Reply{.body = "ok"});
    auto s = source(server.url("/p"));
    wrapper->setDataSource(s);
    {
        auto shortLived = std::make_shared<Recorder>();
        wrapper->setDelegate(shortLived);
    }
    base::AppLogCapture log;
    wrapper->startAsynchronous();
    ASSERT_TRUE(env.runUntil([&] { return wrapper->request()->isComplete(); }));
    env.runUntilIdle();
    EXPECT_EQ(wrapper->responseString(), "ok");  // the reply is still taken over
    ASSERT_FALSE(log.lines().empty());
    for (const auto& line : log.lines())
        EXPECT_NE(line.find("forgot to cancel its delegate"), std::string::npos) << line;
}

TEST_F(VADODRequestTest, CancelStopsEveryFurtherEvent) {
    server.route("GET", "/drip",
                 test::Reply{.chunks = {"a", "b", "c"}, .chunkGapSeconds = 0.3});
    wire(source(server.url("/drip")));

    wrapper->startAsynchronous();
    ASSERT_TRUE(env.runUntil([&] { return recorder->chunks == "a"; }));
    wrapper->cancelRequest();
    EXPECT_EQ(wrapper->delegate(), nullptr);
    EXPECT_EQ(wrapper->requestProgressDelegate(), nullptr);
    EXPECT_NE(wrapper->dataSource(), nullptr);  // the data source is kept

    // A second transfer that ends after the rest of the drip would have arrived.
    auto other = VADODRequest::create();
    auto fenceRecorder = std::make_shared<Recorder>();
    auto fence = source(server.url("/fence"));
    other->setDataSource(fence);
    other->setDelegate(fenceRecorder);
    server.route("GET", "/fence", test::Reply{.body = "f", .delaySeconds = 1});
    other->startAsynchronous();
    ASSERT_TRUE(env.runUntil([&] { return fenceRecorder->ended(); }));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"started", "headers", "data"}));
    EXPECT_EQ(recorder->chunks, "a");
}

TEST_F(VADODRequestTest, HttpCacheIsUsedOnlyWhenAsked) {
    server.route("GET", "/c",
                 test::Reply{.headers = {{"Cache-Control", "max-age=600"}}, .body = "cached"});
    wire(source(server.url("/c")));

    ASSERT_TRUE(wrapper->startSynchronous());
    ASSERT_TRUE(wrapper->startSynchronous());
    EXPECT_EQ(server.requestCount("/c"), 2u);
    EXPECT_EQ(wrapper->downloadCache(), nullptr);

    wrapper->useHTTPCache = true;
    ASSERT_TRUE(wrapper->startSynchronous());
    ASSERT_TRUE(wrapper->startSynchronous());
    EXPECT_EQ(server.requestCount("/c"), 3u);
    EXPECT_EQ(wrapper->downloadCache(), VADODDownloadCache::sharedCache());
    ASSERT_TRUE(wrapper->request());
    EXPECT_TRUE(wrapper->request()->didUseCachedResponse());
    EXPECT_EQ(wrapper->responseString(), "cached");
}

TEST_F(VADODRequestTest, DebugLogCarriesNoSecret) {
    server.route("GET", "/gw",
                 test::Reply{.headers = {{"Set-Cookie", "_tk=SETCOOKIEVAL"}},
                             .body = R"({"sid":"REPLYSID","token":"REPLYTOKEN"})"});
    auto s = source(server.url("/gw"));
    s->addParam("SIDVAL", "sid");
    s->addParam("SIGNVAL", "sign");
    s->addParam("ECODEVAL", "ecode");
    s->addOperationParam("PWVAL", "password", "data");
    s->addParam("open", "api");
    s->addRequestHeader("Cookie", "COOKIEVAL");
    wire(s);

    openSDKSwitchLog(true);
    base::AppLogCapture log;
    wrapper->startAsynchronous();
    ASSERT_TRUE(env.runUntil([&] { return recorder->ended(); }));
    openSDKSwitchLog(false);

    std::string all;
    for (const auto& line : log.lines()) all += line + "\n";
    for (const char* secret : {"SIDVAL", "SIGNVAL", "ECODEVAL", "PWVAL", "COOKIEVAL",
                               "SETCOOKIEVAL", "REPLYSID", "REPLYTOKEN"})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret << " leaked:\n" << all;
    EXPECT_NE(all.find("api=open"), std::string::npos) << all;  // the URL is still there
    EXPECT_NE(all.find("服务器返回值"), std::string::npos);
    EXPECT_NE(all.find("***newVADOD_3.0.1.0***"), std::string::npos);
}

}  // namespace
