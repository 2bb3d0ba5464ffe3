// The messenger store's stack on real SQLite files: per-user files, contexts per thread, deal
// brackets and saves merged into the main thread's context.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "store/Predicate.h"
#include "support/TestEnvironment.h"

using namespace messenger;

namespace {

class StoreStackTest : public ::testing::Test {
protected:
    void SetUp() override { environment().reset(); }
    void TearDown() override { environment().reset(); }

    static DataEnvironment& environment() { return DataEnvironment::sharedDataEnvironment(); }
    static PNManagedObjectContextManager& manager() { return PNManagedObjectContextManager::sharePNManagedObjectContextManager(); }
    static void becomeUser(const std::string& userId) {
        base::UserDefaults::standard()->setString(userId, DataEnvironment::kUserIdKey);
        environment().resetCoreDataObjects();
    }
    static std::shared_ptr<store::ManagedObject> addSession(store::ManagedObjectContext& context, const std::string& id) {
        auto session = insertNewObjectForEntityForNameEx(kSessionEntity, context);
        if (session) session->setValueForKey("sessionId", store::Value(id));
        return session;
    }
    static size_t sessions(store::ManagedObjectContext& context) {
        auto found = getObjectsWithEntityName(context, kSessionEntity);
        return found ? found->size() : 0;
    }
    // Runs `work` on a thread of its own and waits for it.
    static void onOtherThread(const std::function<void()>& work) { std::thread(work).join(); }

    test::TestEnvironment env_{test::TestEnvironment::Time::Real};
};

TEST_F(StoreStackTest, EachUserHasAFileNamedByADigestOfTheId) {
    becomeUser("rorivorualice");
    auto alice = environment().managedObjectContext();
    ASSERT_NE(alice, nullptr);
    ASSERT_NE(addSession(*alice, "rorivorubob"), nullptr);
    ASSERT_TRUE(environment().saveCoreData());
    const auto alicePath = base::appendPath(base::appendPath(base::Sandbox::caches(), base::md5Hex("rorivorualice")),
                                            "message.db");
    EXPECT_EQ(PNManagedObjectContextManager::storePathForUser("rorivorualice"), alicePath);
    EXPECT_TRUE(base::fileExists(alicePath));
    EXPECT_EQ(base::UserDefaults::standard()->stringForKey(DataEnvironment::kDatabaseIdKey), "rorivorualice");
    EXPECT_TRUE(environment().IsSameDatabaseUserId("rorivorualice"));
    EXPECT_FALSE(environment().IsSameDatabaseUserId("rorivorubob"));

    // Another user: another file; the first stays as it was.
    becomeUser("rorivorubob");
    auto bob = environment().managedObjectContext();
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(sessions(*bob), 0u);
    EXPECT_TRUE(base::fileExists(PNManagedObjectContextManager::storePathForUser("rorivorubob")));
    becomeUser("rorivorualice");
    EXPECT_EQ(sessions(*environment().managedObjectContext()), 1u);

    // A server's id never becomes a path.
    becomeUser("rorivoru../../escape");
    ASSERT_NE(environment().managedObjectContext(), nullptr);
    EXPECT_EQ(PNManagedObjectContextManager::storePathForUser("rorivoru../../escape").find(".."), std::string::npos);

    // No user: the caches folder itself.
    becomeUser("");
    ASSERT_NE(environment().managedObjectContext(), nullptr);
    EXPECT_TRUE(base::fileExists(base::appendPath(base::Sandbox::caches(), "message.db")));
}

TEST_F(StoreStackTest, AnUnreadableStoreIsMadeAgain) {
    const auto path = PNManagedObjectContextManager::storePathForUser("rorivorualice");
    ASSERT_TRUE(base::createDirectories(base::deletingLastPathComponent(path)));
    const std::string junk(4096, 'x');
    ASSERT_TRUE(base::writeFileAtomically(path, base::Data(junk.begin(), junk.end())));
    becomeUser("rorivorualice");
    auto context = environment().managedObjectContext();
    ASSERT_NE(context, nullptr);
    ASSERT_NE(addSession(*context, "rorivorubob"), nullptr);
    EXPECT_TRUE(environment().saveCoreData());
    EXPECT_EQ(sessions(*context), 1u);
}

TEST_F(StoreStackTest, OtherThreadsGetFreshContextsOutsideABracketAndKeepOneInside) {
    becomeUser("rorivorualice");
    auto main = environment().managedObjectContext();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(addSession(*main, "main"), nullptr);
    environment().saveCoreData();
    EXPECT_EQ(environment().managedObjectContext(), main);  // a main-thread save keeps it

    onOtherThread([main] {
        auto first = environment().managedObjectContext();
        ASSERT_NE(first, main);
        addSession(*first, "one");
        environment().saveCoreData();
        auto second = environment().managedObjectContext();
        EXPECT_NE(second, first);  // discarded by the save

        {
            PNManagedObjectContextManager::DealBracket outer;
            auto inside = environment().managedObjectContext();
            addSession(*inside, "two");
            environment().saveCoreData();
            {
                PNManagedObjectContextManager::DealBracket inner;
                addSession(*environment().managedObjectContext(), "three");
            }  // the inner bracket saves and keeps the context
            EXPECT_EQ(environment().managedObjectContext(), inside);
            EXPECT_FALSE(inside->hasChanges());
            addSession(*inside, "four");
        }  // the outer one saves and lets it go
        EXPECT_EQ(sessions(*environment().managedObjectContext()), 5u);
    });
    // A job that ends early still closes its bracket: its thread's next save discards.
    onOtherThread([] {
        auto job = [] {
            PNManagedObjectContextManager::DealBracket bracket;
            if (environment().getUserId() == "rorivorualice") return;  // abandoned
            addSession(*environment().managedObjectContext(), "never");
        };
        job();
        auto before = environment().managedObjectContext();
        environment().saveCoreData();
        EXPECT_NE(environment().managedObjectContext(), before);
    });
}

TEST_F(StoreStackTest, BackgroundSavesReachTheMainContextAndAResetDropsThoseOnTheirWay) {
    becomeUser("rorivorualice");
    auto main = environment().managedObjectContext();
    auto session = addSession(*main, "rorivorubob");
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(environment().saveCoreData());
    const auto id = session->objectID();

    onOtherThread([id] {
        auto context = environment().managedObjectContext();
        auto mine = context->objectWithID(id);
        ASSERT_NE(mine, nullptr);
        mine->setValueForKey("unreadCount", store::Value(4));
        addSession(*context, "rorivorucarol");
        environment().saveCoreData();
    });
    EXPECT_EQ(session->valueForKey("unreadCount").toInt64(), 0);  // merged later, on the main thread
    ASSERT_TRUE(env_.runUntil([&] { return session->valueForKey("unreadCount").toInt64() == 4; }, 10));
    EXPECT_EQ(sessions(*main), 2u);

    // A save still on its way when the store is reset is not merged into the new contexts.
    onOtherThread([id] {
        auto context = environment().managedObjectContext();
        context->objectWithID(id)->setValueForKey("unreadCount", store::Value(9));
        environment().saveCoreData();
    });
    environment().resetCoreDataObjects();
    auto fresh = environment().managedObjectContext();
    auto again = fresh->objectWithID(id);
    ASSERT_NE(again, nullptr);
    env_.runUntilIdle();
    EXPECT_EQ(again->valueForKey("unreadCount").toInt64(), 9);  // read from the file
    EXPECT_FALSE(fresh->hasChanges());
}

}  // namespace
