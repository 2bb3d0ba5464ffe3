// The log's request lines say how each request really ended: a refused connection is a failure
// even when the download cache stood in for it, and a reply the cache gave is not a status the
// server sent.
#include "device/HostLog.h"

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "net/DownloadCache.h"
#include "net/HttpRequest.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

class HostLogTest : public testing::Test {
protected:
    HostLogTest() { cache->setStoragePath(base::appendPath(base::Sandbox::caches(), "LogCache")); }

    // The log line the request observer gets for a GET of `url`.
    std::string logged(const std::string& url, unsigned policy = net::DoNotReadFromCacheCachePolicy) {
        std::string line;
        const int token = net::HttpRequest::addCompletionObserver(
            [&](const net::HttpRequest& request, bool failed) { line = device::requestLogLine(request, failed); });
        auto request = net::HttpRequest::create(url);
        request->downloadCache = cache;
        request->cachePolicy = policy;
        request->startAsynchronous();
        env.runUntil([&] { return !line.empty(); });
        net::HttpRequest::removeCompletionObserver(token);
        return line;
    }

    test::TestEnvironment env;
    std::shared_ptr<net::DownloadCache> cache = net::DownloadCache::create();
};

TEST_F(HostLogTest, RequestLinesTellWhatTheServerOrTheCacheAnswered) {
    auto origin = std::make_unique<test::LoopbackServer>();
    origin->route("GET", "/doc.json", [](const test::RecordedRequest& request) {
        test::Reply reply{.headers = {{"ETag", "\"1\""}}, .body = "{}"};
        if (request.header("if-none-match") == "\"1\"")
            reply.status = 304;
        return reply;
    });
    origin->route("GET", "/gone", test::Reply{.status = 404});
    const std::string doc = origin->url("/doc.json");

    EXPECT_EQ(logged(doc), "GET " + doc + " -> 200");
    EXPECT_EQ(logged(origin->url("/gone?sid=secret")), "GET " + origin->url("/gone") + " -> 404");
    EXPECT_EQ(logged(doc, net::AskServerIfModifiedCachePolicy), "GET " + doc + " -> 304, the cached reply");
    EXPECT_EQ(logged(doc, net::OnlyLoadIfNotCachedCachePolicy), "GET " + doc + " -> from the cache");

    origin.reset();  // the port now refuses connections
    const std::string refused = logged(doc);
    EXPECT_TRUE(refused.starts_with("GET " + doc + " -> failed: ")) << refused;
    const std::string covered = logged(doc, net::FallbackToCacheIfLoadFailsCachePolicy);
    EXPECT_TRUE(covered.starts_with("GET " + doc + " -> failed: ")) << covered;
    EXPECT_TRUE(covered.ends_with("; the cached reply instead")) << covered;
}

}  // namespace
