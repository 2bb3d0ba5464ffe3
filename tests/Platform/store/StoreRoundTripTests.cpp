#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "Platform/store/StoreFixture.h"
#include "support/TestEnvironment.h"
#include "base/Exception.h"

using namespace storetest;
using store::ManagedObjectContext;
using store::Value;

namespace {

class StoreRoundTripTest : public ::testing::Test {
protected:
    test::TestEnvironment env;
};

TEST_F(StoreRoundTripTest, EveryKindAndBothRelationshipsComeBackFromTheFile) {
    std::string path = storePath();
    store::ManagedObjectID sessionId, messageId;
    {
        auto coordinator = openStore(chatModel(), path);
        ASSERT_TRUE(coordinator);
        auto context = ManagedObjectContext::create(coordinator);
        auto session = context->insertNewObjectForEntityForName("Session");
        session->setValueForKey("sessionId", "rorivoru alice");
        session->setValueForKey("type", 30);
        session->setValueForKey("unreadCount", int64_t{2147483647});
        session->setValueForKey("latestTime", base::Date(1700000000.25));
        auto message = context->insertNewObjectForEntityForName("Message");
        message->setValueForKey("messageId", int64_t{0x7fffffffffff1234});
        message->setValueForKey("index", -5);
        message->setValueForKey("content", "你好 'x' \"y\" %_");
        message->setValueForKey("contentData", base::Data{0, 1, 0, 255});
        message->setValueForKey("isOutgoing", true);
        message->setValueForKey("time", base::Date(1700000001.5));
        message->setObjectForKey("session", session);
        session->setObjectForKey("latestMessage", message);
        auto place = context->insertNewObjectForEntityForName("Location");
        place->setValueForKey("latitude", 30.25);
        message->setObjectForKey("location", place);
        auto bob = context->insertNewObjectForEntityForName("Person");
        bob->setValueForKey("kv_id", "bob");
        session->addObjectForKey("members", bob);
        // Inverses are kept before the save.
        EXPECT_EQ(session->countForKey("messages"), 1u);
        EXPECT_EQ(place->objectForKey("message"), message);
        EXPECT_EQ(bob->objectsForKey("sessions").at(0), session);
        store::StoreError error;
        ASSERT_TRUE(context->save(&error)) << error.message;
        EXPECT_FALSE(context->hasChanges());
        sessionId = session->objectID();
        messageId = message->objectID();
    }
    auto context = ManagedObjectContext::create(openStore(chatModel(), path));
    auto sessions = fetchAll(*context, request("Session"));
    ASSERT_EQ(sessions.size(), 1u);
    auto session = sessions[0];
    EXPECT_EQ(session->objectID(), sessionId);
    EXPECT_EQ(session->stringForKey("sessionId"), "rorivoru alice");
    EXPECT_EQ(session->integerForKey("type"), 30);
    EXPECT_EQ(session->integerForKey("unreadCount"), 2147483647);
    EXPECT_EQ(session->valueForKey("latestTime").toDate(), base::Date(1700000000.25));
    auto messages = session->objectsForKey("messages");
    ASSERT_EQ(messages.size(), 1u);
    auto message = messages[0];
    EXPECT_EQ(message->objectID(), messageId);
    EXPECT_EQ(message->integerForKey("messageId"), 0x7fffffffffff1234);
    EXPECT_EQ(message->integerForKey("index"), -5);
    EXPECT_EQ(message->stringForKey("content"), "你好 'x' \"y\" %_");
    EXPECT_EQ(message->valueForKey("contentData").toData(), (base::Data{0, 1, 0, 255}));
    EXPECT_EQ(message->valueForKey("isOutgoing"), Value(true));
    EXPECT_TRUE(message->valueForKey("type").isNull());  // never set: null, not 0
    EXPECT_EQ(session->objectForKey("latestMessage"), message);
    EXPECT_EQ(message->objectForKey("location")->doubleForKey("latitude"), 30.25);
    EXPECT_EQ(message->objectForKey("location")->objectForKey("message"), message);
    auto members = session->objectsForKey("members");
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0]->stringForKey("kv_id"), "bob");
    EXPECT_EQ(members[0]->objectsForKey("sessions").at(0), session);
    EXPECT_EQ(message->valueForKeyPath("session.sessionId"), Value("rorivoru alice"));
    EXPECT_EQ(session->valueForKeyPath("messages.@count"), Value(1));
}

