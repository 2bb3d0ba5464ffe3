// The dynamic page store on a real database file: the memory cache in front of it, versions
// replacing what was cached, the start-up trim of the least recently used packages, and the
// packages it refuses (an untrusted source, a library whose digest is not the one named).
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Logic/Database/DatabaseHelperDelegate.h"
#include "Logic/Database/ZDBrowserEntities.h"
#include "Logic/Database/ZDSQLiteDatabase.h"
#include "Logic/Database/ZDSQLiteHelper.h"
#include "UI/Web/Browser/ZDBrowserCache.h"
#include "UI/Web/Browser/ZDBrowserDataManager.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"

namespace {

constexpr char kServer[] = "https://app.darev.test/gw";

class BrowserStoreTest : public testing::Test {
protected:
    void SetUp() override {
        ZDConfig::setValue("ZC_URL_DAREV_SERVER", kServer);
        ZDSQLiteHelper helper("darev.db", 2);
        helper.delegate = std::make_shared<DatabaseHelperDelegate>();
        db = helper.getWritableDatabase();
        ASSERT_TRUE(db);
        ZDSQLiteHelper::setSharedDB(db);
    }
    // `count` layouts "L<n>", each used at second n.
    void storeLayouts(int count) {
        for (int n = 0; n < count; ++n) {
            ZDBrowserLayoutEntity index;
            index.dataId = "L" + std::to_string(n);
            index.modifyDate = n;
            index.version = 1;
            ASSERT_TRUE(store.insertOrUpdateLayoutIndex(index));
            ZDBrowserDataEntity data;
            data.dataId = index.dataId;
            data.data = "{}";
            ASSERT_TRUE(store.insertOrUpdateData(data));
        }
    }

    test::TestEnvironment env;
    std::shared_ptr<ZDSQLiteDatabase> db;
    ZDBrowserDataManager store{nullptr};
    std::shared_ptr<ZDBrowserCache> cache = ZDBrowserCache::sharedInstance();
};

TEST_F(BrowserStoreTest, TheTrimDropsTheLeastRecentlyUsedBeyondAHundred) {
    store = ZDBrowserDataManager(db);
    storeLayouts(101);
    // A lookup records its use: "L0" is now the most recently used.
    ASSERT_TRUE(cache->getLayout("L0"));
    store.purgeBrowserData();
    EXPECT_EQ(db->countRows("ZDBrowserLayoutEntity"), 50);
    EXPECT_EQ(db->countRows("ZDBrowserDataEntity"), 50);
    EXPECT_TRUE(store.queryLayoutEntityByDataId("L0"));
    EXPECT_FALSE(store.queryLayoutEntityByDataId("L51"));
    EXPECT_FALSE(store.queryDataEntityByDataId("L51"));
    EXPECT_TRUE(store.queryLayoutEntityByDataId("L52"));

    store.purgeBrowserData();  // 50 rows: nothing
    EXPECT_EQ(db->countRows("ZDBrowserLayoutEntity"), 50);

    for (auto [rows, kept] : {std::pair{100, 100}, {101, 50}, {150, 75}, {201, 100}, {250, 62}, {400, 100}})
        EXPECT_EQ(rows - ZDBrowserDataManager::generateDeleteCount(rows), kept) << rows;
}

TEST_F(BrowserStoreTest, ANewerVersionReplacesTheCachedPackage) {
    store = ZDBrowserDataManager(db);
    ASSERT_TRUE(store.storeLayout("shopWindow/layout?shopId=1", 3, {{"device-width", 640}}, kServer));
    auto first = cache->getLayout("shopWindow/layout?shopId=1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->version, 3u);
    EXPECT_EQ(cache->getLayout("shopWindow/layout?shopId=1"), first);  // from memory now

    ASSERT_TRUE(store.storeLayout("shopWindow/layout?shopId=1", 4, {{"device-width", 750}}, kServer));
    auto second = cache->getLayout("shopWindow/layout?shopId=1");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->version, 4u);
    EXPECT_EQ(second->data["device-width"], 750);
    EXPECT_EQ(db->countRows("ZDBrowserLayoutEntity"), 1);

    const base::Json lib = {{"id", "cards"}, {"content", {{"components", base::Json::array()}}}};
    ASSERT_TRUE(store.storeLib(lib, ZDBrowserDataManager::packageDigest(lib), kServer));
    auto found = cache->getLib("cards");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->version, 0u);
    EXPECT_EQ(found->data, lib);
    EXPECT_FALSE(cache->getContent("shopWindow/content?shopId=1"));
}

