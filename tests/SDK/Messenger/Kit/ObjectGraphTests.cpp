// Filling store records from JSON and the entity-name operations, on a real SQLite file.
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "SDK/Messenger/Kit/ManagedObjectJSON.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "base/AppLog.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "store/FetchedResultsController.h"
#include "store/ManagedObjectContext.h"
#include "store/Model.h"
#include "store/PersistentStoreCoordinator.h"
#include "store/Predicate.h"
#include "support/TestEnvironment.h"

namespace {

using store::AttributeType;

std::shared_ptr<store::ManagedObjectModel> messengerModel() {
    auto model = std::make_shared<store::ManagedObjectModel>(1);
    model->entity("PZPerson")
        .attribute("kv_id", AttributeType::String)
        .attribute("kvnick", AttributeType::String)
        .attribute("comments", AttributeType::String)
        .attribute("pz_friend", AttributeType::Boolean)
        .attribute("profileLatestUpdate", AttributeType::Double)
        .attribute("age", AttributeType::Integer32);
    return model;
}

class ObjectGraphTest : public testing::Test {
protected:
    void SetUp() override {
        path = base::appendPath(base::Sandbox::caches(), "messenger.db");
        open();
        ASSERT_NE(context, nullptr);
    }
    void open() {
        auto coordinator = store::PersistentStoreCoordinator::create(messengerModel());
        ASSERT_NE(coordinator, nullptr);
        ASSERT_TRUE(coordinator->addPersistentStore(store::kSQLiteStoreType, path));
        context = store::ManagedObjectContext::create(coordinator);
    }
    test::TestEnvironment env;
    std::string path;
    std::shared_ptr<store::ManagedObjectContext> context;
};

TEST_F(ObjectGraphTest, FillingFromJsonStoresWhatFitsAndReadsBackFromTheFile) {
    auto person = messenger::createObjectInEntityWithName(*context, "PZPerson", true);
    ASSERT_NE(person, nullptr);
    person->setValueForKey("comments", "Mum");
    messenger::setValuesForKeysWithJSONDictionary(*person, base::Json::object());  // changes nothing
    messenger::setValuesForKeysWithJSONDictionary(
        *person, base::Json{{"kv_id", "rorivorualice"},
                            {"kvnick", "Alice"},
                            {"comments", nullptr},       // null: kept
                            {"nick", "ignored"},         // no such attribute
                            {"age", "31"},               // a text for a number: skipped
                            {"profileLatestUpdate", 1700000000.5},
                            {"pz_friend", true}});
    EXPECT_EQ(person->stringForKey("comments"), "Mum");
    EXPECT_EQ(person->stringForKey("kvnick"), "Alice");
    EXPECT_TRUE(person->valueForKey("age").isNull());

    // With an allow-list, a reply reaches only the attributes named.
    const std::set<std::string> profileFields = {"kvnick"};
    messenger::setValuesForKeysWithJSONDictionary(
        *person, base::Json{{"kvnick", "Alice B"}, {"comments", "Not mum"}, {"pz_friend", false}}, &profileFields);
    EXPECT_EQ(person->stringForKey("kvnick"), "Alice B");
    EXPECT_EQ(person->stringForKey("comments"), "Mum");
    ASSERT_TRUE(context->save());

    context.reset();
    open();
    const auto found = messenger::objectsInEntityWithName(
        *context, "PZPerson", store::Predicate::predicateWithFormat("kv_id == %@", {"rorivorualice"}));
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1u);
    const auto& stored = found->front();
    EXPECT_EQ(stored->stringForKey("kvnick"), "Alice B");
    EXPECT_EQ(stored->stringForKey("comments"), "Mum");
    EXPECT_TRUE(stored->boolForKey("pz_friend"));
    EXPECT_DOUBLE_EQ(stored->doubleForKey("profileLatestUpdate"), 1700000000.5);
}