TEST_F(StoreRoundTripTest, DeletingNullifiesWhatPointedAtTheRecord) {
    auto coordinator = openStore(chatModel(), storePath());
    ASSERT_TRUE(coordinator);
    auto context = ManagedObjectContext::create(coordinator);
    auto session = context->insertNewObjectForEntityForName("Session");
    auto message = context->insertNewObjectForEntityForName("Message");
    auto person = context->insertNewObjectForEntityForName("Person");
    message->setObjectForKey("session", session);
    session->setObjectForKey("latestMessage", message);
    session->addObjectForKey("members", person);
    ASSERT_TRUE(context->save());

    auto other = ManagedObjectContext::create(coordinator);
    other->deleteObject(other->objectWithID(message->objectID()));
    other->deleteObject(other->objectWithID(person->objectID()));
    ASSERT_TRUE(other->save());

    auto fresh = ManagedObjectContext::create(coordinator);
    auto stored = fresh->objectWithID(session->objectID());
    EXPECT_EQ(stored->objectForKey("latestMessage"), nullptr);
    EXPECT_EQ(stored->countForKey("messages"), 0u);
    EXPECT_EQ(stored->countForKey("members"), 0u);
}

TEST_F(StoreRoundTripTest, NamesWithQuotesStayOneNameInEveryStatement) {
    auto model = std::make_shared<store::ManagedObjectModel>(1);
    model->entity("Odd\"Entity")
        .attribute("say\"when", AttributeType::String)
        .attribute("n", AttributeType::Integer32)
        .toOne("next\"one", "Odd\"Entity");
    auto coordinator = openStore(model, storePath("quoted.db"));
    ASSERT_TRUE(coordinator);
    auto context = ManagedObjectContext::create(coordinator);
    auto first = context->insertNewObjectForEntityForName("Odd\"Entity");
    first->setValueForKey("say\"when", "\" OR 1=1 --");
    first->setValueForKey("n", 1);
    auto second = context->insertNewObjectForEntityForName("Odd\"Entity");
    second->setValueForKey("n", 2);
    second->setObjectForKey("next\"one", first);
    store::StoreError error;
    ASSERT_TRUE(context->save(&error)) << error.message;
    first->setValueForKey("n", 3);  // an update
    ASSERT_TRUE(context->save(&error)) << error.message;

    // Read back as a fault fired in a fresh context, and sorted through the relationship.
    auto fresh = ManagedObjectContext::create(coordinator);
    EXPECT_EQ(fresh->objectWithID(first->objectID())->integerForKey("n"), 3);
    auto found = fetchAll(*fresh, request("Odd\"Entity", "n >= %d", {2}, {{"next\"one.say\"when", false}}));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->integerForKey("n"), 2);
    EXPECT_EQ(found[0]->objectForKey("next\"one")->stringForKey("say\"when"), "\" OR 1=1 --");
    fresh->deleteObject(fresh->objectWithID(first->objectID()));
    ASSERT_TRUE(fresh->save(&error)) << error.message;
    EXPECT_EQ(fresh->countForFetchRequest(request("Odd\"Entity")), 1u);
}

TEST_F(StoreRoundTripTest, FetchesWeighUnsavedChangesWithSortOffsetAndLimit) {
    auto context = ManagedObjectContext::create(openStore(chatModel(), storePath()));
    ASSERT_TRUE(context->persistentStoreCoordinator());
    for (int i = 1; i <= 5; ++i)
        context->insertNewObjectForEntityForName("Message")->setValueForKey("index", i * 10);
    ASSERT_TRUE(context->save());
    auto all = fetchAll(*context, request("Message", "", {}, {{"index", true}}));
    ASSERT_EQ(all.size(), 5u);
    context->insertNewObjectForEntityForName("Message")->setValueForKey("index", 25);
    context->deleteObject(all[1]);                 // 20
    all[4]->setValueForKey("index", 5);            // 50 becomes the first

    auto fetch = request("Message", "index >= %d", {5}, {{"index", false}});
    fetch.fetchOffset = 1;
    fetch.fetchLimit = 3;
    std::vector<int64_t> seen;
    for (const auto& message : fetchAll(*context, fetch))
        seen.push_back(message->integerForKey("index"));
    EXPECT_EQ(seen, (std::vector<int64_t>{30, 25, 10}));
    EXPECT_EQ(context->countForFetchRequest(request("Message")), 5u);

    // Saved, the store answers the same.
    ASSERT_TRUE(context->save());
    seen.clear();
    for (const auto& message : fetchAll(*context, fetch))
        seen.push_back(message->integerForKey("index"));
    EXPECT_EQ(seen, (std::vector<int64_t>{30, 25, 10}));
}

