// The followee feed's store over a real per-user database file and the sandbox's generated
// feed (real HTTP): the first screen from the cache, newer entries and gaps from the server,
// older pages to the end of the list, and a failure shown as a tip.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Database/PersonalFeed.h"
#include "Logic/Database/UserDBHelperDelegate.h"
#include "Logic/Database/ZDLocalPersonalFeedManager.h"
#include "Logic/Database/ZDSQLiteDatabase.h"
#include "Logic/Database/ZDSQLiteHelper.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "support/TestEnvironment.h"
#include "ui/ProgressHUD.h"

namespace {

using Store = ZDLocalPersonalFeedManager;
constexpr char kNick[] = "feed_reader";

class PersonalFeedStoreTest : public testing::Test {
protected:
    void SetUp() override {
        auto session = sandbox.road().createSession(kNick);
        auto account = VADODAccountInfo::shareInstance();
        account->setNick(kNick);
        account->setSid(session.sid);
        auto folder = UserDBHelperDelegate::userFolderName(kNick);
        auto name = UserDBHelperDelegate::databaseName(kNick);
        ASSERT_TRUE(folder && name);
        ASSERT_TRUE(base::createDirectories(base::appendPath(base::Sandbox::documents(), *folder)));
        ZDSQLiteHelper helper(*name, 2);
        helper.delegate = std::make_shared<UserDBHelperDelegate>();
        db = helper.getWritableDatabase();
        ASSERT_TRUE(db) << "the per-user database did not open";
        store = newStore();
    }

    std::shared_ptr<Store> newStore() {
        auto made = std::make_shared<Store>();
        made->setDatebase(db);
        return made;
    }

    // Loads older entries and waits for the list callback (or the error callback).
    void history(Store& target) {
        bool done = false;
        target.getHistoryFeeds([&](const Store::Feeds&) { done = true; }, [&] { done = true; });
        ASSERT_TRUE(env.runUntil([&] { return done; })) << "no answer came";
        env.runUntilIdle();
    }
    // Loads newer entries; the stored flag the update callback heard.
    std::optional<bool> latest(Store& target) {
        std::optional<bool> stored;
        bool failed = false;
        target.getLatestFeeds([&](const Store::Feeds&, bool written) { stored = written; }, [&] { failed = true; });
        EXPECT_TRUE(env.runUntil([&] { return stored || failed; }));
        env.runUntilIdle();
        return stored;
    }
    std::vector<int64_t> ids(const Store::Feeds& feeds) {
        std::vector<int64_t> out;
        for (const auto& feed : feeds)
            out.push_back(feed->feed_id);
        return out;
    }
    std::vector<int64_t> cachedIds() {
        std::vector<int64_t> out;
        auto rows = db->queryDictionaries("SELECT feed_id FROM PersonalFeed ORDER BY timestamp DESC");
        EXPECT_TRUE(rows) << "the cache could not be read";
        for (const auto& row : rows.value_or(std::vector<base::Json>{}))
            out.push_back(row["feed_id"].get<int64_t>());
        return out;
    }
    size_t feedCalls() { return sandbox.appRoad().calls("feed.list").size(); }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ZDSQLiteDatabase> db;
    std::shared_ptr<Store> store;
};

TEST_F(PersonalFeedStoreTest, PagesFromServerThenFirstScreenFromCacheAndOnToTheEnd) {
    // Empty cache: the first page comes from the server at position 0 and is cached.
    history(*store);
    auto calls = sandbox.appRoad().calls("feed.list");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data, (base::Json{{"position", 0}, {"size", 25}, {"direct", 1}}));
    ASSERT_EQ(store->feeds().size(), 25u);
    EXPECT_TRUE(store->hasMore);
    const std::vector<int64_t> firstScreen = ids(store->feeds());
    EXPECT_EQ(cachedIds(), firstScreen);
    size_t pictures = 0;
    for (const auto& feed : store->feeds())
        pictures += feed->pics.size();
    EXPECT_EQ(static_cast<size_t>(db->countRows("PersonalFeedComponent")), pictures);

    // The next start shows the cached page, pictures included, without asking the server.
    auto next = newStore();
    history(*next);
    EXPECT_EQ(feedCalls(), 1u);
    EXPECT_EQ(ids(next->feeds()), firstScreen);
    for (size_t i = 0; i < 25; ++i)
        ASSERT_EQ(next->feeds()[i]->pics.size(), store->feeds()[i]->pics.size()) << i;
    EXPECT_TRUE(next->localHasMore());

