// Content document requests against a loopback server: the URL and query that go out, how
// replies are read, which selector comes, and how a request lives and ends.
#include "Assist/ZDSRequest.h"

#include <thread>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Logic/Engine/ZDSEspecialShopCoversRequest.h"
#include "Logic/Gateway/EscpecialShopCovers.h"
#include "base/RunLoop.h"
#include "base/TextEncoding.h"
#include "net/FormDataRequest.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

// Writes down every callback, and whether it came on the main thread.
class Recorder : public ZDSRequestDelegate {
public:
    void zdsRequestSuccess(ZDSRequest&) override { note("success"); }
    void zdsRequestFailed(ZDSRequest&) override { note("failed"); }
    void didGet(ZDSRequest&) { note("didGet"); }
    void didFail(ZDSRequest&) { note("didFail"); }

    std::vector<std::string> calls;
    bool allOnMainThread = true;

private:
    void note(const std::string& call) {
        calls.push_back(call);
        allOnMainThread = allOnMainThread && base::RunLoop::isMainThread();
    }
};

// A subclass that uses both hooks: a parameter of its own, a header set on the HTTP request.
class HookedRequest : public ZDSRequest {
public:
    void doInit() override { addParam("doInit", "from"); }
    void customizeRequest(net::HttpRequest& request) override {
        ZDSRequest::customizeRequest(request);
        request.addRequestHeader("X-Hook", "1");
        request.addRequestHeader("X-Client", "hook");
    }
};

class ZDSRequestTest : public testing::Test {
protected:
    void SetUp() override {
        ZDConfig::setIntegerValue("ZC_TIMEOUT_ZDS", 20);
        ZDConfig::setValue("ZC_URL_ZDS_ESPECIAL_SHOP_COVERS", server.url("/zds/covers.json"));
    }

    std::shared_ptr<ZDSRequest> requestFor(const std::string& path) {
        auto request = ZDSRequest::createWithMethod(server.url(path));
        request->delegate = recorder;
        return request;
    }
    // Sends and runs the main loop until a callback came.
    void sendAndWait(ZDSRequest& request) {
        size_t before = recorder->calls.size();
        request.sendRequest();
        ASSERT_TRUE(env.runUntil([&] { return recorder->calls.size() > before; })) << "no callback came";
    }

    test::TestEnvironment env;
    test::LoopbackServer server;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ZDSRequestTest, BuildsTheUrlWithEveryKeyAndValueEscaped) {
    struct Case {
        std::string method;
        base::Json params;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"http://h/zds/doc.json", {{"a", 1}}, "http://h/zds/doc.json?a=1"},
        {"http://h/zds/doc.json", base::Json::object(), "http://h/zds/doc.json"},
        {" http://h/zds/doc.json\n", {{"b", "x"}, {"a", true}}, "http://h/zds/doc.json?b=x&a=1"},
        // Text holding "&", "=", "#" or "%" stays one parameter and is escaped once.
        {"http://h/s", {{"q", "a&b=c#d 50%"}, {"k y", "\u4E2D"}},
         "http://h/s?q=a%26b%3Dc%23d%2050%25&k%20y=%E4%B8%AD"},
        {"http://h/s?v=2", {{"a", 1}}, "http://h/s?v=2&a=1"},
        {"", {{"a", 1}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        auto request = ZDSRequest::createWithMethod(c.method);
        for (const auto& [key, value] : c.params.items())
            request->addParam(value, key);
        EXPECT_EQ(request->buildURL(), c.url);
    }

    // A null value is ignored; a key given again keeps its place.
    auto request = ZDSRequest::createWithMethod("http://h/s");
    request->addParam("1", "a");
    request->addParam(nullptr, "b");
    request->addParam("2", "c");
    request->addParam("3", "a");
    EXPECT_EQ(request->buildURL(), "http://h/s?a=3&c=2");
}

TEST_F(ZDSRequestTest, SendsAGetWithTheHooksParametersAndHeaders) {
    server.route("GET", "/zds/doc.json", test::Reply{.contentType = "application/json", .body = "{}"});
    auto request = ZDSRequest::make<HookedRequest>();
    request->apiMethod = server.url("/zds/doc.json");
    request->delegate = recorder;
    request->addParam("手机 & case", "kw");
    request->addRequestHeader("X-Client", "custom");
    sendAndWait(*request);

    EXPECT_EQ(recorder->calls, std::vector<std::string>{"success"});
    EXPECT_EQ(request->httpRequest()->timeOutSeconds, 20);
    test::RecordedRequest sent = server.lastRequest("/zds/doc.json");
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.query, "from=doInit&kw=%E6%89%8B%E6%9C%BA%20%26%20case");
    EXPECT_EQ(sent.body, "");
    EXPECT_EQ(sent.header("x-hook"), "1");
    EXPECT_EQ(sent.header("x-client"), "custom");  // custom headers come after the hook

    // A bare request (no URL) does not run doInit.
    auto bare = std::make_shared<HookedRequest>();
    bare->initWithMethod(std::nullopt);
    EXPECT_TRUE(bare->params.empty());
}