TEST_F(StoreRoundTripTest, RecordsInsertedAndDeletedBeforeASaveLeaveOnlyTheKeptOnes) {
    auto context = ManagedObjectContext::create(openStore(chatModel(), storePath()));
    ASSERT_TRUE(context->persistentStoreCoordinator());
    // Enough records deleted again, early and late ones, for the list of changes to be
    // closed up on the way.
    std::vector<std::shared_ptr<store::ManagedObject>> made;
    for (int i = 0; i < 300; ++i) {
        made.push_back(context->insertNewObjectForEntityForName("Message"));
        made.back()->setValueForKey("index", i);
    }
    std::vector<store::ManagedObjectID> kept;
    for (int i = 0; i < 300; ++i) {
        if (i % 6 == 5)
            kept.push_back(made[i]->objectID());
        else
            context->deleteObject(made[i]);
    }
    made[5]->setValueForKey("content", "changed after the others went");
    ASSERT_TRUE(context->hasChanges());

    std::vector<store::ManagedObjectID> inserted, updated, deleted;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        store::kManagedObjectContextDidSaveNotification, context.get(),
        [&](const base::Notification& notification) {
            inserted = store::objectIDsInNotification(notification, store::kInsertedObjectsKey);
            updated = store::objectIDsInNotification(notification, store::kUpdatedObjectsKey);
            deleted = store::objectIDsInNotification(notification, store::kDeletedObjectsKey);
        });
    ASSERT_TRUE(context->save());
    base::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(inserted, kept);  // each once, in the order inserted
    EXPECT_TRUE(updated.empty());
    EXPECT_TRUE(deleted.empty());  // never stored, so not deleted either
    EXPECT_FALSE(context->hasChanges());

    auto fresh = ManagedObjectContext::create(context->persistentStoreCoordinator());
    auto stored = fetchAll(*fresh, request("Message", "", {}, {{"index", true}}));
    ASSERT_EQ(stored.size(), kept.size());
    EXPECT_EQ(stored.front()->integerForKey("index"), 5);
    EXPECT_EQ(stored.front()->stringForKey("content"), "changed after the others went");
    EXPECT_EQ(stored.back()->integerForKey("index"), 299);
}

TEST_F(StoreRoundTripTest, AFailedSaveSaysWhyAndKeepsTheChanges) {
    std::string path = storePath();
    auto context = ManagedObjectContext::create(openStore(chatModel(), path));
    ASSERT_TRUE(context->persistentStoreCoordinator());
    context->insertNewObjectForEntityForName("Person")->setValueForKey("kv_id", "carol");
    // Another program breaks the file's tables under the open store.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE \"Person\" RENAME TO \"Gone\"", nullptr, nullptr, nullptr), SQLITE_OK);

    store::StoreError error;
    EXPECT_FALSE(context->save(&error));
    EXPECT_EQ(error.code, store::kStoreErrorSQLite);
    EXPECT_TRUE(context->hasChanges());

    ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE \"Gone\" RENAME TO \"Person\"", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    ASSERT_TRUE(context->save(&error)) << error.message;
    auto fresh = ManagedObjectContext::create(openStore(chatModel(), path));
    EXPECT_EQ(fresh->countForFetchRequest(request("Person", "kv_id == %@", {"carol"})), 1u);
}