    // The cache is exhausted: older pages come from the server after the last entry shown,
    // until the generated feed of 120 posts ends.
    while (next->hasMore && next->feeds().size() < 200)
        history(*next);
    EXPECT_FALSE(next->localHasMore());
    ASSERT_EQ(next->feeds().size(), 120u);
    for (size_t i = 1; i < next->feeds().size(); ++i) {
        ASSERT_EQ(next->feeds()[i]->timestamp, next->feeds()[i - 1]->timestamp - 20 * 60 * 1000) << "entry " << i;
        ASSERT_LT(next->feeds()[i]->feed_id, next->feeds()[i - 1]->feed_id) << "entry " << i;
    }
    auto older = sandbox.appRoad().calls("feed.list");
    EXPECT_EQ(older[1].data["position"], next->feeds()[24]->timestamp);
    EXPECT_EQ(cachedIds().size(), 120u);
}

TEST_F(PersonalFeedStoreTest, ShortCachedPageGoesToTheServerAfterItsLastEntryAndSkipsNoTiedEntry) {
    // 30 cached entries; the 25th to the 27th share one timestamp (seconds resolution).
    for (int i = 0; i < 30; ++i) {
        auto feed = KVModel::modelWithJSON<PersonalFeed>(
            {{"id", 900 - i}, {"type", 100}, {"timestamp", 1700000000000LL - 1000LL * std::min(i, 24) - (i > 26 ? 5000 : 0)}});
        ASSERT_TRUE(feed);
        ASSERT_TRUE(db->insert(*feed));
    }
    history(*store);
    EXPECT_EQ(store->feeds().size(), 25u);
    EXPECT_TRUE(store->localHasMore());
    history(*store);
    EXPECT_EQ(feedCalls(), 0u);
    ASSERT_EQ(store->feeds().size(), 30u);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(store->feeds()[i]->feed_id, 900 - i);
    EXPECT_FALSE(store->localHasMore()) << "a page of 5 is the end of the cache";

    history(*store);
    auto calls = sandbox.appRoad().calls("feed.list");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data["position"], store->feeds()[29]->timestamp);
    EXPECT_EQ(calls[0].data["direct"], 1);
}

TEST_F(PersonalFeedStoreTest, NewerEntriesReplaceListAndCacheAndAGapIsShownButNotCached) {
    ASSERT_NO_FATAL_FAILURE(history(*store));
    ASSERT_FALSE(store->feeds().empty());
    const auto oldFirst = store->feeds().front()->feed_id;
    const int64_t oldNewest = store->feeds().front()->timestamp;
    constexpr int64_t kPostMs = 20 * 60 * 1000;
    const auto stamps = [](const Store::Feeds& feeds) {
        std::vector<int64_t> out;
        for (const auto& feed : feeds) out.push_back(feed->timestamp);
        return out;
    };

    // An hour later three posts are new: they replace the list and the cache.
    base::Clock::advance(3600);
    EXPECT_EQ(latest(*store), true);
    auto refresh = sandbox.appRoad().calls("feed.list").back();
    EXPECT_EQ(refresh.data["direct"], -1);
    EXPECT_EQ(refresh.data["position"].get<int64_t>() % 1000, 0);
    EXPECT_EQ(stamps(store->feeds()),
              (std::vector<int64_t>{oldNewest + 3 * kPostMs, oldNewest + 2 * kPostMs, oldNewest + kPostMs}));
    const std::vector<int64_t> newIds = ids(store->feeds());
    for (int64_t id : newIds) EXPECT_GT(id, oldFirst);
    EXPECT_EQ(cachedIds(), newIds);
    EXPECT_TRUE(store->hasMore);

    // A day later there are more new posts than a page: the newest page is shown, the cache
    // keeps what it had, and the next history load reads the cache again.
    base::Clock::advance(24 * 3600);
    EXPECT_EQ(latest(*store), false);
    ASSERT_EQ(store->feeds().size(), 25u);
    EXPECT_EQ(store->feeds().front()->timestamp, oldNewest + (3 + 72) * kPostMs);
    EXPECT_EQ(cachedIds(), newIds);
    EXPECT_TRUE(store->localHasMore());
}

TEST_F(PersonalFeedStoreTest, AnswersOfTheServerSetHasMoreByDirection) {
    history(*store);
    store->hasMore = false;
    auto page = [](int hasMore) {
        return sandbox::AppServerRoad::replyBody(
            0, "成功",
            {{"hasMore", hasMore},
             {"list", {{{"id", 5003}, {"timestamp", 1900000003000LL}, {"type", 201}},
                       {{"id", 5002}, {"timestamp", 1900000002000LL}, {"type", 300}},
                       {{"id", 5001}, {"timestamp", 1900000001000LL}, {"type", 7}, {"templateId", 6}}}}});
    };
    sandbox.appRoad().script("feed.list", {.body = page(0)});
    EXPECT_EQ(latest(*store), true);
    EXPECT_FALSE(store->hasMore) << "a refresh answer with hasMore 0 leaves it as it was";
    EXPECT_EQ(ids(store->feeds()), (std::vector<int64_t>{5003, 5002, 5001}));
    EXPECT_EQ(cachedIds(), (std::vector<int64_t>{5003, 5002, 5001}));
    auto rows = db->queryDictionaries("SELECT template_id FROM PersonalFeed ORDER BY timestamp DESC");
    ASSERT_TRUE(rows && rows->size() == 3);
    EXPECT_EQ((*rows)[0]["template_id"], 5);
    EXPECT_EQ((*rows)[2]["template_id"], 2);

    auto fresh = newStore();  // reads the three cached, then asks the server
    history(*fresh);
    history(*fresh);
    sandbox.appRoad().script("feed.list", {.body = page(0)});
    fresh->hasMore = true;
    history(*fresh);
    EXPECT_FALSE(fresh->hasMore) << "a history answer with hasMore 0 ends the list";
}

