// The older version's data merge over two accounts' store files, each holding older
// `Person`, `Session` and `KVMessage` records beside current ones.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "store/FetchRequest.h"
#include "support/TestEnvironment.h"

using namespace messenger;

namespace {

using Object = std::shared_ptr<store::ManagedObject>;

class MergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        token_ = base::NotificationCenter::defaultCenter().addObserverForName(
            kNotificationUpdateDBStatus, nullptr, [this](const base::Notification& notice) {
                steps_.push_back(*std::static_pointer_cast<const base::Json>(notice.object));
            });
    }
    void TearDown() override {
        base::NotificationCenter::defaultCenter().removeObserver(token_);
        environment().reset();
    }
    static DataEnvironment& environment() { return DataEnvironment::sharedDataEnvironment(); }
    static void becomeUser(const std::string& userId) {
        base::UserDefaults::standard()->setString(userId, DataEnvironment::kUserIdKey);
        environment().resetCoreDataObjects();
    }
    static std::shared_ptr<store::ManagedObjectContext> context() { return environment().managedObjectContext(); }
    static Object add(const char* entity, std::vector<std::pair<std::string, store::Value>> values) {
        auto object = insertNewObjectForEntityForNameEx(entity, *context());
        for (auto& [key, value] : values) object->setValueForKey(key, value);
        return object;
    }
    static Object older(const Object& session, int64_t id, const char* sender, double time, bool outgoing = false) {
        auto message = add(kOldMessageEntity, {{"messageId", id}, {"senderId", sender}, {"time", base::Date(time)},
                                               {"isOutgoing", outgoing}, {"type", 0}, {"status", 3},
                                               {"content", "old " + std::to_string(id)}});
        message->setObjectForKey("session", session);
        return message;
    }
    static std::vector<Object> messages() {
        return getObjectsWithEntityName(*context(), kMessageEntity, nullptr, store::SortDescriptor{"time", true})
            .value_or(std::vector<Object>{});
    }
    int stepCount(int step) const {
        int n = 0;
        for (const auto& s : steps_) n += s[kQueryKeyUpdateDBStatus] == step;
        return n;
    }

    test::TestEnvironment env_{test::TestEnvironment::Time::Real};
    base::NotificationCenter::Token token_{};
    std::vector<base::Json> steps_;
};

