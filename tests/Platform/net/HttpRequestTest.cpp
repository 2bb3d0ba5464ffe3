// The HTTP client against real peers on the loopback: the loopback HTTP server for well-formed
// exchanges, a raw TCP peer for replies that are not HTTP or break off.
#include "net/HttpRequest.h"
#include "net/DownloadCache.h"
#include "net/MovedOrigins.h"
#include "net/NetworkQueue.h"

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include <gtest/gtest.h>

#include "HttpTestSupport.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/TextEncoding.h"
#include "support/LoopbackServer.h"
#include "support/TcpServer.h"
#include "support/TestEnvironment.h"

namespace {

using net::ErrorCode;
using net::HttpRequest;
using nettest::Recorder;
using Events = std::vector<std::string>;

// Tests against raw peers only; HttpRequestTest adds the loopback HTTP server.
class HttpClientTest : public testing::Test {
protected:
    // Starts a request with a fresh recorder as its delegate and runs until it has ended.
    std::shared_ptr<HttpRequest> run(const std::string& url,
                                     const std::function<void(HttpRequest&)>& configure = {}) {
        recorder = std::make_shared<Recorder>();
        auto request = HttpRequest::create(url);
        request->delegate = recorder;
        if (configure)
            configure(*request);
        request->startAsynchronous();
        env.runUntil([&] { return recorder->ended(); });
        return request;
    }

    test::TestEnvironment env;
    std::shared_ptr<Recorder> recorder;
};

class HttpRequestTest : public HttpClientTest {
protected:
    test::LoopbackServer server;
};

std::string pattern(size_t size) {
    std::string text(size, ' ');
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
    return text;
}

TEST_F(HttpRequestTest, ATransferReportsStartHeadersDataAndFinishInOrderOnTheMainThread) {
    server.route("GET", "/hello",
                 test::Reply{.headers = {{"X-Reply", "yes"}}, .body = "hello world"});
    auto request = run(server.url("/hello?q=1"), [](HttpRequest& r) {
        r.addRequestHeader("X-Custom", "first");
        r.addRequestHeader("X-Custom", "second");  // replaces
    });

    EXPECT_EQ(recorder->events, (Events{"started", "headers 200", "data", "finished"}));
    EXPECT_TRUE(recorder->allOnMainThread);
    EXPECT_TRUE(request->isComplete());
    EXPECT_FALSE(request->isExecuting());
    EXPECT_FALSE(request->error());
    EXPECT_EQ(request->responseStatusCode(), 200);
    EXPECT_EQ(request->responseStatusMessage(), "HTTP/1.1 200 OK");
    EXPECT_EQ(request->responseHeaders().get("x-reply"), "yes");
    EXPECT_EQ(request->contentLength(), 11);
    EXPECT_EQ(request->totalBytesRead(), 11);
    EXPECT_EQ(base::stringFromData(request->rawResponseData()), "hello world");
    EXPECT_EQ(request->responseString(), "hello world");

    auto sent = server.lastRequest("/hello");
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.query, "q=1");
    EXPECT_EQ(sent.header("x-custom"), "second");
    EXPECT_EQ(sent.header("user-agent"), "darev/" + base::Bundle::shortVersion());
    EXPECT_EQ(sent.header("accept-encoding"), "gzip");

    run(server.url("/hello"), [](HttpRequest& r) {
        r.userAgent = "custom-agent/1";
        r.allowCompressedResponse = false;
    });
    EXPECT_EQ(server.lastRequest("/hello").header("user-agent"), "custom-agent/1");
    EXPECT_EQ(server.lastRequest("/hello").header("accept-encoding"), "");
}

// What a request reports reaches the main thread after every task posted there before it was
// reported, even while an earlier request's reports still wait for the main loop: a web view's
// "load started" comes before the reply a fast server sent meanwhile.
TEST_F(HttpRequestTest, ReportsComeAfterTheMainThreadTasksPostedBeforeThem) {
    server.route("GET", "/hello", test::Reply{.body = "hello"});
    struct Logged : Recorder {
        Events* log = nullptr;
        std::string name;
        void requestStarted(HttpRequest& request) override {
            Recorder::requestStarted(request);
            log->push_back(name + " started");
        }
    };
    Events order;
    auto first = std::make_shared<Logged>();
    auto second = std::make_shared<Logged>();
    first->log = second->log = &order;
    first->name = "first";
    second->name = "second";
    auto a = HttpRequest::create(server.url("/hello"));
    auto b = HttpRequest::create(server.url("/hello"));
    a->delegate = first;
    b->delegate = second;

    a->startAsynchronous();
    base::RunLoop::main().post([&] { order.push_back("task"); });
    b->startAsynchronous();
    ASSERT_TRUE(env.runUntil([&] { return first->ended() && second->ended(); }));
    EXPECT_EQ(order, (Events{"first started", "task", "second started"}));
    EXPECT_EQ(second->events, (Events{"started", "headers 200", "data", "finished"}));
}

