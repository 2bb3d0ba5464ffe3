// The download cache under real transfers against the loopback server: answering from the
// cache, revalidating, storing compressed and downloaded replies, falling back on failure.
#include "net/DownloadCache.h"
#include "HttpTestSupport.h"

#include <atomic>

#include <gtest/gtest.h>

#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "net/HttpEngine.h"
#include "net/HttpRequest.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using net::DownloadCache;
using net::HttpRequest;

class DownloadCacheTransferTest : public testing::Test {
protected:
    DownloadCacheTransferTest() {
        cache->setStoragePath(base::appendPath(base::Sandbox::caches(), "TransferCache"));
    }

    std::shared_ptr<HttpRequest> fetch(const std::string& url, unsigned policy = 0,
                                       const std::string& downloadPath = "") {
        auto request = HttpRequest::create(url);
        request->downloadCache = cache;
        request->cachePolicy = policy;
        request->downloadDestinationPath = downloadPath;
        nettest::runToEnd(env, *request);
        return request;
    }

    test::TestEnvironment env;
    test::LoopbackServer server;
    std::shared_ptr<DownloadCache> cache = DownloadCache::create();
};

TEST_F(DownloadCacheTransferTest, AFreshReplyIsAnsweredWithoutAskingTheServerAgain) {
    server.route("GET", "/list", test::Reply{.contentType = "application/json",
                                             .headers = {{"Cache-Control", "max-age=60"}},
                                             .body = "[1,2,3]"});
    auto first = fetch(server.url("/list"));
    ASSERT_FALSE(first->error()) << first->error().message;
    EXPECT_FALSE(first->didUseCachedResponse());

    auto second = fetch(server.url("/list"));
    ASSERT_FALSE(second->error()) << second->error().message;
    EXPECT_TRUE(second->didUseCachedResponse());
    EXPECT_EQ(second->responseStatusCode(), 200);
    EXPECT_EQ(second->responseString(), "[1,2,3]");
    EXPECT_EQ(second->responseHeaders().get("Content-Type"), "application/json");
    EXPECT_EQ(server.requestCount("/list"), 1u);

    // Past its minute, with nothing to revalidate by, the entry is fetched again.
    env.advanceClock(61);
    auto third = fetch(server.url("/list"));
    EXPECT_FALSE(third->didUseCachedResponse());
    EXPECT_EQ(server.requestCount("/list"), 2u);
    EXPECT_EQ(server.lastRequest("/list").header("if-none-match"), "");
}

TEST_F(DownloadCacheTransferTest, AStaleEntryIsRevalidatedAndA304AnswersFromTheCache) {
    server.route("GET", "/item", [](const test::RecordedRequest& request) {
        test::Reply reply;
        reply.headers = {{"ETag", "\"v1\""}, {"Cache-Control", "max-age=10"}};
        if (request.header("if-none-match") == "\"v1\"") {
            reply.status = 304;
            return reply;
        }
        reply.headers.emplace_back("Last-Modified", "Tue, 14 Nov 2023 22:00:00 GMT");
        reply.body = "item payload";
        return reply;
    });
    fetch(server.url("/item"));
    env.advanceClock(11);

    auto revalidated = fetch(server.url("/item"));
    ASSERT_EQ(server.requestCount("/item"), 2u);
    auto sent = server.lastRequest("/item");
    EXPECT_EQ(sent.header("if-none-match"), "\"v1\"");
    EXPECT_EQ(sent.header("if-modified-since"), "Tue, 14 Nov 2023 22:00:00 GMT");
    ASSERT_FALSE(revalidated->error()) << revalidated->error().message;
    EXPECT_EQ(revalidated->responseStatusCode(), 200);
    EXPECT_EQ(revalidated->responseString(), "item payload");
    EXPECT_TRUE(revalidated->didUseCachedResponse());

    // The 304 renewed the entry for another ten seconds.
    env.advanceClock(9);
    EXPECT_TRUE(fetch(server.url("/item"))->didUseCachedResponse());
    EXPECT_EQ(server.requestCount("/item"), 2u);
}

