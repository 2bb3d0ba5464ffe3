#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODCacheFile.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODDownloadCache.h"
#include "SDK/Gateway/VADODTimeStampFilter.h"
#include "base/Clock.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/StringUtil.h"
#include "net/HttpRequest.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

std::string md5Upper(const std::string& text) { return base::md5Hex(text, base::HexCase::Upper); }

// --- download-cache entry keys -------------------------------------------------------------

constexpr char kGatewayCall[] =
    "https://gw.darev.example/rest/api3.do?api=zoze.item.get&v=1.0&t=1700000000"
    "&appKey=K1&data={\"id\":\"5\"}&sign=abc";

TEST(DownloadCacheKey, GatewayCallsShareAnEntryAcrossTimeAndSign) {
    const std::string other =
        "https://gw.darev.example/rest/api3.do?api=zoze.item.get&v=1.0&t=1700009999"
        "&appKey=K1&data={\"id\":\"5\"}&sign=ffff";
    EXPECT_EQ(VADODDownloadCache::entryKeyForURL(kGatewayCall),
              VADODDownloadCache::entryKeyForURL(other));
    // The key is taken from the pieces as written, joined without separators.
    EXPECT_EQ(VADODDownloadCache::entryKeyForURL(kGatewayCall),
              md5Upper("https://gw.darev.example/rest/api3.do?api=zoze.item.getv=1.0"
                       "appKey=K1data={\"id\":\"5\"}"));
    // Another business parameter is another entry.
    const std::string otherItem =
        "https://gw.darev.example/rest/api3.do?api=zoze.item.get&v=1.0&t=1700000000"
        "&appKey=K1&data={\"id\":\"6\"}&sign=abc";
    EXPECT_NE(VADODDownloadCache::entryKeyForURL(kGatewayCall),
              VADODDownloadCache::entryKeyForURL(otherItem));
}