TEST_F(ZDSRequestTest, RepliesAreReadAsTextThenJson) {
    const std::string rawLineBreaks =
        "{\"title\":\"line one\r\n\tline two\",\n\"quote\":\"say \\\"hi\\\"\","
        "\"escapes\":\"\\u4e2d\\n\",\"path\":\"a\\\\b\"}";
    const std::string gb = *base::utf8ToGB18030(R"({"title":"秋季新品"})");
    struct Case {
        std::string name;
        test::Reply reply;
        std::string call;
        std::optional<base::Json> json;
    };
    const Case cases[] = {
        {"raw", {.contentType = "application/json; charset=utf-8", .body = rawLineBreaks},
         "success",
         base::Json{{"title", "line oneline two"}, {"quote", "say \"hi\""},
                    {"escapes", "\u4E2D\n"}, {"path", "a\\b"}}},
        {"gb", {.contentType = "application/json", .body = gb}, "success",
         base::Json{{"title", "秋季新品"}}},
        {"declared", {.contentType = "text/plain; charset=GB18030", .body = gb}, "success",
         base::Json{{"title", "秋季新品"}}},
        // Format characters are text, not control characters: a joined emoji, a soft hyphen
        // and a zero-width space stay in the document.
        {"format",
         {.contentType = "application/json; charset=utf-8",
          .body = "{\"title\":\"\U0001F468\u200D\U0001F469 a\u00ADb\u200Bc\"}"},
         "success", base::Json{{"title", "\U0001F468\u200D\U0001F469 a\u00ADb\u200Bc"}}},
        {"html", {.contentType = "text/html", .body = "<html>busy</html>"}, "success", std::nullopt},
        {"error", {.status = 500, .contentType = "application/json", .body = R"({"title":"x"})"},
         "failed", base::Json{{"title", "x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("GET", "/zds/" + c.name + ".json", c.reply);
        auto request = requestFor("/zds/" + c.name + ".json");
        recorder->calls.clear();
        sendAndWait(*request);
        EXPECT_EQ(recorder->calls, std::vector<std::string>{c.call});
        EXPECT_EQ(request->responseJSON(), c.json);
        ASSERT_TRUE(request->responseString());
        if (c.name == "html") {
            EXPECT_EQ(*request->responseString(), "<html>busy</html>");
        }
        if (c.name == "gb") {
            EXPECT_EQ(*request->responseString(), R"({"title":"秋季新品"})");
        }
    }

    // The text and JSON are kept until reset().
    auto request = requestFor("/zds/gb.json");
    sendAndWait(*request);
    const base::Json autumn = {{"title", "秋季新品"}};
    EXPECT_EQ(request->responseJSON(), autumn);
    request->setResponseString(std::string("[1]"));
    EXPECT_EQ(request->responseJSON(), autumn);
    request->reset();
    request->setResponseString(std::string("[1]"));
    EXPECT_EQ(request->responseJSON(), base::Json::parse("[1]"));
}

TEST_F(ZDSRequestTest, SelectorsAndTheirDefaultsComeOnTheMainThread) {
    server.route("GET", "/zds/ok.json", test::Reply{.body = "{}"});
    server.route("GET", "/zds/gone.json", test::Reply{.status = 404, .body = "{}"});
    struct Case {
        std::string path;
        bool finishSelector, failSelector;
        std::string call;
    };
    const Case cases[] = {
        {"/zds/ok.json", false, false, "success"},
        {"/zds/ok.json", true, true, "didGet"},
        {"/zds/ok.json", false, true, "success"},
        {"/zds/gone.json", false, true, "didFail"},
        {"/zds/gone.json", true, false, "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.finishSelector ? " finish" : "") + (c.failSelector ? " fail" : ""));
        auto request = requestFor(c.path);
        if (c.finishSelector)
            request->requestDidFinishSelector = ZDSRequest::selector(&Recorder::didGet);
        if (c.failSelector)
            request->requestDidFailedSelector = ZDSRequest::selector(&Recorder::didFail);
        recorder->calls.clear();
        sendAndWait(*request);
        env.runUntilIdle();
        EXPECT_EQ(recorder->calls, std::vector<std::string>{c.call});
    }
    EXPECT_TRUE(recorder->allOnMainThread);

    // Performed from another thread, a selector still runs on the main thread.
    recorder->calls.clear();
    auto request = requestFor("/zds/ok.json");
    std::thread worker([&] { request->responseToSelector(ZDSRequest::selector(&Recorder::didGet)); });
    EXPECT_TRUE(env.runUntil([&] { return !recorder->calls.empty(); }));  // the worker is joined either way
    worker.join();
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"didGet"});
    EXPECT_TRUE(recorder->allOnMainThread);
}

TEST_F(ZDSRequestTest, ASlowServerTimesOut) {
    ZDConfig::setIntegerValue("ZC_TIMEOUT_ZDS", 1);  // the transfer's time-out runs in real time
    server.route("GET", "/zds/slow.json", test::Reply{.body = "{}", .delaySeconds = 5});
    auto request = requestFor("/zds/slow.json");
    sendAndWait(*request);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"failed"});
    ASSERT_TRUE(request->httpRequest());
    EXPECT_EQ(request->httpRequest()->error().code, net::ErrorCode::RequestTimedOut);
    EXPECT_FALSE(request->responseJSON());
}

