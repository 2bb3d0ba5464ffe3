// The followee cache: the server list sorted by the collation with its section index, the
// shopper's file written and read back (handed to the main thread before the server list),
// the refusals, removal by id and the five most recently opened shops.
#include "UI/Feed/MyFolloweeCache.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Engine/AppServerSandbox.h"
#include "base/FileManager.h"
#include "base/Plist.h"
#include "support/TestEnvironment.h"
#include "ui/IndexedCollation.h"

namespace {

using Answer = sandbox::AppServerRoad::Answer;

base::Json account(int64_t id, const std::string& name, int type = 3) {
    return {{"id", id}, {"followeeType", type}, {"followeeRawId", "raw" + std::to_string(id)},
            {"name", name}, {"avatar", "http://img.example/" + std::to_string(id) + ".jpg"},
            {"followNumber", 7}, {"feedNumber", 3}, {"isFollow", 1}, {"hash", 99}};
}

std::vector<std::string> namesOf(const MyFolloweeCache& cache) {
    std::vector<std::string> names;
    for (const auto& followee : cache.followeeList()) names.push_back(followee->name);
    return names;
}

struct FolloweeCacheTest : ::testing::Test {
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<MyFolloweeCache> cache = MyFolloweeCache::sharedInstance();
    std::vector<bool> successes;  // fromServer of each success call
    std::vector<std::string> errors;

    void SetUp() override { cache->resetForTesting(); }
    void serve(base::Json list) {
        sandbox.appRoad().setHandler("feed.followeeList", [list](const sandbox::AppServerRoad::Call&) {
            Answer answer;
            answer.data = {{"list", list}};
            return answer;
        });
    }
    void refresh(bool fromLocal) {
        cache->refresh([this](MyFolloweeCache&, bool fromServer) { successes.push_back(fromServer); },
                       [this](const std::string& message) { errors.push_back(message); }, fromLocal);
    }
};

TEST_F(FolloweeCacheTest, ServerListIsSortedIndexedAndSavedThenReadBackFromTheFile) {
    sandbox.logIn("shopper");
    serve(base::Json::array({account(1, "Bob"), account(2, "apple"), account(3, "Banana"), account(4, "7eleven")}));
    refresh(false);
    ASSERT_TRUE(env.runUntil([&] { return !successes.empty(); }));
    EXPECT_EQ(successes, std::vector<bool>{true});

    const auto& collation = ui::IndexedCollation::currentCollation();
    const int a = collation.sectionForName("apple"), b = collation.sectionForName("Bob");
    const int hash = collation.sectionForName("7eleven");
    EXPECT_EQ(namesOf(*cache), (std::vector<std::string>{"apple", "Banana", "Bob", "7eleven"}));
    EXPECT_EQ(cache->wordIndices(), (std::vector<int>{a, b, b, hash}));
    EXPECT_EQ(cache->indexContent(), collation.sectionIndexTitles());
    EXPECT_TRUE(cache->isContainedAccount(3));
    EXPECT_FALSE(cache->isContainedAccount(5));

    // The file: one dictionary per followee in list order, without the server's hash; the
    // folder is named by a digest, never by the nick.
    auto path = MyFolloweeCache::localFilePath();
    ASSERT_TRUE(path);
    EXPECT_EQ(path->find("shopper"), std::string::npos);
    auto saved = base::Plist::readFile(*path);
    ASSERT_TRUE(saved && saved->is_array() && saved->size() == 4u);
    EXPECT_EQ((*saved)[0]["followeeId"], 2);
    EXPECT_EQ((*saved)[0]["followeeRawId"], "raw2");
    EXPECT_EQ((*saved)[0]["feedNumber"], 3);
    EXPECT_FALSE((*saved)[0].contains("hash"));

    // A fresh run shows the file's list first (in file order, ids not rebuilt), then the
    // server's.
    cache->resetForTesting();
    serve(base::Json::array({account(9, "Zed")}));
    std::vector<std::vector<std::string>> seen;
    cache->refresh([&](MyFolloweeCache& c, bool fromServer) {
        successes.push_back(fromServer);
        seen.push_back(namesOf(c));
        if (!fromServer) {
            EXPECT_FALSE(c.isContainedAccount(2));
        }
    }, nullptr, true);
    successes.clear();
    ASSERT_TRUE(env.runUntil([&] { return successes.size() == 2; }));
    EXPECT_EQ(successes, (std::vector<bool>{false, true}));
    EXPECT_EQ(seen[0], (std::vector<std::string>{"apple", "Banana", "Bob", "7eleven"}));
    EXPECT_EQ(seen[1], std::vector<std::string>{"Zed"});
    EXPECT_EQ(cache->wordIndices().size(), 1u);
}

TEST_F(FolloweeCacheTest, EmptyServerListEmptiesTheCacheAndWritesAnEmptyFile) {
    sandbox.logIn("shopper");
    serve(base::Json::array({account(1, "Bob")}));
    refresh(false);
    ASSERT_TRUE(env.runUntil([&] { return successes.size() == 1; }));
    serve(base::Json::array());
    refresh(false);
    ASSERT_TRUE(env.runUntil([&] { return successes.size() == 2; }));
    EXPECT_EQ(successes.back(), true);
    EXPECT_TRUE(cache->isEmpty());
    EXPECT_TRUE(cache->indexContent().empty());
    EXPECT_FALSE(cache->isContainedAccount(1));
    auto saved = base::Plist::readFile(*MyFolloweeCache::localFilePath());
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, base::Json::array());
}