TEST_F(DownloadCacheTransferTest, ACompressedReplyIsStoredInflatedWithoutItsEncoding) {
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "line " + std::to_string(i) + " of a page that compresses well\n";
    // A type the server library does not compress again on its own.
    server.route("GET", "/page", test::Reply{.contentType = "application/octet-stream",
                                             .headers = {{"Cache-Control", "max-age=60"}},
                                             .body = text,
                                             .gzip = true});
    auto first = fetch(server.url("/page"));
    ASSERT_TRUE(first->isResponseCompressed());
    EXPECT_EQ(first->responseString(), text);

    std::string bodyPath = cache->pathToCachedResponseDataForURL(server.url("/page"));
    EXPECT_EQ(base::lastPathComponent(bodyPath), cache->keyForURL(server.url("/page")) + ".html");
    EXPECT_EQ(base::readTextFile(bodyPath), text);
    auto stored = cache->cachedResponseHeadersForURL(server.url("/page"));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->has("Content-Encoding"));
    EXPECT_EQ(stored->get("Content-Type"), "application/octet-stream");

    auto second = fetch(server.url("/page"));
    EXPECT_TRUE(second->didUseCachedResponse());
    EXPECT_EQ(second->responseString(), text);
}

TEST_F(DownloadCacheTransferTest, RepliesThatMayNotBeKeptAreFetchedEveryTime) {
    server.route("GET", "/private", test::Reply{.headers = {{"Cache-Control", "no-store"}},
                                                .body = "mine"});
    server.route("GET", "/missing", test::Reply{.status = 404,
                                                .headers = {{"Cache-Control", "max-age=60"}},
                                                .body = "not here"});
    for (const char* path : {"/private", "/missing"}) {
        SCOPED_TRACE(path);
        fetch(server.url(path));
        auto again = fetch(server.url(path));
        EXPECT_FALSE(again->didUseCachedResponse());
        EXPECT_EQ(server.requestCount(path), 2u);
        EXPECT_EQ(cache->pathToCachedResponseDataForURL(server.url(path)), "");
    }
}

TEST_F(DownloadCacheTransferTest, ARefusedConnectionFallsBackToTheStoredReply) {
    auto origin = std::make_unique<test::LoopbackServer>();
    origin->route("GET", "/feed.json", test::Reply{.body = "{\"feed\":1}"});
    std::string url = origin->url("/feed.json");
    ASSERT_FALSE(fetch(url)->error());
    origin.reset();  // the port now refuses connections

    auto plain = fetch(url);
    EXPECT_EQ(plain->error().code, net::ErrorCode::ConnectionFailure);
    EXPECT_FALSE(plain->didUseCachedResponse());

    auto fallback = fetch(url, net::FallbackToCacheIfLoadFailsCachePolicy);
    EXPECT_FALSE(fallback->error()) << fallback->error().message;
    EXPECT_TRUE(fallback->didUseCachedResponse());
    EXPECT_EQ(fallback->responseStatusCode(), 200);
    EXPECT_EQ(fallback->responseString(), "{\"feed\":1}");
}

TEST_F(DownloadCacheTransferTest, ADownloadedFileIsCopiedAsTheBody) {
    std::string bytes("\x89PNG binary \0 content", 21);
    server.route("GET", "/img/photo.png",
                 test::Reply{.contentType = "image/png",
                             .headers = {{"Cache-Control", "max-age=60"}},
                             .body = bytes});
    std::string destination = base::appendPath(base::Sandbox::tmp(), "photo.download");
    auto request = fetch(server.url("/img/photo.png"), 0, destination);
    ASSERT_FALSE(request->error()) << request->error().message;
    ASSERT_EQ(base::readTextFile(destination), bytes);

    std::string bodyPath = cache->pathToCachedResponseDataForURL(server.url("/img/photo.png"));
    EXPECT_EQ(base::pathExtension(bodyPath), "png");
    EXPECT_EQ(base::readTextFile(bodyPath), bytes);
    EXPECT_TRUE(fetch(server.url("/img/photo.png"))->didUseCachedResponse());
    EXPECT_EQ(server.requestCount("/img/photo.png"), 1u);
}