TEST_F(BrowserStoreTest, TheMemoryCacheHoldsSixteenAndEvictsTheOldestInserted) {
    for (int n = 0; n < 17; ++n) {
        auto package = std::make_shared<ZDBrowserPackage>();
        package->packageId = "P" + std::to_string(n);
        cache->setObject(package, package->packageId);
    }
    EXPECT_EQ(cache->count(), 16u);
    EXPECT_FALSE(cache->objectForKey("P0"));
    EXPECT_TRUE(cache->objectForKey("P1"));
    EXPECT_TRUE(cache->objectForKey("P16"));
    cache->removeObjectForKey("P5");
    EXPECT_EQ(cache->count(), 15u);
}

TEST_F(BrowserStoreTest, PackagesFromElsewhereOrWithAnotherDigestAreRefused) {
    store = ZDBrowserDataManager(db);
    const base::Json lib = {{"id", "cards"}, {"content", {{"components", base::Json::array()}}}};
    const std::string digest = ZDBrowserDataManager::packageDigest(lib);
    base::Json altered = lib;
    altered["content"]["components"].push_back({{"type", "image"}, {"id", "x"}});
    struct Case {
        const char* source;
        bool kept;
    };
    for (const Case& c : {Case{"https://app.darev.test/gw", true}, Case{"http://app.darev.test/gw", false},
                          Case{"https://evil.test/gw", false}, Case{"", false}}) {
        EXPECT_EQ(store.storeLayout("page/layout", 1, {{"device-width", 640}}, c.source), c.kept) << c.source;
        EXPECT_EQ(store.storeContent("page/content", 1, base::Json::object(), c.source), c.kept) << c.source;
        EXPECT_EQ(store.storeLib(lib, digest, c.source), c.kept) << c.source;
    }
    EXPECT_FALSE(store.storeLib(altered, digest, kServer));
    EXPECT_FALSE(store.storeLib(lib, "", kServer));
    EXPECT_FALSE(store.storeLayout("page/layout", 2, base::Json::array(), kServer));
    auto kept = cache->getLib("cards");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->data, lib);
    EXPECT_EQ(cache->getLayout("page/layout")->version, 1u);

    // The sandbox's loopback host, listed by the configuration, is trusted over plain http.
    ZDConfig::setValue("ZC_URL_DAREV_SERVER", "http://127.0.0.1:8080/gw");
    EXPECT_TRUE(store.storeLayout("page/layout", 3, {{"device-width", 640}}, "http://127.0.0.1:8080/gw"));
    EXPECT_FALSE(store.storeLayout("page/layout", 4, {{"device-width", 640}}, "http://192.0.2.1:8080/gw"));
}

TEST_F(BrowserStoreTest, TheStoreServesTwoThreadsAtOnce) {
    // The page parse reads the store off the main thread while replies write it: one
    // connection, so every use must wait for the other (an overlapping use fails at once).
    store = ZDBrowserDataManager(db);
    constexpr int kRounds = 150;
    std::atomic<int> failures{0};
    std::thread writer([&] {
        ZDBrowserDataManager other(db);
        for (int n = 0; n < kRounds; ++n)
            if (!other.storeContent("c" + std::to_string(n), 1, {{"n", n}}, kServer)) ++failures;
    });
    for (int n = 0; n < kRounds; ++n) {
        if (!store.storeLayout("l" + std::to_string(n), 1, {{"device-width", 640}}, kServer)) ++failures;
        if (!cache->getLayout("l" + std::to_string(n))) ++failures;
    }
    writer.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(db->countRows("ZDBrowserContentEntity"), kRounds);
    EXPECT_EQ(cache->getContent("c7")->data["n"], 7);
}

}  // namespace