TEST(DownloadCacheKey, Rules) {
    struct Case {
        const char* name;
        std::string url;
        std::optional<std::string> key;
    };
    const std::string page = "https://www.darev.example/Item/List.html?id=7";
    const std::string post = "https://gw.darev.example/rest/api3.do?api=zoze.item.get&appKey=K1";
    const std::vector<Case> cases = {
        {"empty", "", std::nullopt},
        {"cache key as given", std::string(kGatewayCall) + "&httpCacheKey=MyKey%2Fsid9",
         "MyKey%2Fsid9"},
        {"cache key name in any case", std::string(kGatewayCall) + "&HTTPCACHEKEY=abc", "abc"},
        {"empty cache key is a parameter",
         "https://h/rest/api3.do?api=a&appKey=K&data={}&httpCacheKey=",
         md5Upper("https://h/rest/api3.do?api=aappKey=Kdata={}httpCacheKey=")},
        {"other URL: lower-cased", page, md5Upper("https://www.darev.example/item/list.html?id=7")},
        {"trailing slash ignored", "https://www.darev.example/Item/",
         md5Upper("https://www.darev.example/item")},
        {"no data in the query", post, md5Upper(base::asciiLowercase(post))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VADODDownloadCache::entryKeyForURL(c.url), c.key) << c.name;
}

TEST(DownloadCacheKey, FileNamesStayInsideTheStore) {
    auto cache = VADODDownloadCache::sharedCache();
    const auto key = VADODDownloadCache::entryKeyForURL(kGatewayCall);
    ASSERT_TRUE(key);
    EXPECT_EQ(cache->keyForURL(kGatewayCall), *key);
    const std::string hostile = std::string(kGatewayCall) + "&httpCacheKey=../../x/y";
    EXPECT_EQ(cache->keyForURL(hostile), "%2E.%2F..%2Fx%2Fy");
    auto request = net::HttpRequest::create(hostile);
    const fs::path stored = cache->pathToStoreCachedResponseDataForRequest(*request);
    EXPECT_EQ(stored.parent_path(),
              fs::path(cache->storeFolder(net::CacheStoragePolicy::SessionDuration)));
}

// --- the download cache through real requests ------------------------------------------------

class DownloadCacheHttpTest : public testing::Test {
protected:
    DownloadCacheHttpTest() {
        server.route("GET", "/rest/api3.do", [this](const test::RecordedRequest&) {
            test::Reply reply;
            reply.contentType = "application/json";
            reply.headers = {{"Cache-Control", "max-age=60"}};
            reply.body = R"({"ret":["SUCCESS::ok"],"data":{"n":)" +
                         std::to_string(++served) + "}}";
            return reply;
        });
    }

    std::string call(const std::string& query) {
        auto request = net::HttpRequest::create(server.url("/rest/api3.do?" + query));
        request->downloadCache = VADODDownloadCache::sharedCache();
        EXPECT_TRUE(request->startSynchronous());
        return request->responseString().value_or("");
    }

    test::TestEnvironment env;
    test::LoopbackServer server;
    std::atomic<int> served = 0;  // counted on the server's threads, read on the test's
};

TEST_F(DownloadCacheHttpTest, SecondCallDifferingInTimeAndSignIsAnsweredFromTheCache) {
    const std::string first = call("api=zoze.item.get&v=1.0&t=100&appKey=K1&data=%7B%7D&sign=aa");
    const std::string second = call("api=zoze.item.get&v=1.0&t=200&appKey=K1&data=%7B%7D&sign=bb");
    EXPECT_EQ(server.requestCount("/rest/api3.do"), 1u);
    EXPECT_EQ(second, first);
    call("api=zoze.item.get&v=1.0&t=300&appKey=K1&data=%7B%22id%22%7D&sign=cc");
    EXPECT_EQ(server.requestCount("/rest/api3.do"), 2u);

    VADODDownloadCache::clearCache();
    EXPECT_TRUE(base::contentsOfDirectory(VADODDownloadCache::sharedCache()->storeFolder(
                                              net::CacheStoragePolicy::SessionDuration))
                    .empty());
    EXPECT_TRUE(base::isDirectory(VADODDownloadCache::sharedCache()->storeFolder(
        net::CacheStoragePolicy::SessionDuration)));
    call("api=zoze.item.get&v=1.0&t=400&appKey=K1&data=%7B%7D&sign=dd");
    EXPECT_EQ(server.requestCount("/rest/api3.do"), 3u);
}

TEST_F(DownloadCacheHttpTest, ClearByKeyAppendsTheSessionIdAndIgnoresCase) {
    VADODAccountInfo::shareInstance()->setSid("Sid9");
    const std::string base = "api=zoze.cart.list&appKey=K1&data=%7B%7D&t=1&sign=s";
    call(base + "&httpCacheKey=cartKeySid9");       // this session's entry
    call(base + "&httpCacheKey=cartKey");           // an entry without the session id
    call(base + "&httpCacheKey=../cartKeySid9");    // a hostile key, kept inside the store
    EXPECT_EQ(served, 3);
    call(base + "&httpCacheKey=cartKeySid9");
    EXPECT_EQ(served, 3);

    VADODDownloadCache::clearCacheByKey("CARTKEY");
    call(base + "&httpCacheKey=cartKeySid9");  // gone: fetched again
    EXPECT_EQ(served, 4);
    call(base + "&httpCacheKey=cartKey");      // untouched
    call(base + "&httpCacheKey=../cartKeySid9");
    EXPECT_EQ(served, 4);

    VADODAccountInfo::shareInstance()->setSid(std::nullopt);
    VADODDownloadCache::clearCacheByKey("cartkey");
    call(base + "&httpCacheKey=cartKey");
    EXPECT_EQ(served, 5);
}

// --- the reply-text cache ---------------------------------------------------------------------

class CacheFileTest : public testing::Test {
protected:
    test::TestEnvironment env;
    const std::string caches = base::Sandbox::caches();
};

TEST_F(CacheFileTest, RoundTripUnderThePartsFileName) {
    EXPECT_EQ(VADODCacheFile::cacheFileGet("home"), "");
    EXPECT_EQ(VADODCacheFile::cacheFileGetNSdata("home"), std::nullopt);
    EXPECT_FALSE(VADODCacheFile::cacheFileExists("home"));
    EXPECT_TRUE(VADODCacheFile::cacheFileExpired("home", 3600));
    EXPECT_TRUE(VADODCacheFile::cacheFileDelete("home"));

    ASSERT_TRUE(VADODCacheFile::cacheFileSet("home", "{\"title\":\"首页\"}"));
    EXPECT_TRUE(base::fileExists(caches + "/VADODNetworkSDK_Cache_VADODNetworkSDK_Cache_home"));
    EXPECT_EQ(VADODCacheFile::cacheFileGet("home"), "{\"title\":\"首页\"}");
    ASSERT_TRUE(VADODCacheFile::cacheFileSet("home", "second"));
    EXPECT_EQ(VADODCacheFile::cacheFileGet("home"), "second");

    const base::Data bytes{0, 1, 0xff};
    ASSERT_TRUE(VADODCacheFile::cacheFileSetNsdata("raw", bytes));
    EXPECT_EQ(VADODCacheFile::cacheFileGetNSdata("raw"), bytes);

    EXPECT_TRUE(VADODCacheFile::cacheFileDelete("home"));
    EXPECT_FALSE(VADODCacheFile::cacheFileExists("home"));
    EXPECT_EQ(VADODCacheFile::cacheFileGet("home"), "");
}

TEST_F(CacheFileTest, AgeLimitFollowsTheVirtualClock) {
    base::Clock::setWall(1700000000);  // whole seconds, so the file times are exact
    ASSERT_TRUE(VADODCacheFile::cacheFileSet("list", "x"));
    const std::string path = VADODCacheFile::cacheFilePath(VADODCacheFile::fileNameByKey("list"));
    ASSERT_TRUE(base::setModificationDate(path, base::Date(1700000000 - 60)));
    EXPECT_FALSE(VADODCacheFile::cacheFileExpired("list", 60));
    env.advanceClock(1);
    EXPECT_TRUE(VADODCacheFile::cacheFileExpired("list", 60));
    EXPECT_FALSE(VADODCacheFile::cacheFileExpired("list", 61));
    EXPECT_EQ(VADODCacheFile::cacheFileGet("list"), "x");  // expiry is the reader's call
}

TEST_F(CacheFileTest, KeysCannotLeaveTheCachesFolder) {
    const fs::path folder = fs::canonical(caches);
    for (const std::string key : {"../x", "a/b", "..", "/etc/passwd", ".hidden", "100%"}) {
        SCOPED_TRACE(key);
        const std::string path = VADODCacheFile::cacheFilePath(VADODCacheFile::fileNameByKey(key));
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(caches));
        ASSERT_TRUE(VADODCacheFile::cacheFileSet(key, "v:" + key));
        EXPECT_EQ(VADODCacheFile::cacheFileGet(key), "v:" + key);
        EXPECT_TRUE(VADODCacheFile::cacheFileDelete(key));
    }
    // Nothing was written beside the caches folder, and only the last name form was used.
    EXPECT_FALSE(base::fileExists(base::appendPath(base::Sandbox::library(), "x")));
    EXPECT_EQ(VADODCacheFile::fileNameByKey("a/b"), "VADODNetworkSDK_Cache_a%2Fb");
    EXPECT_EQ(VADODCacheFile::fileNameByKey("item-list_v2.0"),
              "VADODNetworkSDK_Cache_item-list_v2.0");
    EXPECT_NE(VADODCacheFile::fileNameByKey("a/b"), VADODCacheFile::fileNameByKey("a%2Fb"));
    EXPECT_EQ(VADODCacheFile::cacheFilePath("../escape"), "");
}