TEST_F(ObjectGraphTest, EntityNameOperations) {
    for (const char* id : {"rorivorua", "rorivorub", "rorivoruc"}) {
        auto person = messenger::createObjectInEntityWithName(*context, "PZPerson", true);
        ASSERT_NE(person, nullptr);
        person->setValueForKey("kv_id", id);
    }
    ASSERT_TRUE(context->save());
    EXPECT_EQ(messenger::numberOfObjectsInEntityWithName(*context, "PZPerson"), 3u);
    const auto sorted = messenger::objectsInEntityWithName(*context, "PZPerson", nullptr, {{"kv_id", false}});
    ASSERT_TRUE(sorted.has_value());
    ASSERT_EQ(sorted->size(), 3u);
    EXPECT_EQ(sorted->front()->stringForKey("kv_id"), "rorivoruc");

    messenger::deleteObjecsInEntityWithName(*context, "PZPerson",
                                            store::Predicate::predicateWithFormat("kv_id == %@", {"rorivorua"}));
    EXPECT_EQ(messenger::numberOfObjectsInEntityWithName(*context, "PZPerson"), 2u);
    messenger::deleteObjecsInEntityWithName(*context, "PZPerson");  // no predicate: all
    EXPECT_EQ(messenger::numberOfObjectsInEntityWithName(*context, "PZPerson"), 0u);
    ASSERT_TRUE(context->save());

    // Unknown entities, empty names and a context without a store never throw.
    EXPECT_EQ(messenger::numberOfObjectsInEntityWithName(*context, "Group"), store::kNotFound);
    EXPECT_EQ(messenger::createObjectInEntityWithName(*context, "Group", true), nullptr);
    EXPECT_FALSE(messenger::objectsInEntityWithName(*context, "Group").has_value());
    EXPECT_FALSE(messenger::objectsInEntityWithName(*context, "").has_value());
    messenger::deleteObjecsInEntityWithName(*context, "Group");
    auto bare = store::ManagedObjectContext::create();
    EXPECT_EQ(messenger::numberOfObjectsInEntityWithName(*bare, "PZPerson"), store::kNotFound);
    EXPECT_EQ(messenger::createObjectInEntityWithName(*bare, "PZPerson", true), nullptr);
}

TEST_F(ObjectGraphTest, AnObjectCreatedWithoutInsertingIsSavedOnlyOnceInserted) {
    EXPECT_EQ(messenger::createObjectInEntityWithName(*context, "Group", false), nullptr);
    auto person = messenger::createObjectInEntityWithName(*context, "PZPerson", false);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->managedObjectContext(), nullptr);
    messenger::setValuesForKeysWithJSONDictionary(*person, base::Json{{"kv_id", "rorivorualice"}, {"kvnick", "Alice"}});
    EXPECT_EQ(person->stringForKey("kvnick"), "Alice");
    ASSERT_TRUE(context->save());
    EXPECT_EQ(messenger::numberOfObjectsInEntityWithName(*context, "PZPerson"), 0u);

    // Inserted later, it is saved with the values it was given before.
    messenger::insertObjectEx(*context, person);
    EXPECT_EQ(person->managedObjectContext(), context);
    EXPECT_TRUE(person->isInserted());
    messenger::insertObjectEx(*context, person);  // already in: nothing more
    ASSERT_TRUE(context->save());
    context.reset();
    open();
    const auto found = messenger::objectsInEntityWithName(*context, "PZPerson");
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front()->stringForKey("kvnick"), "Alice");

    // The store's refusals end in the guard: an object of another context, a context without
    // a store. Neither object changes context.
    base::AppLogCapture log;
    auto other = store::ManagedObjectContext::create(context->persistentStoreCoordinator());
    messenger::insertObjectEx(*other, found->front());
    EXPECT_EQ(found->front()->managedObjectContext(), context);
    auto bare = store::ManagedObjectContext::create();
    auto loose = messenger::createObjectInEntityWithName(*context, "PZPerson", false);
    ASSERT_NE(loose, nullptr);
    messenger::insertObjectEx(*bare, loose);
    EXPECT_EQ(loose->managedObjectContext(), nullptr);
    int logged = 0;
    for (const auto& line : log.lines()) logged += line.find("insertObject exception:") != std::string::npos;
    EXPECT_EQ(logged, 2);
    ASSERT_TRUE(other->save());
    EXPECT_EQ(messenger::numberOfObjectsInEntityWithName(*context, "PZPerson"), 1u);
}