TEST_F(PersonalFeedStoreTest, ServerFailureShowsATipAndCallsTheErrorBlock) {
    history(*store);
    sandbox.appRoad().script("feed.list", {.body = sandbox::AppServerRoad::replyBody(-1, "服务繁忙，请稍后再试")});
    bool failed = false;
    bool updated = false;
    store->getLatestFeeds([&](const Store::Feeds&, bool) { updated = true; }, [&] { failed = true; });
    ASSERT_TRUE(env.runUntil([&] { return failed; }));
    EXPECT_FALSE(updated);
    ASSERT_TRUE(ZDTipsManager::sharedManager()->HUD);
    EXPECT_EQ(ZDTipsManager::sharedManager()->HUD->labelText(), "服务繁忙，请稍后再试");
    EXPECT_EQ(store->feeds().size(), 25u);
    EXPECT_EQ(cachedIds().size(), 25u);
}

// Entries firstId, firstId - 1, ... with one picture each ("http://p/<id>"), newest first.
Store::Feeds makePage(int64_t firstId, int count) {
    Store::Feeds page;
    for (int i = 0; i < count; ++i)
        page.push_back(KVModel::modelWithJSON<PersonalFeed>(
            {{"id", firstId - i}, {"timestamp", (firstId - i) * 1000}, {"picts", {"http://p/" + std::to_string(firstId - i)}}}));
    return page;
}

TEST_F(PersonalFeedStoreTest, APageWhoseInsertFailsIsRolledBackWhole) {
    store->addFeeds(makePage(200, 3), 1, true);
    env.runUntilIdle();
    ASSERT_EQ(cachedIds(), (std::vector<int64_t>{200, 199, 198}));
    // The third entry of the next page, or its picture, is refused by the file.
    const char* refusals[] = {
        "CREATE TRIGGER refuse BEFORE INSERT ON PersonalFeed WHEN NEW.feed_id = 150 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END",
        "CREATE TRIGGER refuse BEFORE INSERT ON PersonalFeedComponent WHEN NEW.content = 'http://p/150' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END",
    };
    for (const char* refusal : refusals) {
        SCOPED_TRACE(refusal);
        ASSERT_TRUE(db->execSQL(refusal));
        auto page = makePage(152, 5);
        store->addFeeds(page, 1, true);
        env.runUntilIdle();
        EXPECT_EQ(cachedIds(), (std::vector<int64_t>{200, 199, 198})) << "no entry of the page is kept";
        EXPECT_EQ(db->countRows("PersonalFeedComponent"), 3) << "nor any of its pictures";
        for (const auto& feed : page) {
            EXPECT_FALSE(feed->rowID);
            ASSERT_EQ(feed->pics.size(), 1u);
            EXPECT_FALSE(feed->pics[0]->feed_id);
        }
        ASSERT_TRUE(db->execSQL("DROP TRIGGER refuse"));
    }
    // The file takes pages again afterwards.
    store->addFeeds(makePage(100, 2), 1, true);
    env.runUntilIdle();
    EXPECT_EQ(cachedIds(), (std::vector<int64_t>{200, 199, 198, 100, 99}));
}

TEST_F(PersonalFeedStoreTest, NewerPagesCapTheListAtAHundredAndDropCutEntriesFromTheCache) {
    store->addFeeds(makePage(90, 90), 1, true);
    store->addFeeds(makePage(115, 25), -1, true);
    env.runUntilIdle();
    ASSERT_EQ(store->feeds().size(), 100u);
    EXPECT_EQ(store->feeds().front()->feed_id, 115);
    EXPECT_EQ(store->feeds().back()->feed_id, 16);
    auto cached = cachedIds();
    EXPECT_EQ(cached.size(), 100u);
    EXPECT_EQ(cached.back(), 16);
    auto orphans = db->queryDictionaries(
        "SELECT count(*) AS n FROM PersonalFeedComponent WHERE feed_id NOT IN (SELECT rowID FROM PersonalFeed)");
    ASSERT_TRUE(orphans && orphans->size() == 1);
    EXPECT_EQ((*orphans)[0]["n"], 0);
    EXPECT_EQ(db->countRows("PersonalFeedComponent"), 100);
}

}  // namespace
