// Chat messages and sessions in the messenger store, on real SQLite files.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "base/Date.h"
#include "base/UserDefaults.h"

using namespace messenger;

namespace {

class MessengerUtilTest : public ::testing::Test {
protected:
    void SetUp() override { becomeUser("rorivorualice"); }
    void TearDown() override { DataEnvironment::sharedDataEnvironment().reset(); }

    static void becomeUser(const std::string& userId) {
        base::UserDefaults::standard()->setString(userId, DataEnvironment::kUserIdKey);
        DataEnvironment::sharedDataEnvironment().resetCoreDataObjects();
    }
    static MessengerUtil::Insert incoming(int64_t id, double time, const std::string& text = "hi") {
        MessengerUtil::Insert insert;
        insert.content = text;
        insert.messageId = id;
        insert.senderId = "derodizubob";
        insert.time = base::Date(time);
        return insert;
    }
    MessengerUtil& util = MessengerUtil::shareInstance();
};

TEST_F(MessengerUtilTest, InsertsKeepOneRowPerServerMessageAndTheNewestAsLatest) {
    auto session = util.insertDoderedSession(0, "derodizubob", std::nullopt, true);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->stringForKey("sessionId"), "rorivorubob");
    bool inserted = false;
    auto first = util.insertDoderedMessage(incoming(5, 1000), session, true, &inserted);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(inserted);
    EXPECT_EQ(first->valueForKey("index").toInt64(), 1);  // an empty store starts at 1
    EXPECT_EQ(first->stringForKey("senderId"), "rorivorubob");
    EXPECT_EQ(first->stringForKey("receiverId"), "rorivorualice");
    EXPECT_TRUE(first->valueForKey("unread").toBool());

    // The same server message again: the stored one, unchanged, and no index drawn.
    auto again = util.insertDoderedMessage(incoming(5, 2000, "changed"), session, true, &inserted);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->stringForKey("content"), "hi");

    // A late message is kept but is not the latest; one of the same time is.
    auto late = util.insertDoderedMessage(incoming(6, 900), session, true, &inserted);
    EXPECT_EQ(late->valueForKey("index").toInt64(), 2);
    EXPECT_EQ(session->objectForKey("latestMessage"), first);
    auto same = util.insertDoderedMessage(incoming(7, 1000), session, true, &inserted);
    EXPECT_EQ(session->objectForKey("latestMessage"), same);
    EXPECT_DOUBLE_EQ(session->valueForKey("latestTime").toDate().timeIntervalSince1970(), 1000);

    // Another user's store counts from its own rows, even without a logout between.
    becomeUser("rorivorucarol");
    auto other = util.insertDoderedSession(0, "rorivorubob", std::nullopt, true);
    auto mine = util.insertDoderedMessage(incoming(5, 1000), other, true, &inserted);
    EXPECT_TRUE(inserted);
    EXPECT_EQ(mine->valueForKey("index").toInt64(), 1);
    becomeUser("rorivorualice");
    auto back = util.insertDoderedMessage(incoming(8, 3000), util.getDoderedSessionById("rorivorubob"), true, &inserted);
    EXPECT_EQ(back->valueForKey("index").toInt64(), 4);
}

TEST_F(MessengerUtilTest, LocalIdsCarryTheMarkTheServerSecondAndADistinctSequence) {
    const auto now = static_cast<uint32_t>(DataEnvironment::sharedDataEnvironment().getServerUTCTime());
    const uint64_t id = uint64_t(util.createMessageId());
    EXPECT_EQ(id >> 56, 0x57u);
    EXPECT_EQ((id >> 48) & 0xFF, 0u);
    EXPECT_NEAR(double((id >> 16) & 0xFFFFFFFF), double(now), 2.0);

    // Drawn on several threads at once, every id differs.
    std::mutex mutex;
    std::set<int64_t> ids;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            std::vector<int64_t> mine;
            for (int i = 0; i < 1000; ++i) mine.push_back(util.createMessageId());
            std::lock_guard lock(mutex);
            ids.insert(mine.begin(), mine.end());
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ids.size(), 4000u);
}

}  // namespace