TEST_F(ObjectGraphTest, FetchRequestBuilderAndGuardedFetches) {
    // No sort descriptor: an empty sort; 0 leaves offset, batch size and limit unset, 1 sets them.
    auto request = messenger::fetchRequestWithEntityName(*context, "PZPerson", nullptr, std::optional<store::SortDescriptor>());
    ASSERT_TRUE(request.has_value());
    EXPECT_TRUE(request->sortDescriptors.empty());
    EXPECT_EQ(request->fetchOffset, 0u);
    EXPECT_EQ(request->fetchLimit, 0u);
    request = messenger::fetchRequestWithEntityName(*context, "PZPerson", nullptr, store::SortDescriptor{"kv_id", true}, 1, 1, 1);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->sortDescriptors.size(), 1u);
    EXPECT_EQ(request->fetchOffset, 1u);
    EXPECT_EQ(request->fetchBatchSize, 1u);
    EXPECT_EQ(request->fetchLimit, 1u);
    EXPECT_FALSE(messenger::fetchRequestWithEntityName(*context, "").has_value());

    for (const char* id : {"rorivorua", "rorivorub", "rorivoruc"}) {
        auto person = messenger::insertNewObjectForEntityForNameEx("PZPerson", *context);
        ASSERT_NE(person, nullptr);
        person->setValueForKey("kv_id", id);
    }
    ASSERT_TRUE(messenger::saveEx(*context));
    EXPECT_EQ(messenger::getCountWithEntityName(*context, "PZPerson"), 3u);
    EXPECT_EQ(messenger::getCountWithEntityName(*context, ""), store::kNotFound);
    const auto window = messenger::getObjectsWithEntityName(*context, "PZPerson", nullptr,
                                                           store::SortDescriptor{"kv_id", true}, 1, 0, 1);
    ASSERT_TRUE(window.has_value());
    ASSERT_EQ(window->size(), 1u);
    EXPECT_EQ(window->front()->stringForKey("kv_id"), "rorivorub");
    EXPECT_FALSE(messenger::getObjectsWithEntityName(*context, "Group").has_value());
    EXPECT_FALSE(messenger::getObjectsWithEntityName(*context, "").has_value());

    // The store's exceptions end in the guard: an unknown entity, a context without a store.
    base::AppLogCapture log;
    EXPECT_EQ(messenger::insertNewObjectForEntityForNameEx("Group", *context), nullptr);
    auto bare = store::ManagedObjectContext::create();
    EXPECT_EQ(messenger::insertNewObjectForEntityForNameEx("PZPerson", *bare), nullptr);
    EXPECT_EQ(messenger::getCountWithEntityName(*bare, "PZPerson"), store::kNotFound);
    bool logged = false;
    for (const auto& line : log.lines())
        logged = logged || line.find("insertNewObjectForEntityForName exception:") != std::string::npos;
    EXPECT_TRUE(logged);

    // A controller after its first fetch; the named cache is deleted before it is made.
    auto controller = messenger::fetchedResultsControllerWithFetcheRequet(
        context, messenger::fetchRequestWithEntityName(*context, "PZPerson", nullptr, store::SortDescriptor{"kv_id", true}),
        "", "persons");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->fetchedObjects().size(), 3u);
    EXPECT_EQ(messenger::fetchedResultsControllerWithFetcheRequet(context, std::nullopt), nullptr);
}

}  // namespace