TEST_F(HttpRequestTest, TheCompletionObserverHearsEachRequestAfterItsDelegate) {
    server.route("GET", "/ok", test::Reply{.body = "ok"});
    server.route("GET", "/missing", test::Reply{.status = 404, .body = "no"});
    std::vector<std::string> heard;
    const int token = HttpRequest::addCompletionObserver([&](const HttpRequest& request, bool failed) {
        EXPECT_TRUE(recorder->ended()) << "the request's own delegate hears it first";
        heard.push_back(request.url.substr(request.url.rfind('/')) + " " +
                        (failed ? "failed" : std::to_string(request.responseStatusCode())));
    });
    run(server.url("/ok"));
    run(server.url("/missing"));
    run("http://127.0.0.1:1/closed");
    HttpRequest::removeCompletionObserver(token);
    run(server.url("/ok"));
    EXPECT_EQ(heard, (std::vector<std::string>{"/ok 200", "/missing 404", "/closed failed"}));
}

TEST_F(HttpRequestTest, SynchronousRequestsReachTheCompletionObserverOnTheMainThread) {
    server.route("POST", "/login", test::Reply{.body = "ok"});
    std::vector<std::string> heard;
    bool onMain = true;
    const int token = HttpRequest::addCompletionObserver([&](const HttpRequest& request, bool failed) {
        onMain = onMain && base::RunLoop::isMainThread();
        heard.push_back(request.url.substr(request.url.rfind('/')) + " " +
                        (failed ? "failed" : std::to_string(request.responseStatusCode())));
    });
    // On the main thread it is heard as its call returns; on another thread, on the main loop.
    auto onMainThread = HttpRequest::create(server.url("/login"));
    onMainThread->requestMethod = "POST";
    ASSERT_TRUE(onMainThread->startSynchronous());
    EXPECT_EQ(heard, (std::vector<std::string>{"/login 200"}));
    std::thread([&] {
        auto worker = HttpRequest::create("http://127.0.0.1:1/closed");
        worker->startSynchronous();
    }).join();
    EXPECT_TRUE(env.runUntil([&] { return heard.size() == 2; }));
    HttpRequest::removeCompletionObserver(token);
    EXPECT_EQ(heard.back(), "/closed failed");
    EXPECT_TRUE(onMain);
}

TEST_F(HttpRequestTest, SlotsStandInForTheDelegateAndBlocksComeAfter) {
    server.route("GET", "/ok", test::Reply{.body = "ok"});
    Events calls;
    auto slots = [&](HttpRequest& r) {
        r.didFinishSelector = [&](HttpRequest&) { calls.push_back("finish slot"); };
        r.didFailSelector = [&](HttpRequest&) { calls.push_back("fail slot"); };
        r.completionBlock = [&](HttpRequest&) { calls.push_back("completion"); };
        r.failedBlock = [&](HttpRequest& failed) {
            calls.push_back("failed " + std::to_string(failed.error().intCode()));
        };
    };
    auto finished = HttpRequest::create(server.url("/ok"));
    slots(*finished);
    finished->startAsynchronous();
    env.runUntil([&] { return calls.size() == 2; });
    EXPECT_EQ(calls, (Events{"finish slot", "completion"}));

    calls.clear();
    auto failed = HttpRequest::create("http://127.0.0.1:1/none");
    slots(*failed);
    failed->startAsynchronous();
    env.runUntil([&] { return calls.size() == 2; });
    EXPECT_EQ(calls, (Events{"fail slot", "failed 1"}));

    // Without slots the delegate hears the outcome.
    run(server.url("/ok"));
    EXPECT_EQ(recorder->events.back(), "finished");
}

TEST_F(HttpRequestTest, AGzipReplyIsInflatedWhileTheRawBodyStaysAsItCame) {
    std::string text = pattern(5000);
    server.route("GET", "/packed", test::Reply{.body = text, .gzip = true});
    server.route("GET", "/mislabelled",
                 test::Reply{.headers = {{"Content-Encoding", "gzip"}}, .body = "plain bytes"});

    auto packed = run(server.url("/packed"));
    ASSERT_FALSE(packed->error());
    EXPECT_TRUE(packed->isResponseCompressed());
    EXPECT_EQ(base::stringFromData(packed->rawResponseData()), test::gzipString(text));
    EXPECT_EQ(base::stringFromData(packed->responseData()), text);
    EXPECT_EQ(packed->responseString(), text);
    // The delegate's chunks are the wire bytes.
    std::string wire;
    for (const auto& chunk : recorder->chunks)
        wire += chunk;
    EXPECT_EQ(wire, test::gzipString(text));

    // A body that does not inflate is answered as it came.
    auto mislabelled = run(server.url("/mislabelled"));
    ASSERT_FALSE(mislabelled->error());
    EXPECT_EQ(base::stringFromData(mislabelled->responseData()), "plain bytes");

    // An inflated body over the size limit is not inflated.
    auto limited = run(server.url("/packed"), [](HttpRequest& r) { r.maxResponseSize = 1000; });
    ASSERT_FALSE(limited->error());
    EXPECT_EQ(limited->responseData(), limited->rawResponseData());

}