TEST_F(MergeTest, EveryAccountsOlderChatsAreCarriedOverAndNumberedByTime) {
    // Alice's store: a current chat with bob (one message also among the older ones), an older
    // chat with carol, and the older system session.
    becomeUser("rorivorualice");
    add(kPersonEntity, {{"kv_id", "derodizubob"}});
    auto bob = add(kSessionEntity, {{"sessionId", "derodizubob"}, {"type", 0}});
    for (int i = 0; i < 3; ++i) {
        auto message = add(kMessageEntity, {{"messageId", 7 + i}, {"senderId", i == 0 ? "rorivorubob" : "derodizubob"},
                                            {"index", 1 + i}, {"time", base::Date(500 + i)}, {"type", 0}});
        message->setObjectForKey("session", bob);
    }
    auto carol = add(kOldPersonEntity, {{"user_id", "derodizucarol"}});
    auto oldCarol = add(kOldSessionEntity, {{"sessionId", "derodizucarol"}, {"type", 0}, {"unreadCount", 2},
                                            {"sessionName", "Carol"}});
    oldCarol->addObjectForKey("members", carol);
    auto oldBob = add(kOldSessionEntity, {{"sessionId", "derodizubob"}, {"type", 0}, {"unreadCount", 1}});
    add(kOldSessionEntity, {{"sessionId", kOldSystemSessionId}, {"type", 0}});
    older(oldCarol, 100, "derodizucarol", 100);
    older(oldCarol, 101, "derodizualice", 900, true);
    older(oldBob, 7, "derodizubob", 500);  // already among the current messages
    ASSERT_TRUE(environment().saveCoreData());

    // Bob's store: one older message only.
    becomeUser("rorivorubob");
    auto oldAlice = add(kOldSessionEntity, {{"sessionId", "derodizualice"}, {"type", 0}});
    older(oldAlice, 300, "derodizualice", 300);
    ASSERT_TRUE(environment().saveCoreData());

    environment().insertLoginUser("rorivorualice", "alice", std::nullopt);
    environment().insertLoginUser("rorivorubob", "bob", std::nullopt);
    becomeUser("rorivorudan");
    ASSERT_TRUE(environment().isNeedMigrateDataBase());
    environment().migrateDataBase();
    ASSERT_TRUE(env_.runUntil([&] { return stepCount(8) == 1; }, 30));
    EXPECT_FALSE(environment().isNeedMigrateDataBase());
    EXPECT_EQ(stepCount(0), 2);
    EXPECT_EQ(stepCount(7), 2);
    EXPECT_EQ(steps_.front()[kQueryKeyCurUserId], "rorivorubob");  // the login list is newest first
    EXPECT_EQ(base::UserDefaults::standard()->stringForKey(DataEnvironment::kUserIdKey), "rorivorudan");
    EXPECT_EQ(getCountWithEntityName(*context(), kMessageEntity), 0u);  // dan's own store

    becomeUser("rorivorualice");
    auto all = messages();
    ASSERT_EQ(all.size(), 5u);  // three current, two carried, the one present before not twice
    std::set<int64_t> indexes;
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_GT(all[i]->valueForKey("index").toInt64(), all[i - 1]->valueForKey("index").toInt64());
    for (const auto& m : all) indexes.insert(m->valueForKey("index").toInt64());
    EXPECT_EQ(indexes.size(), all.size());
    EXPECT_GE(*indexes.begin(), 1);
    for (const auto& m : all) EXPECT_EQ(m->stringForKey("senderId").rfind("rorivoru", 0), 0u) << m->stringForKey("senderId");
    EXPECT_TRUE(all.back()->boolForKey("isOutgoing"));
    EXPECT_EQ(all.back()->stringForKey("senderId"), "rorivorualice");
    EXPECT_EQ(all.back()->stringForKey("receiverId"), "rorivorucarol");

    auto session = MessengerUtil::shareInstance().getDoderedSessionById("rorivorucarol");
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->integerForKey("unreadCount"), 2);
    EXPECT_EQ(session->stringForKey("sessionName"), "Carol");
    EXPECT_EQ(session->objectForKey("latestMessage"), all.back());
    ASSERT_EQ(session->objectsForKey("members").size(), 1u);
    EXPECT_EQ(session->objectsForKey("members")[0]->stringForKey("kv_id"), "rorivorucarol");
    auto bobSession = MessengerUtil::shareInstance().getDoderedSessionById("rorivorubob");
    ASSERT_NE(bobSession, nullptr);
    EXPECT_EQ(bobSession->integerForKey("unreadCount"), 1);
    EXPECT_EQ(MessengerUtil::shareInstance().getDoderedSessionById(kOldSystemSessionId), nullptr);
    EXPECT_EQ(getCountWithEntityName(*context(), kPersonEntity,
                                     store::Predicate::predicateWithFormat("kv_id == %@", {"rorivorubob"})),
              1u);

    // Bob's store numbers its own messages from 1.
    becomeUser("rorivorubob");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0]->valueForKey("index").toInt64(), 1);
}

TEST_F(MergeTest, AnEmptyLoginListOnlyMarksTheMergeDone) {
    environment().setMigrateFlag(false);
    EXPECT_TRUE(environment().isNeedMigrateDataBase());
    environment().migrateDataBase();
    EXPECT_FALSE(environment().isNeedMigrateDataBase());
    env_.runUntilIdle();
    EXPECT_TRUE(steps_.empty());
}

}  // namespace