TEST_F(ZDSRequestTest, ASentRequestHoldsItselfUntilItsCallbackThenLetsGo) {
    server.route("GET", "/zds/ok.json", test::Reply{.body = "{}"});
    std::weak_ptr<ZDSRequest> sent;
    {
        auto request = requestFor("/zds/ok.json");
        request->sendRequest();
        sent = request;
    }
    EXPECT_FALSE(sent.expired());
    ASSERT_TRUE(env.runUntil([&] { return !recorder->calls.empty(); }));
    env.runUntilIdle();
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"success"});
    EXPECT_TRUE(sent.expired());
    EXPECT_EQ(recorder.use_count(), 1);  // the delegate is let go too
}

TEST_F(ZDSRequestTest, ACancelledRequestNeverCallsBackAndIsReleased) {
    server.route("GET", "/zds/slow.json", test::Reply{.body = "{}", .delaySeconds = 2});
    std::weak_ptr<ZDSRequest> sent;
    {
        auto request = requestFor("/zds/slow.json");
        request->sendRequest();
        ASSERT_TRUE(env.runUntil([&] { return server.requestCount("/zds/slow.json") == 1; }));
        request->cancel();
        EXPECT_FALSE(request->httpRequest());
        EXPECT_FALSE(request->delegate);
        sent = request;
    }
    EXPECT_TRUE(sent.expired());
    env.runUntilIdle();
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ZDSRequestTest, ARequestAbandonedInFlightCallsNothingAndIsFreedWithItsOwner) {
    // The usual owner: it keeps its request and is the request's delegate, each holding the
    // other while the send is under way.
    struct Owner : Recorder {
        std::shared_ptr<ZDSRequest> request;
    };
    server.route("GET", "/zds/slow.json", test::Reply{.body = "{}", .delaySeconds = 5});
    std::weak_ptr<Owner> ownerAlive;
    std::weak_ptr<ZDSRequest> sent;
    std::weak_ptr<net::FormDataRequest> transfer;
    {
        auto owner = std::make_shared<Owner>();
        owner->request = ZDSRequest::createWithMethod(server.url("/zds/slow.json"));
        owner->request->delegate = owner;
        owner->request->sendRequest();
        ownerAlive = owner;
        sent = owner->request;
        transfer = owner->request->httpRequest();
    }
    ASSERT_TRUE(env.runUntil([&] { return server.requestCount("/zds/slow.json") == 1; }));
    ASSERT_FALSE(sent.expired());
    net::HttpRequest::abandonAll();  // what a program or test that stops does
    EXPECT_TRUE(ownerAlive.expired());
    EXPECT_TRUE(sent.expired());
    EXPECT_TRUE(transfer.expired());

    // Sent again before its end, a request keeps its delegate for the new send.
    auto request = requestFor("/zds/slow.json");
    request->sendRequest();
    request->sendRequest();
    EXPECT_TRUE(request->delegate);
    request->cancel();
    env.runUntilIdle();
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ZDSRequestTest, ARequestWithoutAUrlFailsOnALaterTurn) {
    ZDConfig::setValue("ZC_URL_ZDS_ESPECIAL_SHOP_COVERS", nullptr);
    auto request = ZDSEspecialShopCoversRequest::create();
    EXPECT_EQ(request->apiMethod, "");
    request->delegate = recorder;
    request->sendRequest();
    EXPECT_TRUE(recorder->calls.empty());
    env.runUntilIdle();
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"failed"});
    EXPECT_EQ(server.requests().size(), 0u);

    // Cancelled before that turn, it stays silent.
    recorder->calls.clear();
    request->delegate = recorder;
    request->sendRequest();
    request->cancel();
    env.runUntilIdle();
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ZDSRequestTest, ShopCoversAreFetchedOnlyOverHttpsOrFromThisMachine) {
    ZDConfig::setValue("ZC_URL_ZDS_ESPECIAL_SHOP_COVERS", "https://zds.darev.example/shopcovers.php");
    EXPECT_EQ(ZDSEspecialShopCoversRequest::create()->apiMethod, "https://zds.darev.example/shopcovers.php");

    ZDConfig::setValue("ZC_URL_ZDS_ESPECIAL_SHOP_COVERS", "http://zds.darev.example/shopcovers.php");
    auto request = ZDSEspecialShopCoversRequest::create();
    EXPECT_EQ(request->apiMethod, "");
    request->delegate = recorder;
    request->sendRequest();
    env.runUntilIdle();
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"failed"});
    EXPECT_FALSE(request->buildEspecialShopCovers());
}

