#include "Assist/ZDDownloadCache.h"

#include <atomic>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

#include "Assist/ZDImageQualityStrategy.h"
#include "Assist/ZDWebPImageHelper.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "net/HttpRequest.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace {

std::string textOf(const base::Data& data) { return std::string(data.begin(), data.end()); }

const ui::Bitmap& picture() {
    static const ui::Bitmap bitmap(16, 10, {40, 120, 220, 255});
    return bitmap;
}
const std::string& webpBytes() {
    static const std::string bytes = textOf(ui::encodeWebP(picture(), 0.9).value());
    return bytes;
}
const std::string& jpegBytes() {
    static const std::string bytes = textOf(ui::encodeJPEG(picture(), 0.9).value());
    return bytes;
}

test::Reply image(const std::string& body, const std::string& type) {
    test::Reply reply;
    reply.contentType = type;
    reply.body = body;
    reply.headers = {{"Last-Modified", "Tue, 01 Jul 2014 08:00:00 GMT"}};
    return reply;
}

class DownloadCacheTest : public testing::Test {
protected:
    void SetUp() override {
        cache->setStoragePath(base::appendPath(base::Sandbox::caches(), "ImageCaches"));
        cache->setDefaultCachePolicy(net::OnlyLoadIfNotCachedCachePolicy);
        server.route("GET", "/img/a.jpg", image(jpegBytes(), "image/jpeg"));
        server.route("GET", "/img/a.jpg_.webp", image(webpBytes(), "image/webp"));
    }
    void installHelperAndStrategy() {
        if (!ZDImageHelperFactory::getHelperForURL("x_.webp", {}))
            ZDImageHelperFactory::registerHelper(std::make_shared<ZDWebPImageHelper>());
        cache->setImageStrategy(strategy);
    }
    std::shared_ptr<net::HttpRequest> fetch(const std::string& path, unsigned policy = 0) {
        auto request = net::HttpRequest::create(server.url(path));
        request->downloadCache = cache;
        request->cachePolicy = policy;
        request->cacheStoragePolicy = net::CacheStoragePolicy::Permanently;
        request->startSynchronous();
        return request;
    }
    std::string storedPath(const std::string& path, const std::string& extension) {
        return base::appendPath(cache->storeFolder(net::CacheStoragePolicy::Permanently),
                                cache->keyForURL(server.url(path)) + "." + extension);
    }
    std::vector<std::string> storedFiles() {
        return base::contentsOfDirectory(cache->storeFolder(net::CacheStoragePolicy::Permanently));
    }

    test::TestEnvironment env;
    test::LoopbackServer server;
    std::shared_ptr<ZDDownloadCache> cache = ZDDownloadCache::create();
    std::shared_ptr<ZDImageQualityStrategy> strategy = std::make_shared<ZDWebPImageQualityStrategy>();
};

// Runs before any test of this program registers the helper (each test has its own process
// under ctest; run together, it is skipped once a helper exists).
TEST_F(DownloadCacheTest, WithoutAHelperWebPIsStoredAsItCameUnderTheBaseUrl) {
    if (ZDImageHelperFactory::getHelperForURL("x_.webp", {}))
        GTEST_SKIP() << "a helper was registered earlier in this process";
    cache->setImageStrategy(strategy);
    auto request = fetch("/img/a.jpg_.webp");
    ASSERT_EQ(request->responseStatusCode(), 200);
    env.runUntilIdle();
    EXPECT_EQ(base::readTextFile(storedPath("/img/a.jpg", "jpg")), webpBytes());
    EXPECT_TRUE(base::fileExists(storedPath("/img/a.jpg", "cachedheaders")));
}