TEST_F(HttpRequestTest, RedirectsMoveTheURLAlongAndKeepTheOriginal) {
    server.route("POST", "/start",
                 test::Reply{.status = 303,
                             .headers = {{"Location", "/middle"},
                                         {"Set-Cookie", "hop=1; Path=/"}}});
    server.route("GET", "/middle",
                 test::Reply{.status = 302, .headers = {{"Location", "end?x=2"}}});
    server.route("GET", "/end", test::Reply{.body = "arrived"});

    auto request = run(server.url("/start"), [](HttpRequest& r) {
        r.requestMethod = "POST";
        r.postBody = base::dataFromString("payload");
        r.addRequestHeader("Content-Type", "text/plain");
    });
    ASSERT_FALSE(request->error()) << request->error().message;
    EXPECT_EQ(recorder->events,
              (Events{"started", "redirected " + server.url("/middle"),
                      "redirected " + server.url("/end?x=2"), "headers 200", "data", "finished"}));
    EXPECT_EQ(request->url, server.url("/end?x=2"));
    EXPECT_EQ(request->originalURL(), server.url("/start"));
    EXPECT_EQ(request->redirectCount(), 2);
    EXPECT_EQ(request->responseString(), "arrived");
    // A 303 goes on as a GET without the body; the cookie set on the way is sent on.
    auto end = server.lastRequest("/end");
    EXPECT_EQ(end.method, "GET");
    EXPECT_EQ(end.body, "");
    EXPECT_EQ(end.header("content-type"), "");
    EXPECT_NE(end.header("cookie").find("hop=1"), std::string::npos);
    EXPECT_EQ(server.lastRequest("/start").body, "payload");

    // A 307 keeps the method and the body.
    server.route("PUT", "/moved",
                 test::Reply{.status = 307, .headers = {{"Location", "/put-here"}}});
    server.route("PUT", "/put-here", test::Reply{.body = "stored"});
    auto kept = run(server.url("/moved"), [](HttpRequest& r) {
        r.requestMethod = "PUT";
        r.postBody = base::dataFromString("document");
    });
    EXPECT_EQ(kept->responseString(), "stored");
    EXPECT_EQ(server.lastRequest("/put-here").body, "document");
}

// An address kept from a server that has moved reaches it where it is now: the transfer goes
// to the new origin with the path, query and fragment as they were, while the request keeps
// the address it was given; an origin that only starts like a moved one stays where it is.
TEST_F(HttpRequestTest, AMovedOriginIsReachedWhereItIsNow) {
    struct Ending {
        ~Ending() { net::setMovedOrigins({}); }
    } ending;
    const std::string now = server.url("");
    const std::string origin = now.substr(0, now.find('/', 7));
    net::setMovedOrigins({{"http://127.0.0.1:9", origin}});
    const std::pair<std::string, std::string> cases[] = {
        {"http://127.0.0.1:9/img/a.jpg?x=1#top", origin + "/img/a.jpg?x=1#top"},
        {"HTTP://127.0.0.1:9/img/a.jpg", origin + "/img/a.jpg"},
        {"http://127.0.0.1:9", origin},
        {"http://127.0.0.1:9?q=1", origin + "?q=1"},
        {"http://127.0.0.1:90/img/a.jpg", "http://127.0.0.1:90/img/a.jpg"},
        {"https://127.0.0.1:9/img/a.jpg", "https://127.0.0.1:9/img/a.jpg"},
        {"http://127.0.0.10:9/img/a.jpg", "http://127.0.0.10:9/img/a.jpg"},
        {"not a url", "not a url"},
    };
    for (const auto& [kept, reached] : cases)
        EXPECT_EQ(net::reachableURL(kept), reached) << kept;

    server.route("GET", "/img/a.jpg", test::Reply{.body = "picture"});
    std::vector<std::string> heard;
    const int token = HttpRequest::addCompletionObserver(
        [&](const HttpRequest& request, bool) { heard.push_back(request.url); });
    auto request = run("http://127.0.0.1:9/img/a.jpg?x=1");
    HttpRequest::removeCompletionObserver(token);
    ASSERT_FALSE(request->error()) << request->error().message;
    EXPECT_EQ(request->responseString(), "picture");
    EXPECT_EQ(server.lastRequest("/img/a.jpg").method, "GET");
    EXPECT_EQ(request->url, "http://127.0.0.1:9/img/a.jpg?x=1");
    EXPECT_EQ(heard, std::vector<std::string>{"http://127.0.0.1:9/img/a.jpg?x=1"});

    // The map ended, the old address is where it was: nobody answers there.
    net::setMovedOrigins({});
    auto gone = run("http://127.0.0.1:9/img/a.jpg");
    EXPECT_EQ(gone->error().code, ErrorCode::ConnectionFailure) << gone->error().message;
}