TEST_F(ZDSRequestTest, ShopCoversAreBuiltFromTheConfiguredDocument) {
    server.route("GET", "/zds/covers.json",
                 test::Reply{.contentType = "application/json",
                             .body = R"({"especial":[{"shop_id":" 63011822\n","pic":"/img/mug.jpg "},
                                                     "not a shop",
                                                     {"shop_id":57300419,"pic":"/img/shoe.jpg"}],
                                         "random":["/img/a.jpg","/img/b.jpg"]})"});
    auto request = ZDSEspecialShopCoversRequest::create();
    request->delegate = recorder;
    sendAndWait(*request);
    ASSERT_EQ(recorder->calls, std::vector<std::string>{"success"});
    std::shared_ptr<EscpecialShopCovers> covers = request->buildEspecialShopCovers();
    ASSERT_TRUE(covers);
    ASSERT_EQ(covers->especialShops.size(), 2u);
    EXPECT_EQ(covers->especialShops[0]->shopId, "63011822");
    EXPECT_EQ(covers->especialShops[0]->picPath, "/img/mug.jpg");
    EXPECT_EQ(covers->especialShops[1]->shopId, "57300419");
    EXPECT_EQ(covers->randomCovers, base::Json::parse(R"(["/img/a.jpg","/img/b.jpg"])"));

    // A reply that is not JSON finishes, and builds nothing.
    server.route("GET", "/zds/covers.json", test::Reply{.body = "Service Unavailable"});
    request->delegate = recorder;  // let go after the first send
    sendAndWait(*request);
    EXPECT_EQ(recorder->calls.back(), "success");
    EXPECT_FALSE(request->buildEspecialShopCovers());
}

}  // namespace
