// The download cache's own rules: keys, file layout, expiry, what is stored and how a
// request is planned. Replies are put on requests with adoptCachedResponse, so no transfer
// is involved here (see DownloadCacheTransferTest.cpp for those).
#include "net/DownloadCache.h"

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "net/HttpRequest.h"
#include "support/TestEnvironment.h"

namespace {

using net::CacheStoragePolicy;
using net::DownloadCache;
using net::Headers;
using net::HttpRequest;

constexpr double kNow = 1700000000;  // a whole second, so HTTP dates round-trip

Headers headers(std::initializer_list<std::pair<std::string, std::string>> fields) {
    Headers out;
    for (const auto& [name, value] : fields)
        out.add(name, value);
    return out;
}

std::string httpDate(double secondsFromNow) {
    return base::formatDate(base::Date(kNow + secondsFromNow), base::kHttpDatePattern,
                            base::TimeZone::utc());
}

// A cache whose keys ignore case, as a subclass that files URLs its own way does.
class CaseBlindCache final : public DownloadCache {
public:
    static std::shared_ptr<CaseBlindCache> make() {
        return std::shared_ptr<CaseBlindCache>(new CaseBlindCache());
    }
    std::string keyForURL(const std::string& url) const override {
        std::string lower = url;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return DownloadCache::keyForURL(lower);
    }
};

class DownloadCacheTest : public testing::Test {
protected:
    DownloadCacheTest() {
        base::Clock::setWall(kNow);
        cache->setStoragePath(folder);
    }

    // A request to `url` that has received the given reply.
    std::shared_ptr<HttpRequest> answered(const std::string& url, int status, Headers fields,
                                          const std::string& body = "body") {
        auto request = HttpRequest::create(url);
        request->downloadCache = cache;
        request->adoptCachedResponse(status, std::move(fields), base::dataFromString(body));
        return request;
    }

    std::shared_ptr<HttpRequest> unsent(const std::string& url, unsigned policy = 0) {
        auto request = HttpRequest::create(url);
        request->downloadCache = cache;
        request->cachePolicy = policy;
        return request;
    }