TEST_F(HttpRequestTest, RedirectsPastTheLimitFailAndCanBeTurnedOff) {
    server.route("GET", "/loop", test::Reply{.status = 302, .headers = {{"Location", "/loop"}}});
    auto looping = run(server.url("/loop"), [](HttpRequest& r) { r.maxRedirects = 3; });
    EXPECT_EQ(recorder->events.back(), "failed 9");
    EXPECT_EQ(looping->error().code, ErrorCode::TooMuchRedirection);
    EXPECT_EQ(server.requestCount("/loop"), 4u);  // the first and three followed

    auto unfollowed = run(server.url("/loop"), [](HttpRequest& r) { r.shouldRedirect = false; });
    EXPECT_EQ(recorder->events, (Events{"started", "headers 302", "finished"}));
    EXPECT_EQ(unfollowed->responseHeaders().get("Location"), "/loop");
    EXPECT_EQ(unfollowed->url, server.url("/loop"));
}

TEST_F(HttpClientTest, PeersThatBreakTheProtocolFailWithConnectionFailure) {
    struct Case {
        const char* name;
        std::function<void(test::TcpConnection&)> session;
    };
    const Case cases[] = {
        {"not HTTP at all",
         [](test::TcpConnection& c) {
             c.readUntil("\r\n\r\n");
             c.write("SSH-2.0-server\r\nwelcome\r\n");
             c.close();
         }},
        {"a broken status line",
         [](test::TcpConnection& c) {
             c.readUntil("\r\n\r\n");
             c.write("HTTP/1.1 twohundred\r\n\r\n");
             c.close();
         }},
        {"reset in the middle of the body",
         [](test::TcpConnection& c) {
             c.readUntil("\r\n\r\n");
             c.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
             c.reset();
         }},
        {"closed in the middle of the body",
         [](test::TcpConnection& c) {
             c.readUntil("\r\n\r\n");
             c.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
             c.close();
         }},
        {"closed without a word",
         [](test::TcpConnection& c) {
             c.readUntil("\r\n\r\n");
             c.close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TcpServer peer(c.session);
        auto request = run(peer.url("/"));
        EXPECT_EQ(recorder->events.back(), "failed 1");
        EXPECT_EQ(request->error().code, ErrorCode::ConnectionFailure);
        EXPECT_EQ(request->error().domain, net::kNetworkErrorDomain);
    }

    // A port nobody listens on.
    int closedPort = test::TcpServer([](test::TcpConnection&) {}).port();
    auto refused = run("http://127.0.0.1:" + std::to_string(closedPort) + "/");
    EXPECT_EQ(recorder->events, (Events{"started", "failed 1"}));
    EXPECT_EQ(refused->error().intCode(), 1);
}

TEST_F(HttpClientTest, AReplyIsDeliveredWholeByTheTaskQueuedAsItArrives) {
    // The reply comes in one write only once the start has been told, so every event after
    // the start comes from one round of the network thread.
    nettest::Gate replyNow;
    test::TcpServer peer([&](test::TcpConnection& c) {
        c.readUntil("\r\n\r\n");
        if (!replyNow.wait())
            return;
        c.write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
        c.read(1);  // until the client lets go of the connection
    });
    recorder = std::make_shared<Recorder>();
    auto request = HttpRequest::create(peer.url("/"));
    request->delegate = recorder;
    request->startAsynchronous();
    env.runUntilIdle();
    ASSERT_EQ(recorder->events, (Events{"started"}));

    // Nothing runs until the reply's task waits on the main loop; a task posted then runs
    // after it, and finds the request finished: no further hop (a task the delivery posts
    // again, a timer) stands between the reply and its callbacks.
    replyNow.open();
    auto& loop = base::RunLoop::main();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (loop.pendingTaskCount() == 0 && std::chrono::steady_clock::now() < deadline)
        loop.waitForWork(0.1);
    ASSERT_EQ(loop.pendingTaskCount(), 1u);
    Events seenByTheNextTask;
    loop.post([&] { seenByTheNextTask = recorder->events; });
    env.runUntilIdle();
    EXPECT_EQ(seenByTheNextTask, (Events{"started", "headers 200", "data", "finished"}));
    EXPECT_EQ(base::stringFromData(request->rawResponseData()), "hello");
}

TEST_F(HttpRequestTest, RequestsStartedWhileTheNetworkThreadReadsRepliesAllGoOut) {
    // Requests start while the network thread reads the replies of others: from the main loop,
    // and from the download cache's look-up thread (a request with a cache). A start that finds
    // the engine busy is left to the thread at work, which sends it before it lets go; a start
    // it missed would wait until some later network event, and the last one of a round, for
    // ever.
    const std::string body = pattern(256 * 1024);
    server.route("GET", "/big", test::Reply{.body = body});
    auto cache = net::DownloadCache::create();
    cache->setStoragePath(base::appendPath(base::Sandbox::caches(), "StartedWhileBusy"));
    constexpr int kRounds = 20;
    constexpr int kAtOnce = 6;
    for (int round = 0; round < kRounds; ++round) {
        int finished = 0;
        int wrong = 0;
        for (int i = 0; i < kAtOnce; ++i) {
            auto request = HttpRequest::create(
                server.url("/big?round=" + std::to_string(round) + "&i=" + std::to_string(i)));
            if (i % 2)
                request->downloadCache = cache;
            request->completionBlock = [&](HttpRequest& done) {
                ++finished;
                wrong += base::stringFromData(done.responseData()) != body;
            };
            request->failedBlock = [&](HttpRequest&) {
                ++finished;
                ++wrong;
            };
            request->startAsynchronous();
        }
        ASSERT_TRUE(env.runUntil([&] { return finished == kAtOnce; }, 20)) << "round " << round;
        ASSERT_EQ(wrong, 0) << "round " << round;
    }
}

TEST_F(HttpClientTest, AReplyWakesTheSleepingMainLoopAloneAndNotTheNetworkThreadFirst) {
    // While the main loop sleeps it watches the transfers' sockets itself, so a reply wakes
    // that one thread; a network thread that took the reply up first would sleep and wake once
    // more a request, then wake the main loop. Counted as the process's voluntary context
    // switches over requests made one after another on one kept connection, each started by
    // the last one's completion and the last quitting run() (which sleeps without rechecks):
    // the peer's thread and the main loop sleep once a request each.
    test::TcpServer peer([](test::TcpConnection& c) {
        while (!c.readUntil("\r\n\r\n").empty())
            if (!c.write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"))
                break;
    });
    run(peer.url("/"));  // the connection is made before the count
    ASSERT_EQ(recorder->events.back(), "finished");
    constexpr int kRequests = 200;
    int finished = 0;
    int wrong = 0;
    std::function<void()> next = [&] {
        auto request = HttpRequest::create(peer.url("/"));
        request->completionBlock = [&](HttpRequest& done) {
            wrong += done.responseString() != "ok";
            if (++finished < kRequests)
                next();
            else
                base::RunLoop::main().quit();
        };
        request->failedBlock = [&](HttpRequest&) {
            ++wrong;
            base::RunLoop::main().quit();
        };
        request->startAsynchronous();
    };
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    next();
    base::RunLoop::main().run();
    getrusage(RUSAGE_SELF, &after);
    ASSERT_EQ(wrong, 0);
    ASSERT_EQ(finished, kRequests);
    EXPECT_EQ(peer.connectionCount(), 1);
    EXPECT_LT(double(after.ru_nvcsw - before.ru_nvcsw) / kRequests, 2.5);
}

TEST_F(HttpClientTest, AReplyIsReadWhileTheMainThreadIsBusyForLong) {
    // What arrives while the main thread works waits for its next sleep, unless the work goes
    // on: then the network thread reads it. The reply here is larger than the two sockets
    // hold, so the peer finishes writing it only if it is read while the main thread stays
    // busy (here, waiting for the peer without running its loop).
    const std::string body = pattern(24 * 1024 * 1024);
    nettest::Gate written;
    test::TcpServer peer([&](test::TcpConnection& c) {
        c.readUntil("\r\n\r\n");
        if (c.write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n\r\n" + body))
            written.open();
    });
    auto request = HttpRequest::create(peer.url("/"));
    bool ended = false;
    request->completionBlock = [&](HttpRequest&) { ended = true; };
    request->failedBlock = [&](HttpRequest&) { ended = true; };
    request->startAsynchronous();
    ASSERT_TRUE(written.wait());
    ASSERT_TRUE(env.runUntil([&] { return ended; }, 20));
    EXPECT_FALSE(request->error());
    EXPECT_TRUE(base::stringFromData(request->responseData()) == body);
}

TEST_F(HttpClientTest, AKeptConnectionTheServerClosesIsLetGoAndTheNextRequestGetsThrough) {
    // Each reply leaves the connection open for the next request, and the server then closes
    // it while it lies idle: the network thread takes the closed connection out of what it
    // waits on, rather than waking for it again and again, and the next request is sent on a
    // new connection.
    std::atomic<int> served{0};
    nettest::Gate closeNow;
    std::atomic<bool> closed{false};
    test::TcpServer peer([&](test::TcpConnection& c) {
        c.readUntil("\r\n\r\n");
        const int number = ++served;
        c.write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        if (number == 1) {
            closeNow.wait();
            c.close();
            closed = true;
        }
    });
    auto first = run(peer.url("/"));
    ASSERT_EQ(recorder->events.back(), "finished");
    closeNow.open();
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!closed && std::chrono::steady_clock::now() < bound)
        base::RunLoop::main().waitForWork(0.01);
    ASSERT_TRUE(closed);

    // A thread woken by the closed connection at every turn would use about all of this
    // time; one that waits uses next to none of it.
    auto& loop = base::RunLoop::main();
    timespec before{}, after{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < until)
        loop.waitForWork(0.05);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    const double used = double(after.tv_sec - before.tv_sec) + 1e-9 * double(after.tv_nsec - before.tv_nsec);
    EXPECT_LT(used, 0.2);

    auto second = run(peer.url("/again"));
    EXPECT_EQ(recorder->events.back(), "finished");
    EXPECT_EQ(base::stringFromData(second->rawResponseData()), "ok");
    EXPECT_EQ(served.load(), 2);
}

TEST_F(HttpClientTest, AnUnusableURLCannotMakeARequest) {
    for (const char* url : {"not a url", "ftp://127.0.0.1/file", ""}) {
        SCOPED_TRACE(url);
        auto request = run(url);
        EXPECT_EQ(request->error().code, ErrorCode::UnableToCreateRequest);
    }
}

TEST_F(HttpRequestTest, ASlowServerTimesOutWithCode2WithinTheTimeout) {
    server.route("GET", "/slow", test::Reply{.body = "late", .delaySeconds = 2});
    auto began = std::chrono::steady_clock::now();
    auto request = run(server.url("/slow"), [](HttpRequest& r) { r.timeOutSeconds = 0.3; });
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(recorder->events, (Events{"started", "failed 2"}));
    EXPECT_EQ(request->error().code, ErrorCode::RequestTimedOut);
    EXPECT_GE(took, 0.25);
    EXPECT_LT(took, 1.5);
}

TEST_F(HttpRequestTest, ACancelledRequestHearsNothingAfterTheCancel) {
    server.route("GET", "/slow", test::Reply{.body = "late", .delaySeconds = 5});
    server.route("GET", "/quick", test::Reply{.body = "quick"});
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "clearDelegatesAndCancel" : "cancel");
        auto watcher = std::make_shared<Recorder>();
        Events blocks;
        auto request = HttpRequest::create(server.url("/slow"));
        request->delegate = watcher;
        request->downloadProgressDelegate = watcher;
        request->completionBlock = [&](HttpRequest&) { blocks.push_back("completion"); };
        request->failedBlock = [&](HttpRequest&) { blocks.push_back("failed"); };
        size_t before = server.requestCount("/slow");
        request->startAsynchronous();
        env.runUntil(
            [&] { return server.requestCount("/slow") > before && !watcher->events.empty(); });

        if (clear) {
            request->clearDelegatesAndCancel();
            EXPECT_EQ(watcher->events, (Events{"started"}));
            EXPECT_TRUE(blocks.empty());
        } else {
            request->cancel();  // the failure is told before cancel() returns
            EXPECT_EQ(watcher->events, (Events{"started", "failed 4"}));
            EXPECT_EQ(blocks, (Events{"failed"}));
        }
        EXPECT_TRUE(request->isCancelled());
        EXPECT_TRUE(request->isComplete());
        EXPECT_EQ(request->error().code, ErrorCode::RequestCancelled);
        Events heard = watcher->events;

        // Another request comes and goes; the cancelled one stays quiet.
        run(server.url("/quick"));
        request->cancel();
        env.runUntilIdle();
        EXPECT_EQ(watcher->events, heard);
        EXPECT_EQ(blocks.size(), clear ? 0u : 1u);
    }
}

TEST_F(HttpRequestTest, ARequestHoldsItsOwnerInFlightAndAbandonAllEndsAndFreesIt) {
    server.route("GET", "/slow", test::Reply{.body = "late", .delaySeconds = 5});
    server.route("GET", "/quick", test::Reply{.body = "quick"});
    struct Sent {
        std::weak_ptr<HttpRequest> request;
        std::weak_ptr<int> owner;
        std::shared_ptr<Recorder> watcher = std::make_shared<Recorder>();
    };
    // Sends a request held only by what it holds itself, its owner held only by the request.
    auto send = [&](const std::string& path, const std::shared_ptr<net::NetworkQueue>& queue) {
        Sent sent;
        auto request = HttpRequest::create(server.url(path));
        request->delegate = sent.watcher;
        auto owner = std::make_shared<int>(0);
        sent.owner = owner;
        request->keepAlive = std::move(owner);
        sent.request = request;
        if (queue)
            queue->addOperation(request);
        else
            request->startAsynchronous();
        return sent;
    };

    // A request that ends lets its owner go, and goes itself.
    Sent quick = send("/quick", nullptr);
    ASSERT_FALSE(quick.owner.expired());
    ASSERT_TRUE(env.runUntil([&] { return quick.request.expired(); }));
    EXPECT_TRUE(quick.owner.expired());
    EXPECT_EQ(quick.watcher->events, (Events{"started", "headers 200", "data", "finished"}));

    // One under way, and one waiting in a queue that never starts: both end quietly.
    auto idleQueue = net::NetworkQueue::create();
    Sent slow = send("/slow", nullptr);
    Sent waiting = send("/quick", idleQueue);
    // Under way: the server has it, and its start has reached the main thread.
    ASSERT_TRUE(env.runUntil([&] { return server.requestCount("/slow") == 1 && !slow.watcher->events.empty(); }));
    EXPECT_FALSE(slow.request.expired());
    EXPECT_FALSE(waiting.owner.expired());
    EXPECT_EQ(HttpRequest::abandonAll(), 2u);
    EXPECT_TRUE(slow.request.expired());
    EXPECT_TRUE(slow.owner.expired());
    EXPECT_TRUE(waiting.request.expired());
    EXPECT_TRUE(waiting.owner.expired());
    EXPECT_EQ(idleQueue->requestsCount(), 0u);
    env.runUntilIdle();
    EXPECT_EQ(slow.watcher->events, (Events{"started"}));
    EXPECT_TRUE(waiting.watcher->events.empty());
    EXPECT_EQ(HttpRequest::abandonAll(), 0u);
}

TEST_F(HttpRequestTest, ASynchronousRequestRunsOnTheCallingThreadAndCallsNobody) {
    server.route("GET", "/sync", test::Reply{.body = "sync body", .gzip = true});
    server.route("GET", "/hop", test::Reply{.status = 301, .headers = {{"Location", "/sync"}}});
    auto watcher = std::make_shared<Recorder>();

    auto request = HttpRequest::create(server.url("/sync"));
    request->delegate = watcher;
    EXPECT_TRUE(request->startSynchronous());
    EXPECT_TRUE(request->isComplete());
    EXPECT_EQ(request->responseStatusCode(), 200);
    EXPECT_EQ(request->responseString(), "sync body");

    // From a worker thread, through a redirect, and a failure.
    auto redirected = HttpRequest::create(server.url("/hop"));
    auto refused = HttpRequest::create("http://127.0.0.1:1/");
    redirected->delegate = refused->delegate = watcher;
    bool redirectedOk = false, refusedOk = true;
    std::thread worker([&] {
        redirectedOk = redirected->startSynchronous();
        refusedOk = refused->startSynchronous();
    });
    worker.join();
    EXPECT_TRUE(redirectedOk);
    EXPECT_EQ(redirected->url, server.url("/sync"));
    EXPECT_EQ(redirected->redirectCount(), 1);
    EXPECT_EQ(redirected->responseString(), "sync body");
    EXPECT_FALSE(refusedOk);
    EXPECT_EQ(refused->error().code, ErrorCode::ConnectionFailure);

    env.runUntilIdle();
    EXPECT_TRUE(watcher->events.empty());
}

TEST_F(HttpRequestTest, TheResponseTextIsReadInTheDeclaredCharset) {
    struct Case {
        const char* name;
        std::string contentType;
        std::string body;
        std::string encoding;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"GB18030", "text/plain; charset=GB18030", *base::utf8ToGB18030("中文内容"), "GB18030",
         "中文内容"},
        {"quoted gbk", "text/html; charset=\"gbk\"", *base::encodeText("价格 12 元", "GBK"), "gbk",
         "价格 12 元"},
        {"no charset: UTF-8", "application/json", "{\"名\":1}", "UTF-8", "{\"名\":1}"},
        {"broken UTF-8", "text/plain; charset=utf-8", "ab\xff\xfe", "utf-8", std::nullopt},
        {"bytes that are not GB18030", "text/plain; charset=GB18030", "\x81", "GB18030",
         std::nullopt},
        {"an unknown charset reads as UTF-8", "text/plain; charset=x-none", "plain", "x-none",
         "plain"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = "/text" + std::to_string(index++);
        server.route("GET", path, test::Reply{.contentType = c.contentType, .body = c.body});
        auto request = run(server.url(path));
        ASSERT_FALSE(request->error());
        EXPECT_EQ(request->responseEncoding(), c.encoding);
        EXPECT_EQ(request->responseString(), c.text);
    }
}

TEST_F(HttpRequestTest, ReportFinishedDeliversTheFinishAgainWithoutATransfer) {
    server.route("GET", "/once", test::Reply{.body = "payload"});
    auto request = run(server.url("/once"));
    ASSERT_EQ(recorder->events.back(), "finished");

    std::thread([&] { request->reportFinished(); }).join();
    env.runUntil([&] { return recorder->events.size() == 5; });
    EXPECT_EQ(recorder->events.back(), "finished");
    EXPECT_EQ(server.requestCount("/once"), 1u);
    EXPECT_EQ(request->responseString(), "payload");

    // Not for a request whose delegates were cleared, nor one that failed.
    auto first = recorder;
    request->reportFinished();
    request->clearDelegatesAndCancel();
    auto failed = run("http://127.0.0.1:1/");
    failed->reportFinished();
    env.runUntilIdle();
    EXPECT_EQ(first->events.size(), 5u);
    EXPECT_EQ(recorder->events, (Events{"started", "failed 1"}));
}

TEST_F(HttpRequestTest, TheBodyGoesToTheDownloadDestination) {
    std::string body = pattern(300000);
    std::string text = pattern(4000);
    server.route("GET", "/file", test::Reply{.body = body});
    server.route("GET", "/packed", test::Reply{.body = text, .gzip = true});
    std::string folder = base::appendPath(base::Sandbox::tmp(), "downloads");
    ASSERT_TRUE(base::createDirectories(folder));

    auto plain = run(server.url("/file"), [&](HttpRequest& r) {
        r.downloadDestinationPath = base::appendPath(folder, "file.bin");
    });
    ASSERT_FALSE(plain->error()) << plain->error().message;
    EXPECT_EQ(base::readFile(base::appendPath(folder, "file.bin")), base::dataFromString(body));
    EXPECT_TRUE(plain->rawResponseData().empty());
    EXPECT_EQ(plain->totalBytesRead(), int64_t(body.size()));

    auto packed = run(server.url("/packed"), [&](HttpRequest& r) {
        r.downloadDestinationPath = base::appendPath(folder, "text.txt");
    });
    ASSERT_FALSE(packed->error()) << packed->error().message;
    EXPECT_EQ(base::readTextFile(base::appendPath(folder, "text.txt")), text);
    // No temporary file is left behind.
    EXPECT_EQ(base::contentsOfDirectory(folder),
              (std::vector<std::string>{"file.bin", "text.txt"}));

    auto unwritable = run(server.url("/file"), [&](HttpRequest& r) {
        r.downloadDestinationPath = base::appendPath(folder, "missing/file.bin");
    });
    EXPECT_EQ(unwritable->error().code, ErrorCode::FileManagement);
}

TEST_F(HttpRequestTest, RepliesOverTheSizeLimitFail) {
    server.route("GET", "/sized", test::Reply{.body = pattern(400)});
    server.route("GET", "/streamed",
                 test::Reply{.chunks = std::vector<std::string>(10, pattern(40))});
    for (const char* path : {"/sized", "/streamed"}) {
        SCOPED_TRACE(path);
        auto request = run(server.url(path), [](HttpRequest& r) { r.maxResponseSize = 300; });
        EXPECT_EQ(recorder->events.back(), "failed 12");
        EXPECT_EQ(request->error().code, ErrorCode::ResponseTooLarge);
        auto roomy = run(server.url(path), [](HttpRequest& r) { r.maxResponseSize = 500; });
        EXPECT_FALSE(roomy->error());
    }
}

TEST_F(HttpRequestTest, ProgressDelegatesHearTheBytesAndTheFraction) {
    std::string upload = pattern(3 << 20);
    std::string download = pattern(2 << 20);
    server.route("POST", "/up", test::Reply{.body = "thanks"});
    server.route("GET", "/down", test::Reply{.body = download});
    auto nonDecreasing = [](const std::vector<float>& values) {
        return std::is_sorted(values.begin(), values.end());
    };

    for (bool accurate : {true, false}) {
        SCOPED_TRACE(accurate ? "accurate" : "not accurate");
        auto up = std::make_shared<Recorder>();
        auto sent = run(server.url("/up"), [&](HttpRequest& r) {
            r.requestMethod = "POST";
            r.postBody = base::dataFromString(upload);
            r.showAccurateProgress = accurate;
            r.uploadProgressDelegate = up;
        });
        ASSERT_FALSE(sent->error());
        EXPECT_EQ(up->sentBytes, int64_t(upload.size()));
        EXPECT_EQ(sent->totalBytesSent(), int64_t(upload.size()));
        ASSERT_FALSE(up->progress.empty());
        EXPECT_TRUE(nonDecreasing(up->progress));
        EXPECT_EQ(up->progress.back(), 1.0f);
        if (!accurate) {
            EXPECT_EQ(up->progress.size(), 1u);
        }

        auto down = std::make_shared<Recorder>();
        auto received = run(server.url("/down"), [&](HttpRequest& r) {
            r.showAccurateProgress = accurate;
            r.downloadProgressDelegate = down;
        });
        ASSERT_FALSE(received->error());
        EXPECT_EQ(down->receivedBytes, int64_t(download.size()));
        EXPECT_TRUE(nonDecreasing(down->progress));
        EXPECT_EQ(down->progress.back(), 1.0f);
        if (!accurate) {
            EXPECT_EQ(down->progress.size(), 1u);
        }
    }
}

TEST_F(HttpRequestTest, EachMethodSendsItsBodyAsTheClientSays) {
    struct Case {
        std::string method;
        std::string body;
        std::string sentBody;
    };
    const Case cases[] = {
        {"PUT", "put body", "put body"},
        {"DELETE", "", ""},
        {"POST", "", ""},
        {"GET", "not sent with a GET", ""},
        {"HEAD", "not sent with a HEAD", ""},
    };
    server.route("*", "/any", test::Reply{.body = "reply"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        auto request = run(server.url("/any"), [&](HttpRequest& r) {
            r.requestMethod = c.method;
            r.postBody = base::dataFromString(c.body);
        });
        ASSERT_FALSE(request->error()) << request->error().message;
        auto seen = server.lastRequest("/any");
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.body, c.sentBody);
        EXPECT_EQ(request->responseString(), c.method == "HEAD" ? "" : "reply");
    }
}

}  // namespace
