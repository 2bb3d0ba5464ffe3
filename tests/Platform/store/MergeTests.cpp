#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/store/StoreFixture.h"
#include "support/TestEnvironment.h"
#include "base/RunLoop.h"

using namespace storetest;
using store::ManagedObjectContext;
using store::Value;

namespace {

class MergeTest : public ::testing::Test {
protected:
    test::TestEnvironment env{test::TestEnvironment::Time::Real};
};

TEST_F(MergeTest, TwoThreadsSaveAndEachSaveIsMergedIntoTheOther) {
    auto coordinator = openStore(chatModel(), storePath());
    ASSERT_TRUE(coordinator);
    auto main = ManagedObjectContext::create(coordinator);
    main->mergePolicy = store::MergePolicy::MergeByPropertyObjectTrump;
    auto session = main->insertNewObjectForEntityForName("Session");
    session->setValueForKey("sessionId", "s");
    session->setValueForKey("unreadCount", 0);
    auto doomed = main->insertNewObjectForEntityForName("Message");
    ASSERT_TRUE(main->save());

    // The main thread merges every save of another context, on the main loop.
    std::atomic<int> merges = 0;
    base::NotificationCenter::defaultCenter().addObserverForName(
        store::kManagedObjectContextDidSaveNotification, nullptr,
        [&](const base::Notification& notification) {
            if (notification.object.get() == main.get())
                return;
            base::dispatchMain([&, notification] {
                main->mergeChangesFromContextDidSaveNotification(notification);
                ++merges;
            });
        });

    // An unsaved change on the main thread that the other thread's save must not undo.
    session->setValueForKey("sessionId", "renamed here");

    auto sessionId = session->objectID();
    auto doomedId = doomed->objectID();
    std::atomic<bool> workerSaved = false;
    store::ManagedObjectID insertedId;
    std::thread worker([&] {
        auto context = ManagedObjectContext::create(coordinator);
        auto mine = context->objectWithID(sessionId);
        mine->setValueForKey("unreadCount", 3);
        mine->setValueForKey("sessionId", "renamed there");
        auto message = context->insertNewObjectForEntityForName("Message");
        message->setValueForKey("content", "from the worker");
        message->setObjectForKey("session", mine);
        context->deleteObject(context->objectWithID(doomedId));
        insertedId = message->objectID();
        workerSaved = context->save();
    });
    worker.join();
    ASSERT_TRUE(workerSaved);
    ASSERT_TRUE(env.runUntil([&] { return merges == 1; }));

    EXPECT_EQ(session->integerForKey("unreadCount"), 3);              // merged
    EXPECT_EQ(session->stringForKey("sessionId"), "renamed here");    // own change wins
    EXPECT_TRUE(doomed->isDeleted());
    auto messages = session->objectsForKey("messages");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->objectID(), insertedId);
    EXPECT_EQ(messages[0]->stringForKey("content"), "from the worker");

    // The main thread's save goes the other way: a context of another thread sees it.
    ASSERT_TRUE(main->save());
    std::string seen;
    std::thread reader([&] {
        auto context = ManagedObjectContext::create(coordinator);
        seen = context->objectWithID(sessionId)->stringForKey("sessionId");
    });
    reader.join();
    EXPECT_EQ(seen, "renamed here");
}

TEST_F(MergeTest, UnderTheStorePolicyMergedValuesReplaceUnsavedOnes) {
    auto coordinator = openStore(chatModel(), storePath());
    ASSERT_TRUE(coordinator);
    auto a = ManagedObjectContext::create(coordinator);
    auto b = ManagedObjectContext::create(coordinator);
    auto person = a->insertNewObjectForEntityForName("Person");
    person->setValueForKey("kv_id", "p");
    ASSERT_TRUE(a->save());
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        store::kManagedObjectContextDidSaveNotification, b.get(),
        [&](const base::Notification& notification) {
            a->mergeChangesFromContextDidSaveNotification(notification);
        });
    person->setValueForKey("kv_id", "mine");
    b->objectWithID(person->objectID())->setValueForKey("kv_id", "theirs");
    ASSERT_TRUE(b->save());
    EXPECT_EQ(person->stringForKey("kv_id"), "theirs");
    EXPECT_FALSE(a->hasChanges());
    base::NotificationCenter::defaultCenter().removeObserver(token);

    // Changed again after the merge took its change away, it is saved, and listed, once.
    std::vector<store::ManagedObjectID> updated;
    token = base::NotificationCenter::defaultCenter().addObserverForName(
        store::kManagedObjectContextDidSaveNotification, a.get(),
        [&](const base::Notification& notification) {
            auto ids = store::objectIDsInNotification(notification, store::kUpdatedObjectsKey);
            updated.insert(updated.end(), ids.begin(), ids.end());
        });
    person->setValueForKey("kv_id", "mine again");
    EXPECT_TRUE(a->hasChanges());
    ASSERT_TRUE(a->save());
    base::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(updated, std::vector<store::ManagedObjectID>{person->objectID()});
    EXPECT_EQ(ManagedObjectContext::create(coordinator)->objectWithID(person->objectID())->stringForKey("kv_id"),
              "mine again");
}

}  // namespace