TEST_F(DownloadCacheTransferTest, AnEntryLeftWithAnEmptyBodyIsFetchedAgain) {
    // Entries are written without waiting for the disk; a power failure can leave a body
    // empty under headers that announce more.
    server.route("GET", "/pic.jpg", test::Reply{.contentType = "image/jpeg",
                                                .headers = {{"Cache-Control", "max-age=60"}},
                                                .body = "jpeg bytes"});
    server.route("GET", "/empty.txt", test::Reply{.headers = {{"Cache-Control", "max-age=60"}}});
    for (const char* path : {"/pic.jpg", "/empty.txt"})
        ASSERT_FALSE(fetch(server.url(path))->error());
    const std::string bodyPath = cache->pathToCachedResponseDataForURL(server.url("/pic.jpg"));
    ASSERT_FALSE(bodyPath.empty());
    ASSERT_TRUE(base::writeFileAtomically(bodyPath, std::string_view()));
    EXPECT_FALSE(cache->cachedResponseDataForURL(server.url("/pic.jpg")));  // no body to read either

    auto again = fetch(server.url("/pic.jpg"));
    EXPECT_FALSE(again->didUseCachedResponse());
    EXPECT_EQ(again->responseString(), "jpeg bytes");
    EXPECT_EQ(base::readTextFile(bodyPath), "jpeg bytes");
    EXPECT_TRUE(fetch(server.url("/pic.jpg"))->didUseCachedResponse());
    EXPECT_EQ(server.requestCount("/pic.jpg"), 2u);

    // A reply that was empty to begin with is a whole entry.
    auto empty = fetch(server.url("/empty.txt"));
    EXPECT_TRUE(empty->didUseCachedResponse());
    EXPECT_EQ(cache->cachedResponseDataForURL(server.url("/empty.txt")), base::Data{});
    EXPECT_EQ(server.requestCount("/empty.txt"), 1u);
}

// A cache that notes whether a stored body was looked up on the main thread, and can hold a
// look-up made elsewhere until the test lets it go.
class WatchedCache : public DownloadCache {
public:
    static std::shared_ptr<WatchedCache> create() { return std::shared_ptr<WatchedCache>(new WatchedCache); }
    std::string pathToCachedResponseDataForURL(const std::string& url) const override {
        if (base::RunLoop::isMainThread()) {
            readOnMain = true;
        } else {
            readElsewhere = true;
            if (holdReads)
                gate.wait();
        }
        return DownloadCache::pathToCachedResponseDataForURL(url);
    }
    mutable std::atomic<bool> readOnMain{false};
    mutable std::atomic<bool> readElsewhere{false};
    std::atomic<bool> holdReads{false};
    mutable nettest::Gate gate;
};

// Notes at its start what the request holds by then.
class StartRecorder : public nettest::Recorder {
public:
    void requestStarted(HttpRequest& request) override {
        Recorder::requestStarted(request);
        startedWithCachedReply = request.didUseCachedResponse() && request.responseStatusCode() == 200;
    }
    bool startedWithCachedReply = false;
};

class CacheLookUpThreadTest : public testing::Test {
protected:
    CacheLookUpThreadTest() {
        base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
        cache->setStoragePath(base::appendPath(base::Sandbox::caches(), "LookUpCache"));
        server.route("GET", "/pic.jpg", test::Reply{.contentType = "image/jpeg",
                                                    .headers = {{"Cache-Control", "max-age=600"}},
                                                    .body = "jpeg bytes"});
    }
    ~CacheLookUpThreadTest() override { cache->gate.open(); }

    std::shared_ptr<HttpRequest> request(const std::shared_ptr<nettest::Recorder>& recorder) {
        auto made = HttpRequest::create(server.url("/pic.jpg"));
        made->downloadCache = cache;
        made->delegate = recorder;
        return made;
    }