TEST_F(DownloadCacheTest, WebPReplyIsKeptAsJpegUnderTheBaseUrlAndServesBothUrls) {
    installHelperAndStrategy();
    auto first = fetch("/img/a.jpg_.webp");
    ASSERT_EQ(first->responseStatusCode(), 200);
    EXPECT_EQ(textOf(first->responseData()), webpBytes());  // the caller still gets the WebP
    std::string body = storedPath("/img/a.jpg", "jpg");
    ASSERT_TRUE(env.runUntil([&] { return base::fileExists(storedPath("/img/a.jpg", "cachedheaders")); }));

    auto stored = base::readFile(body);
    ASSERT_TRUE(stored);
    EXPECT_EQ(ui::sniffImageFormat(*stored), ui::ImageFormat::JPEG);
    auto decoded = ui::decodeJPEG(*stored);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 16);
    EXPECT_EQ(decoded->height, 10);
    EXPECT_NEAR(decoded->pixel(8, 5).b, 220, 12);
    auto headers = base::Plist::readFile(storedPath("/img/a.jpg", "cachedheaders")).value();
    EXPECT_EQ(headers["Content-Type"], "image/jpeg");
    EXPECT_EQ(headers["Content-Length"], std::to_string(stored->size()));
    EXPECT_EQ(headers["X-Darev-Cache-Status"], 200);
    EXPECT_EQ(storedFiles().size(), 2u);  // nothing under the variant's own key

    // Both URLs are now answered from that one JPEG without asking the server.
    for (const char* path : {"/img/a.jpg", "/img/a.jpg_.webp"}) {
        auto again = fetch(path);
        EXPECT_TRUE(again->didUseCachedResponse()) << path;
        EXPECT_EQ(again->responseStatusCode(), 200);
        EXPECT_EQ(again->responseData(), *stored);
        EXPECT_EQ(cache->cachedResponseDataForURL(server.url(path)), *stored);
    }
    EXPECT_EQ(server.requestCount("/img/a.jpg"), 0u);
    EXPECT_EQ(server.requestCount("/img/a.jpg_.webp"), 1u);
}

TEST_F(DownloadCacheTest, RepliesThatCannotBeKeptLeaveNoEntry) {
    installHelperAndStrategy();
    std::string damaged = webpBytes().substr(0, webpBytes().size() / 2);
    server.route("GET", "/img/bad.jpg_.webp", image(damaged, "image/webp"));
    test::Reply missing;
    missing.status = 404;
    server.route("GET", "/img/missing.jpg_.webp", missing);
    test::Reply noStore = image(webpBytes(), "image/webp");
    noStore.headers.push_back({"Cache-Control", "no-store"});
    server.route("GET", "/img/private.jpg_.webp", noStore);

    for (const char* path : {"/img/bad.jpg_.webp", "/img/missing.jpg_.webp", "/img/private.jpg_.webp"}) {
        fetch(path);
        env.runUntilIdle();
        EXPECT_TRUE(storedFiles().empty()) << path;
    }
    // A request that may not write leaves nothing either.
    fetch("/img/a.jpg_.webp", net::DoNotWriteToCacheCachePolicy | net::OnlyLoadIfNotCachedCachePolicy);
    env.runUntilIdle();
    EXPECT_TRUE(storedFiles().empty());
}

TEST_F(DownloadCacheTest, OtherRepliesAreStoredAsTheyCame) {
    installHelperAndStrategy();
    test::Reply page;
    page.body = "<p>hello</p>";
    page.contentType = "text/html";
    server.route("GET", "/page", page);
    fetch("/page");
    fetch("/img/a.jpg");
    env.runUntilIdle();  // the worker writes them
    EXPECT_EQ(base::readTextFile(storedPath("/page", "html")), "<p>hello</p>");
    EXPECT_EQ(base::readTextFile(storedPath("/img/a.jpg", "jpg")), jpegBytes());
}

// The worker writes a reply after its request has ended. A read before that still finds it
// (its look-up writes what waits for the URL), replies to one URL land in the order stored,
// and a compressed one is stored inflated as at once.
TEST_F(DownloadCacheTest, ReadWhileTheWriteIsPendingFindsTheLatestReply) {
    std::atomic<int> served = 0;  // counted on the server's connection threads
    server.route("GET", "/img/n.jpg", [&served](const test::RecordedRequest&) {
        const int count = ++served;
        test::Reply reply = image("body " + std::to_string(count), "image/jpeg");
        reply.gzip = count == 2;
        return reply;
    });
    const std::string url = server.url("/img/n.jpg");
    ASSERT_EQ(fetch("/img/n.jpg")->responseStatusCode(), 200);
    EXPECT_EQ(cache->pendingEntryCount(), 1u);
    EXPECT_FALSE(base::fileExists(storedPath("/img/n.jpg", "cachedheaders"))) << "left to the worker";
    ASSERT_EQ(fetch("/img/n.jpg", net::DoNotReadFromCacheCachePolicy)->responseStatusCode(), 200);
    ASSERT_EQ(served, 2);

    EXPECT_EQ(cache->cachedResponseDataForURL(url), base::Data({'b', 'o', 'd', 'y', ' ', '2'}));
    EXPECT_EQ(cache->pendingEntryCount(), 0u);
    auto headers = cache->cachedResponseHeadersForURL(url);
    ASSERT_TRUE(headers);
    EXPECT_FALSE(headers->has("Content-Encoding"));
    EXPECT_EQ(headers->get("Content-Length"), "6");

    env.runUntilIdle();  // the worker's turns find nothing left to write
    EXPECT_EQ(base::readTextFile(storedPath("/img/n.jpg", "jpg")), "body 2");
    auto again = fetch("/img/n.jpg");
    EXPECT_TRUE(again->didUseCachedResponse());
    EXPECT_EQ(textOf(again->responseData()), "body 2");
    EXPECT_EQ(served, 2);
}

