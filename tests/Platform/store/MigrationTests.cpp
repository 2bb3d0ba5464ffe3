#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "Platform/store/StoreFixture.h"
#include "support/TestEnvironment.h"

using namespace storetest;
using store::AttributeType;
using store::ManagedObjectContext;

namespace {

// Version 2 adds an attribute, a to-one relationship and an entity with a to-many one.
std::shared_ptr<store::ManagedObjectModel> chatModelV2() {
    auto model = chatModel(2);
    model->entity("Message").attribute("reserve", AttributeType::String);
    model->entity("Session").attribute("flag", AttributeType::Integer16).toOne("owner", "Plugin", "sessions");
    model->entity("Plugin").attribute("pid", AttributeType::Integer64).toMany("sessions", "Session", "owner");
    return model;
}

class MigrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto context = ManagedObjectContext::create(openStore(chatModel(), path));
        ASSERT_TRUE(context->persistentStoreCoordinator());
        auto session = context->insertNewObjectForEntityForName("Session");
        session->setValueForKey("sessionId", "s1");
        auto message = context->insertNewObjectForEntityForName("Message");
        message->setValueForKey("content", "kept");
        message->setObjectForKey("session", session);
        ASSERT_TRUE(context->save());
    }

    test::TestEnvironment env;
    std::string path = storePath();
};

TEST_F(MigrationTest, AVersionOneStoreOpensUnderVersionTwoWithItsRows) {
    store::StoreError error;
    auto coordinator = openStore(chatModelV2(), path, &error);
    ASSERT_TRUE(coordinator) << error.message;
    auto context = ManagedObjectContext::create(coordinator);
    auto messages = fetchAll(*context, request("Message", "session.sessionId == %@", {"s1"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->stringForKey("content"), "kept");
    EXPECT_TRUE(messages[0]->valueForKey("reserve").isNull());

    // The new parts are written and read like the old ones, and new ids follow the old.
    auto session = messages[0]->objectForKey("session");
    auto plugin = context->insertNewObjectForEntityForName("Plugin");
    plugin->setValueForKey("pid", 7);
    session->setObjectForKey("owner", plugin);
    session->setValueForKey("flag", 1);
    messages[0]->setValueForKey("reserve", "2");
    auto second = context->insertNewObjectForEntityForName("Message");
    EXPECT_GT(second->objectID().pk, messages[0]->objectID().pk);
    ASSERT_TRUE(context->save(&error)) << error.message;

    auto again = ManagedObjectContext::create(openStore(chatModelV2(), path));
    auto owned = fetchAll(*again, request("Session", "owner.pid == %d AND flag == 1", {7}));
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0]->objectForKey("owner")->countForKey("sessions"), 1u);
    EXPECT_EQ(again->countForFetchRequest(request("Message", "reserve == %@", {"2"})), 1u);
}

TEST_F(MigrationTest, AStoreIsNotMigratedUnaskedNorBeyondAnAdditiveChange) {
    store::StoreError error;
    EXPECT_FALSE(openStore(chatModelV2(), path, &error, /*migrate=*/false));
    EXPECT_EQ(error.code, store::kStoreErrorVersionMismatch);

    // Same name, another kind: a text becomes a number.
    auto model = std::make_shared<store::ManagedObjectModel>(3);
    model->entity("Session").attribute("sessionId", AttributeType::Integer64);
    EXPECT_FALSE(openStore(model, path, &error));
    EXPECT_EQ(error.code, store::kStoreErrorCannotMigrate);

    // Neither attempt changed the file: version 1 still opens it as it was.
    auto context = ManagedObjectContext::create(openStore(chatModel(), path, &error, false));
    ASSERT_TRUE(context->persistentStoreCoordinator()) << error.message;
    EXPECT_EQ(context->countForFetchRequest(request("Message", "content == %@", {"kept"})), 1u);
}

}  // namespace

namespace {

// The query plan of a statement on the store's file, as SQLite explains it.
std::string queryPlan(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string plan;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                plan += reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)) + std::string("\n");
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return plan;
}

}  // namespace

TEST_F(MigrationTest, DeclaredIndexesServeLookUpsAndReachFilesWrittenWithoutThem) {
    const std::string lookUp = "SELECT Z_PK FROM Message WHERE messageId = 1 AND content = 'x'";
    EXPECT_EQ(queryPlan(path, lookUp).find("INDEX Z_Message_I_messageId_content"), std::string::npos) << queryPlan(path, lookUp);

    // The same model version with an index: the file written without it gains it on open.
    auto indexed = chatModel();
    indexed->entity("Message").index({"messageId", "content"});
    ASSERT_FALSE(indexed->validate());
    auto coordinator = openStore(indexed, path);
    ASSERT_TRUE(coordinator);
    coordinator.reset();
    EXPECT_NE(queryPlan(path, lookUp).find("INDEX Z_Message_I_messageId_content"), std::string::npos) << queryPlan(path, lookUp);
    auto context = ManagedObjectContext::create(openStore(indexed, path));
    ASSERT_TRUE(context->persistentStoreCoordinator());
    EXPECT_EQ(fetchAll(*context, request("Message", "messageId == nil")).size(), 1u);

    // An index over a to-many relationship or an unknown name is refused.
    auto wrong = chatModel();
    wrong->entity("Session").index({"messages"});
    EXPECT_TRUE(wrong->validate());
    auto unknown = chatModel();
    unknown->entity("Session").index({"nothing"});
    EXPECT_TRUE(unknown->validate());
}