    test::TestEnvironment env;
    std::string folder = base::appendPath(base::Sandbox::caches(), "TestCache");
    std::shared_ptr<DownloadCache> cache = DownloadCache::create();
};

TEST_F(DownloadCacheTest, KeyIsUpperCaseMd5OfTheUrlLessOneTrailingSlash) {
    std::string plain = base::md5Hex("http://shop.test/a/b", base::HexCase::Upper);
    EXPECT_EQ(cache->keyForURL("http://shop.test/a/b"), plain);
    EXPECT_EQ(cache->keyForURL("http://shop.test/a/b/"), plain);
    EXPECT_EQ(cache->keyForURL("http://shop.test/a/b//"),
              base::md5Hex("http://shop.test/a/b/", base::HexCase::Upper));
    EXPECT_NE(cache->keyForURL("http://shop.test/A/b"), plain);  // the base cache keeps case
    EXPECT_EQ(cache->keyForURL(""), "");
}

TEST_F(DownloadCacheTest, FilesAreNamedByKeyWithTheUrlPathExtensionInTheirStore) {
    struct Case {
        std::string url;
        CacheStoragePolicy storage;
        std::string store;
        std::string extension;
    } cases[] = {
        {"http://img.test/p/a.jpg", CacheStoragePolicy::Permanently, "PermanentStore", "jpg"},
        {"http://img.test/page", CacheStoragePolicy::SessionDuration, "SessionStore", "html"},
        {"http://img.test/b.png?x=c.gif#f.txt", CacheStoragePolicy::SessionDuration,
         "SessionStore", "png"},
        {"http://img.test/odd.j%20g", CacheStoragePolicy::SessionDuration, "SessionStore",
         "html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = answered(c.url, 200, headers({{"Content-Type", "image/jpeg"}}), "bytes");
        request->cacheStoragePolicy = c.storage;
        cache->storeResponseForRequest(*request, 0);

        std::string base = base::appendPath(base::appendPath(folder, c.store), cache->keyForURL(c.url));
        EXPECT_EQ(cache->pathToCachedResponseDataForURL(c.url), base + "." + c.extension);
        EXPECT_EQ(cache->pathToCachedResponseHeadersForURL(c.url), base + ".cachedheaders");
        EXPECT_EQ(base::readTextFile(base + "." + c.extension), "bytes");

        auto list = base::Plist::readFile(base + ".cachedheaders");
        ASSERT_TRUE(list && list->is_object());
        EXPECT_EQ((*list)["Content-Type"], "image/jpeg");
        EXPECT_EQ((*list)["X-Darev-Cache-Status"], 200);
        EXPECT_FALSE(list->contains("X-Darev-Cache-Expires"));  // nothing said how long
    }
}

TEST_F(DownloadCacheTest, LookupsGoThroughAnOverriddenKey) {
    auto blind = CaseBlindCache::make();
    blind->setStoragePath(folder);
    cache = blind;
    auto request = answered("http://SHOP.test/Item.html", 200,
                            headers({{"Cache-Control", "max-age=60"}}), "<p>item</p>");
    cache->storeResponseForRequest(*request, 0);

    EXPECT_EQ(cache->cachedResponseDataForURL("http://shop.test/item.html"),
              base::dataFromString("<p>item</p>"));
    auto other = unsent("http://shop.TEST/ITEM.html");
    EXPECT_TRUE(cache->planForRequest(*other).answerFromCache);
    ASSERT_TRUE(cache->answerRequestFromCache(*other));
    EXPECT_EQ(other->responseString(), "<p>item</p>");
    EXPECT_TRUE(other->didUseCachedResponse());
    EXPECT_EQ(other->responseStatusCode(), 200);

    cache->removeCachedDataForURL("http://shop.test/ITEM.html");
    EXPECT_EQ(cache->pathToCachedResponseDataForURL("http://SHOP.test/Item.html"), "");
    EXPECT_EQ(cache->pathToCachedResponseHeadersForURL("http://SHOP.test/Item.html"), "");
}

TEST_F(DownloadCacheTest, ExpiryComesFromMaxAgeThenExpiresThenTheGivenAge) {
    struct Case {
        const char* what;
        Headers reply;
        double maxAge;
        double secondsToCache;
        std::optional<double> expected;  // seconds from now
    } cases[] = {
        {"max-age", headers({{"Cache-Control", "public, max-age=60"}}), 0, 0, 60},
        {"max-age beats Expires and the given age",
         headers({{"Expires", httpDate(600)}, {"Cache-Control", "max-age=30"}}), 900, 0, 30},
        {"s-maxage is ignored", headers({{"Cache-Control", "s-maxage=500"}}), 0, 0, std::nullopt},
        {"s-maxage beside max-age", headers({{"Cache-Control", "s-maxage=500, max-age=20"}}), 0,
         0, 20},
        {"Expires", headers({{"Expires", httpDate(120)}}), 900, 0, 120},
        {"an unreadable Expires is already past", headers({{"Expires", "0"}}), 900, 0, 0},
        {"malformed max-age falls through to Expires",
         headers({{"Cache-Control", "max-age=soon"}, {"Expires", httpDate(50)}}), 0, 0, 50},
        {"the given age", headers({{"Content-Type", "text/html"}}), 90, 45, 90},
        {"the request's seconds to cache", headers({}), 0, 45, 45},
        {"nothing", headers({}), 0, 0, std::nullopt},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto request = answered("http://shop.test/x", 200, c.reply);
        request->secondsToCache = c.secondsToCache;
        auto expiry = DownloadCache::expiryDateForRequest(*request, c.maxAge);
        ASSERT_EQ(expiry.has_value(), c.expected.has_value());
        if (expiry) {
            EXPECT_DOUBLE_EQ(expiry->timeIntervalSince1970(), kNow + *c.expected);
        }
    }
}

TEST_F(DownloadCacheTest, AFreshEntryAnswersAStaleOneIsRevalidatedWithItsValidators) {
    const std::string url = "http://shop.test/list.json";
    auto first = answered(url, 200,
                          headers({{"Cache-Control", "max-age=60"},
                                   {"ETag", "\"v1\""},
                                   {"Last-Modified", "Tue, 14 Nov 2023 22:00:00 GMT"}}),
                          "[1,2]");
    EXPECT_FALSE(cache->requestDidComplete(*first));  // stored, the request keeps its reply

    auto fresh = unsent(url);
    EXPECT_TRUE(cache->isCachedDataCurrentForRequest(*fresh));
    auto plan = cache->planForRequest(*fresh);
    EXPECT_TRUE(plan.answerFromCache);
    EXPECT_TRUE(plan.conditionalHeaders.empty());

    env.advanceClock(61);
    auto stale = unsent(url);
    EXPECT_FALSE(cache->isCachedDataCurrentForRequest(*stale));
    plan = cache->planForRequest(*stale);
    EXPECT_FALSE(plan.answerFromCache);
    EXPECT_EQ(plan.conditionalHeaders.get("If-None-Match"), "\"v1\"");
    EXPECT_EQ(plan.conditionalHeaders.get("If-Modified-Since"), "Tue, 14 Nov 2023 22:00:00 GMT");

    // The server confirms: the stored body answers as 200 and is fresh for another minute.
    stale->adoptCachedResponse(304, headers({{"ETag", "\"v1\""}}), {});
    EXPECT_TRUE(cache->requestDidComplete(*stale));
    EXPECT_EQ(stale->responseStatusCode(), 200);
    EXPECT_EQ(stale->responseString(), "[1,2]");
    EXPECT_TRUE(cache->planForRequest(*unsent(url)).answerFromCache);
    auto stored = cache->cachedResponseHeadersForURL(url);
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::stod(stored->get("X-Darev-Cache-Expires")), kNow + 61 + 60);
}

TEST_F(DownloadCacheTest, PoliciesDecideBetweenCacheRevalidationAndAPlainSend) {
    const std::string url = "http://shop.test/doc";
    cache->requestDidComplete(*answered(url, 200,
                                        headers({{"Cache-Control", "max-age=60"},
                                                 {"ETag", "\"e\""}})));
    struct Case {
        const char* what;
        unsigned policy;
        double age;
        bool answer;
        bool revalidate;
    } cases[] = {
        {"default, fresh", net::UseDefaultCachePolicy, 0, true, false},
        {"default, stale", net::UseDefaultCachePolicy, 100, false, true},
        {"only load if not cached, stale", net::OnlyLoadIfNotCachedCachePolicy, 100, true, false},
        {"always ask, fresh", net::AskServerIfModifiedCachePolicy, 0, false, true},
        {"reload if different, fresh", net::ReloadIfDifferentCachePolicy, 0, false, true},
        {"do not read", net::DoNotReadFromCacheCachePolicy, 0, false, false},
        {"fallback alone takes the default's mode", net::FallbackToCacheIfLoadFailsCachePolicy, 0,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        base::Clock::setWall(kNow + c.age);
        auto plan = cache->planForRequest(*unsent(url, c.policy));
        EXPECT_EQ(plan.answerFromCache, c.answer);
        EXPECT_EQ(plan.conditionalHeaders.has("If-None-Match"), c.revalidate);
    }
    // A cache whose own default is to use whatever is stored.
    cache->setDefaultCachePolicy(net::OnlyLoadIfNotCachedCachePolicy);
    EXPECT_TRUE(cache->planForRequest(*unsent(url)).answerFromCache);
}

TEST_F(DownloadCacheTest, OnlyAllowedSuccessfulRepliesAreStored) {
    struct Case {
        const char* what;
        int status;
        Headers reply;
        unsigned policy;
        bool respect;
        bool stored;
    } cases[] = {
        {"200", 200, headers({{"A", "1"}}), 0, true, true},
        {"301", 301, headers({{"Location", "/b"}}), 0, true, true},
        {"307", 307, headers({{"Location", "/b"}}), 0, true, true},
        {"404", 404, headers({{"A", "1"}}), 0, true, false},
        {"500", 500, headers({{"A", "1"}}), 0, true, false},
        {"206", 206, headers({{"A", "1"}}), 0, true, false},
        {"no headers", 200, headers({}), 0, true, false},
        {"no-store", 200, headers({{"Cache-Control", "no-store"}}), 0, true, false},
        {"no-cache", 200, headers({{"Cache-Control", "max-age=9, No-Cache"}}), 0, true, false},
        {"private", 200, headers({{"Cache-Control", "private"}}), 0, true, false},
        {"Pragma", 200, headers({{"Pragma", "no-cache"}}), 0, true, false},
        {"no-store ignored", 200, headers({{"Cache-Control", "no-store"}}), 0, false, true},
        {"do not write", 200, headers({{"A", "1"}}), net::DoNotWriteToCacheCachePolicy, true,
         false},
    };
    int index = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string url = "http://shop.test/r" + std::to_string(index++);
        cache->setShouldRespectCacheControlHeaders(c.respect);
        auto request = answered(url, c.status, c.reply);
        request->cachePolicy = c.policy;
        EXPECT_FALSE(cache->requestDidComplete(*request));
        EXPECT_EQ(cache->cachedResponseDataForURL(url).has_value(), c.stored);
        EXPECT_EQ(cache->pathToCachedResponseHeadersForURL(url).empty(), !c.stored);
    }
}

TEST_F(DownloadCacheTest, ClearingAStorageRemovesOnlyThatStoresEntries) {
    auto session = answered("http://shop.test/s", 200, headers({{"A", "1"}}));
    auto permanent = answered("http://shop.test/p", 200, headers({{"A", "1"}}));
    permanent->cacheStoragePolicy = CacheStoragePolicy::Permanently;
    cache->storeResponseForRequest(*session, 0);
    cache->storeResponseForRequest(*permanent, 0);

    cache->clearCachedResponsesForStoragePolicy(CacheStoragePolicy::SessionDuration);
    EXPECT_FALSE(cache->cachedResponseDataForURL("http://shop.test/s"));
    EXPECT_TRUE(cache->cachedResponseDataForURL("http://shop.test/p"));
    EXPECT_TRUE(base::isDirectory(cache->storeFolder(CacheStoragePolicy::SessionDuration)));
    EXPECT_TRUE(base::contentsOfDirectory(cache->storeFolder(CacheStoragePolicy::SessionDuration))
                    .empty());

    cache->clearCachedResponsesForStoragePolicy(CacheStoragePolicy::Permanently);
    EXPECT_FALSE(cache->cachedResponseDataForURL("http://shop.test/p"));
}

TEST_F(DownloadCacheTest, FileLookupStaysInsideTheStores) {
    base::writeFileAtomically(base::appendPath(folder, "secret.txt"), "x");
    base::writeFileAtomically(base::appendPath(folder, "SessionStore/ok.txt"), "y");
    EXPECT_EQ(cache->pathToFile("../secret.txt"), "");
    EXPECT_EQ(cache->pathToFile(".."), "");
    EXPECT_EQ(cache->pathToFile("SessionStore/ok.txt"), "");
    EXPECT_EQ(cache->pathToFile("ok.txt"), base::appendPath(folder, "SessionStore/ok.txt"));

    auto noFolder = DownloadCache::create();
    auto request = answered("http://shop.test/a", 200, headers({{"A", "1"}}));
    EXPECT_EQ(noFolder->pathToStoreCachedResponseDataForRequest(*request), "");
    noFolder->storeResponseForRequest(*request, 60);  // nowhere to store: nothing happens
    EXPECT_FALSE(noFolder->cachedResponseDataForURL("http://shop.test/a"));
}

TEST_F(DownloadCacheTest, SharedCacheLivesInTheCachesFolder) {
    auto shared = DownloadCache::sharedCache();
    EXPECT_EQ(shared, DownloadCache::sharedCache());
    EXPECT_EQ(shared->storagePath(), base::appendPath(base::Sandbox::caches(), "DownloadCache"));
    EXPECT_EQ(shared->defaultCachePolicy(), net::AskServerIfModifiedWhenStaleCachePolicy);
    EXPECT_TRUE(shared->shouldRespectCacheControlHeaders());
}

}  // namespace