// --- the clock-correction filter --------------------------------------------------------------

TEST(TimeStampFilter, CorrectsTheOffsetOnlyForAnExpiredRequestWithServerTime) {
    test::TestEnvironment env;
    base::Clock::setWall(1700000000);
    auto configuration = VADODConfiguration::shareInstance();
    const std::string ahead = std::to_string(1700000000 + 100);
    auto reply = [](const char* code, base::Json data) {
        base::Json made = {{"ret", base::Json::array({std::string(code) + "::message"})}};
        if (!data.is_null())
            made["data"] = std::move(data);
        return made;
    };
    const char* expired = "FAIL_SYS_EXPIRED_REQUEST";
    struct Case {
        const char* name;
        base::Json reply;
        std::optional<double> offset;  // nullopt: left alone
    };
    const std::vector<Case> cases = {
        {"expired, number", reply(expired, {{"systime", 1700000100}}), 100},
        {"expired, text", reply(expired, {{"systime", ahead}}), 100},
        {"expired, reply as text", base::Json(reply(expired, {{"systime", ahead}}).dump()), 100},
        {"expired, behind", reply(expired, {{"systime", 1699999950}}), -50},
        {"other failure", reply("FAIL_SYS_SESSION_EXPIRED", {{"systime", 1700000100}}), std::nullopt},
        {"no systime", reply(expired, base::Json::object()), std::nullopt},
        {"no data", reply(expired, nullptr), std::nullopt},
        {"systime not a number", reply(expired, {{"systime", "soon"}}), std::nullopt},
        {"text that is not JSON", base::Json(expired), std::nullopt},
    };
    VADODTimeStampFilter filter;
    for (const Case& c : cases) {
        configuration->setTimestampOffset(7);
        filter.zozeServer(nullptr, base::Json::object(), 200, c.reply, base::Json());
        EXPECT_EQ(configuration->timestampOffset(), c.offset.value_or(7)) << c.name;
    }
    // The correction lives in memory only.
    configuration->setTimestampOffset(0);
    filter.zozeServer(nullptr, base::Json::object(), 200, cases[0].reply, base::Json());
    VADODConfiguration::resetForTesting();
    EXPECT_EQ(VADODConfiguration::shareInstance()->timestampOffset(), 0);
}

}  // namespace