TEST_F(StoreRoundTripTest, AFaultOfARecordDeletedElsewhereThrowsThePlatformException) {
    auto coordinator = openStore(chatModel(), storePath());
    ASSERT_TRUE(coordinator);
    auto writer = ManagedObjectContext::create(coordinator);
    auto person = writer->insertNewObjectForEntityForName("Person");
    ASSERT_TRUE(writer->save());

    auto reader = ManagedObjectContext::create(coordinator);
    auto fault = reader->objectWithID(person->objectID());
    writer->deleteObject(person);
    ASSERT_TRUE(writer->save());
    try {
        fault->valueForKey("kv_id");
        FAIL() << "no exception";
    } catch (const base::Exception& exception) {
        EXPECT_EQ(exception.name(), store::kObjectInaccessibleException);
    }
}

TEST_F(StoreRoundTripTest, ABatchOfReadsReadsOneStateOfTheFileAndASaveInsideItIsKept) {
    std::string path = storePath();
    auto coordinator = openStore(chatModel(), path);
    ASSERT_TRUE(coordinator);
    auto context = ManagedObjectContext::create(coordinator);
    auto save = [&](const std::string& sessionId) {
        context->insertNewObjectForEntityForName("Session")->setValueForKey("sessionId", sessionId);
        store::StoreError error;
        return context->save(&error);
    };
    auto sessions = [&] { return fetchAll(*context, request("Session")).size(); };
    ASSERT_TRUE(save("rorivorubob"));
    // Another connection writes while the batch reads: the batch's reads share one read, so
    // they see the file as it was at the first of them, until a save or the batch's end.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    auto writeElsewhere = [&](int pk) {
        const std::string sql = "INSERT INTO Session (Z_PK, sessionId) VALUES (" + std::to_string(pk) + ", 'x')";
        return sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    {
        store::PersistentStoreCoordinator::ReadBatch batch(coordinator);
        EXPECT_EQ(sessions(), 1u);
        ASSERT_TRUE(writeElsewhere(100));
        EXPECT_EQ(sessions(), 1u);
        ASSERT_TRUE(save("rorivorucarol"));  // the save ends the read before its own write
        EXPECT_EQ(sessions(), 3u);
        ASSERT_TRUE(writeElsewhere(101));
        EXPECT_EQ(sessions(), 3u);
    }
    EXPECT_EQ(sessions(), 4u);  // the batch's end let the file go
    sqlite3_close(other);
}

TEST_F(StoreRoundTripTest, StoresThatCannotBeUsedSayWhy) {
    // A file that is not a store is left alone; once removed, a fresh store opens there.
    std::string path = storePath("broken.db");
    std::ofstream(path) << "this is not a database file, just some text long enough to be read";
    store::StoreError error;
    EXPECT_FALSE(openStore(chatModel(), path, &error));
    EXPECT_EQ(error.code, store::kStoreErrorCorrupt);
    std::remove(path.c_str());
    EXPECT_TRUE(openStore(chatModel(), path, &error)) << error.message;

    // A context without a store fails its fetches and saves, and its inserts throw.
    auto orphan = ManagedObjectContext::create();
    EXPECT_FALSE(orphan->executeFetchRequest(request("Person"), &error));
    EXPECT_EQ(error.code, store::kStoreErrorNoStore);
    EXPECT_EQ(orphan->countForFetchRequest(request("Person")), store::kNotFound);
    EXPECT_THROW(orphan->insertNewObjectForEntityForName("Person"), base::Exception);

    // An unknown entity, key or a value of another kind.
    auto context = ManagedObjectContext::create(openStore(chatModel(), storePath()));
    EXPECT_FALSE(context->executeFetchRequest(request("Nobody"), &error));
    EXPECT_EQ(error.code, store::kStoreErrorUnknownEntity);
    auto person = context->insertNewObjectForEntityForName("Person");
    EXPECT_THROW(person->valueForKey("nick"), base::Exception);
    EXPECT_THROW(person->setValueForKey("isFriend", "yes"), base::Exception);
    EXPECT_THROW(context->insertNewObjectForEntityForName("Nobody"), base::Exception);

    // A model whose inverse does not name the relationship back makes no coordinator.
    auto bad = std::make_shared<store::ManagedObjectModel>();
    bad->entity("A").toOne("b", "B", "a");
    bad->entity("B").toOne("a", "A", "c");
    EXPECT_EQ(store::PersistentStoreCoordinator::create(bad), nullptr);
}

}  // namespace