    test::TestEnvironment env{test::TestEnvironment::Time::Real};
    test::LoopbackServer server;
    std::shared_ptr<WatchedCache> cache = WatchedCache::create();
};

TEST_F(CacheLookUpThreadTest, AStoredReplyIsReadOffTheMainThreadAndToldThereInOrder) {
    auto stored = request(std::make_shared<nettest::Recorder>());
    nettest::runToEnd(env, *stored);
    ASSERT_FALSE(stored->error()) << stored->error().message;
    ASSERT_FALSE(stored->didUseCachedResponse());
    cache->readOnMain = false;

    auto recorder = std::make_shared<StartRecorder>();
    auto hit = request(recorder);
    hit->startAsynchronous();
    ASSERT_TRUE(env.runUntil([&] { return recorder->ended(); }));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"started", "headers 200", "finished"}));
    EXPECT_TRUE(recorder->allOnMainThread);
    EXPECT_TRUE(recorder->startedWithCachedReply);
    EXPECT_TRUE(hit->didUseCachedResponse());
    EXPECT_EQ(hit->responseString(), "jpeg bytes");
    EXPECT_EQ(hit->responseHeaders().get("Content-Type"), "image/jpeg");
    EXPECT_FALSE(cache->readOnMain);
    EXPECT_TRUE(cache->readElsewhere);
    EXPECT_EQ(server.requestCount("/pic.jpg"), 1u);
}

TEST_F(CacheLookUpThreadTest, ARequestCancelledWhileItsStoredReplyIsReadHearsNothingOfIt) {
    auto stored = request(std::make_shared<nettest::Recorder>());
    nettest::runToEnd(env, *stored);
    ASSERT_FALSE(stored->error()) << stored->error().message;
    cache->readElsewhere = false;
    cache->holdReads = true;

    auto recorder = std::make_shared<nettest::Recorder>();
    auto hit = request(recorder);
    hit->startAsynchronous();
    ASSERT_TRUE(env.runUntil([&] { return cache->readElsewhere.load(); }));
    hit->cancel();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"failed 4"}));

    cache->gate.open();
    ASSERT_TRUE(env.runUntil([&] { return !net::HttpEngine::shared().busy(); }));
    env.runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"failed 4"}));
    EXPECT_EQ(hit->error().code, net::ErrorCode::RequestCancelled);
    EXPECT_FALSE(hit->didUseCachedResponse());
    EXPECT_EQ(hit->responseStatusCode(), 0);
    EXPECT_TRUE(hit->rawResponseData().empty());
    EXPECT_EQ(server.requestCount("/pic.jpg"), 1u);
}

TEST_F(CacheLookUpThreadTest, ARequestWhoseCacheIsTakenAwayBeforeItsLookUpReadsTheCacheItBeganWith) {
    auto stored = request(std::make_shared<nettest::Recorder>());
    nettest::runToEnd(env, *stored);
    ASSERT_FALSE(stored->error()) << stored->error().message;

    // The look-up queue is held, so the request's look-up waits while its owner takes the
    // cache off it on the main thread, as a downloader does when it forgets a request.
    auto queueHeld = std::make_shared<nettest::Gate>();
    struct Release {
        std::shared_ptr<nettest::Gate> gate;
        ~Release() { gate->open(); }
    } release{queueHeld};
    net::HttpEngine::shared().lookUpCache([queueHeld] { queueHeld->wait(); });
    auto recorder = std::make_shared<nettest::Recorder>();
    auto hit = request(recorder);
    hit->startAsynchronous();
    hit->downloadCache.reset();
    queueHeld->open();

    ASSERT_TRUE(env.runUntil([&] { return recorder->ended(); }));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"started", "headers 200", "finished"}));
    EXPECT_TRUE(hit->didUseCachedResponse());
    EXPECT_EQ(hit->responseString(), "jpeg bytes");
    EXPECT_EQ(server.requestCount("/pic.jpg"), 1u);
}

}  // namespace