TEST_F(FolloweeCacheTest, RefusalsReachTheErrorBlock) {
    // Logged out: the error at once, nothing asked.
    refresh(true);
    EXPECT_EQ(errors, std::vector<std::string>{MyFolloweeCache::kNotLoggedIn});
    env.runUntilIdle();
    EXPECT_TRUE(sandbox.appRoad().calls("feed.followeeList").empty());
    EXPECT_TRUE(successes.empty());

    // No file and a failing server: the empty file list first, then the server's text; the
    // blocks are dropped after it.
    errors.clear();
    sandbox.logIn("nobody-yet");
    sandbox.appRoad().setHandler("feed.followeeList",
                                 [](const sandbox::AppServerRoad::Call&) { return Answer::refused("服务繁忙"); });
    refresh(true);
    ASSERT_TRUE(env.runUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(successes, std::vector<bool>{false});
    EXPECT_EQ(errors, std::vector<std::string>{"服务繁忙"});
    EXPECT_TRUE(cache->isEmpty());
}

TEST_F(FolloweeCacheTest, RemoveFolloweeAnswersItsPositionAndKeepsTheIndexAligned) {
    sandbox.logIn("shopper");
    serve(base::Json::array({account(1, "Bob"), account(2, "apple"), account(3, "Carl")}));
    refresh(false);
    ASSERT_TRUE(env.runUntil([&] { return successes.size() == 1; }));
    const auto& collation = ui::IndexedCollation::currentCollation();

    EXPECT_EQ(cache->removeFollowee(42), -1);
    EXPECT_EQ(cache->followeeList().size(), 3u);
    EXPECT_EQ(cache->removeFollowee(1), 1);
    EXPECT_FALSE(cache->isContainedAccount(1));
    EXPECT_EQ(namesOf(*cache), (std::vector<std::string>{"apple", "Carl"}));
    EXPECT_EQ(cache->wordIndices(),
              (std::vector<int>{collation.sectionForName("apple"), collation.sectionForName("Carl")}));

    // Logging out forgets the ids only.
    cache->clearCurrentFolloweeList();
    EXPECT_FALSE(cache->isContainedAccount(2));
    EXPECT_EQ(cache->followeeList().size(), 2u);
}

TEST_F(FolloweeCacheTest, KeepsTheFiveMostRecentlyOpenedShops) {
    auto shop = [](const std::string& rawId, const std::string& name = "") {
        auto followee = KVModel::model<Followee>();
        followee->followeeType = 2;
        followee->followeeRawId = rawId;
        followee->name = name;
        return followee;
    };
    for (const char* id : {"s1", "s2", "s3", "s4", "s5"}) cache->addShopFollowee(shop(id));
    cache->addShopFollowee(shop("s1", "again"));  // re-opened: to the front, nothing evicted
    EXPECT_EQ(cache->shopFolloweeKeys(), (std::vector<std::string>{"s1", "s5", "s4", "s3", "s2"}));
    EXPECT_EQ(cache->findShopFollowee("s1")->name, "again");

    cache->addShopFollowee(shop("s6"));  // the sixth evicts the least recently opened
    EXPECT_EQ(cache->shopFolloweeKeys(), (std::vector<std::string>{"s6", "s1", "s5", "s4", "s3"}));
    EXPECT_EQ(cache->findShopFollowee("s2"), nullptr);

    cache->addShopFollowee(shop(""));  // no raw id: not kept
    EXPECT_EQ(cache->shopFolloweeKeys().size(), 5u);
}

}  // namespace