// On real threads: whether or not the worker has written the reply yet, the next read finds
// it, and the worker ends with the files written.
TEST_F(DownloadCacheTest, ReplyIsFoundWhileTheWorkerRunsOnItsThread) {
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    for (int round = 0; round < 20; ++round) {
        const std::string path = "/img/t" + std::to_string(round) + ".jpg";
        server.route("GET", path, image("picture " + std::to_string(round), "image/jpeg"));
        ASSERT_EQ(fetch(path)->responseStatusCode(), 200);
        auto body = cache->cachedResponseDataForURL(server.url(path));
        ASSERT_TRUE(body) << path;
        EXPECT_EQ(textOf(*body), "picture " + std::to_string(round));
    }
    cache->writePendingEntries();
    EXPECT_EQ(cache->pendingEntryCount(), 0u);
    EXPECT_EQ(storedFiles().size(), 40u);
}

TEST_F(DownloadCacheTest, RevalidatesTheBaseEntryForTheVariant) {
    installHelperAndStrategy();
    cache->setDefaultCachePolicy(net::AskServerIfModifiedCachePolicy);
    server.route("GET", "/img/a.jpg_.webp", [](const test::RecordedRequest& request) {
        if (!request.header("if-modified-since").empty()) {
            test::Reply notModified;
            notModified.status = 304;
            return notModified;
        }
        test::Reply reply = image(webpBytes(), "image/webp");
        reply.gzip = true;
        return reply;
    });
    fetch("/img/a.jpg_.webp");
    ASSERT_TRUE(env.runUntil([&] { return base::fileExists(storedPath("/img/a.jpg", "cachedheaders")); }));
    auto headers = base::Plist::readFile(storedPath("/img/a.jpg", "cachedheaders")).value();
    EXPECT_FALSE(headers.contains("Content-Encoding"));  // the JPEG is stored plain

    auto again = fetch("/img/a.jpg_.webp");
    EXPECT_EQ(server.lastRequest("/img/a.jpg_.webp").header("if-modified-since"),
              "Tue, 01 Jul 2014 08:00:00 GMT");
    EXPECT_EQ(again->responseStatusCode(), 200);
    EXPECT_TRUE(again->didUseCachedResponse());
    EXPECT_EQ(ui::sniffImageFormat(again->responseData()), ui::ImageFormat::JPEG);
}

TEST_F(DownloadCacheTest, UrlsMapThroughTheStrategyOnlyWhileItLives) {
    installHelperAndStrategy();
    fetch("/img/a.jpg_.webp");
    ASSERT_TRUE(env.runUntil([&] { return base::fileExists(storedPath("/img/a.jpg", "cachedheaders")); }));
    std::string variant = server.url("/img/a.jpg_.webp");
    EXPECT_EQ(cache->pathToCachedResponseDataForURL(variant), storedPath("/img/a.jpg", "jpg"));
    EXPECT_EQ(cache->imageStrategy(), strategy);

    strategy.reset();  // the cache does not own it
    EXPECT_EQ(cache->imageStrategy(), nullptr);
    EXPECT_EQ(cache->pathToCachedResponseDataForURL(variant), "");
    EXPECT_EQ(cache->pathToCachedResponseDataForURL(server.url("/img/a.jpg")),
              storedPath("/img/a.jpg", "jpg"));
}

TEST_F(DownloadCacheTest, KeysComeFromTheEscapedUrl) {
    EXPECT_EQ(cache->baseURLForURL(" http://h/a b.jpg\n"), "http://h/a%20b.jpg");
    EXPECT_EQ(cache->baseURLForURL("   "), "");
    auto request = net::HttpRequest::create("http://h/../../x/a b.jpg");
    request->cacheStoragePolicy = net::CacheStoragePolicy::Permanently;
    std::string path = cache->pathToStoreCachedResponseDataForRequest(*request);
    EXPECT_EQ(path, base::appendPath(cache->storeFolder(net::CacheStoragePolicy::Permanently),
                                     cache->keyForURL("http://h/../../x/a%20b.jpg") + ".jpg"));
    request->cacheStoragePolicy = net::CacheStoragePolicy::SessionDuration;
    EXPECT_EQ(base::lastPathComponent(base::deletingLastPathComponent(
                  cache->pathToStoreCachedResponseHeadersForRequest(*request))),
              "SessionStore");
    auto noStorage = ZDDownloadCache::create();
    EXPECT_EQ(noStorage->pathToStoreCachedResponseDataForRequest(*request), "");
}

}  // namespace
