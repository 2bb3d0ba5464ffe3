#include <gtest/gtest.h>

#include "Platform/store/StoreFixture.h"
#include "support/TestEnvironment.h"
#include "store/FetchedResultsController.h"

using namespace storetest;
using store::FetchedResultsChangeType;
using store::FetchedResultsController;
using store::ManagedObjectContext;

namespace {

// Writes each callback as a line: "will", "section insert 1 b", "insert - [0, 2] x", ...
class Recorder : public store::FetchedResultsControllerDelegate {
public:
    std::vector<std::string> lines;

    static std::string name(FetchedResultsChangeType type) {
        switch (type) {
        case FetchedResultsChangeType::Insert: return "insert";
        case FetchedResultsChangeType::Delete: return "delete";
        case FetchedResultsChangeType::Move: return "move";
        case FetchedResultsChangeType::Update: return "update";
        }
        return "?";
    }
    static std::string path(const std::optional<ui::IndexPath>& indexPath) {
        return indexPath ? indexPath->describe() : "-";
    }
    void controllerWillChangeContent(FetchedResultsController&) override { lines.push_back("will"); }
    void controllerDidChangeSection(FetchedResultsController&,
                                    const store::FetchedResultsSectionInfo& section, size_t index,
                                    FetchedResultsChangeType type) override {
        lines.push_back("section " + name(type) + " " + std::to_string(index) + " " + section.name);
    }
    void controllerDidChangeObject(FetchedResultsController&,
                                   const std::shared_ptr<store::ManagedObject>& object,
                                   std::optional<ui::IndexPath> from, FetchedResultsChangeType type,
                                   std::optional<ui::IndexPath> to) override {
        lines.push_back(name(type) + " " + path(from) + " " + path(to) + " " +
                        object->stringForKey("content"));
    }
    void controllerDidChangeContent(FetchedResultsController&) override { lines.push_back("did"); }
};

class FetchedResultsControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        coordinator = openStore(chatModel(), storePath());
        ASSERT_TRUE(coordinator);
        main = ManagedObjectContext::create(coordinator);
        other = ManagedObjectContext::create(coordinator);
        // The main context merges the other's saves, as the store stack does.
        base::NotificationCenter::defaultCenter().addObserver(
            main, store::kManagedObjectContextDidSaveNotification, other.get(),
            [target = std::weak_ptr<ManagedObjectContext>(main)](const base::Notification& notification) {
                if (auto context = target.lock())
                    context->mergeChangesFromContextDidSaveNotification(notification);
            });
    }

    std::shared_ptr<store::ManagedObject> message(store::ManagedObjectContext& context,
                                                  const std::string& content, int index,
                                                  const std::string& section = "a") {
        auto m = context.insertNewObjectForEntityForName("Message");
        m->setValueForKey("content", content);
        m->setValueForKey("index", index);
        m->setValueForKey("type", section == "a" ? 1 : 2);
        return m;
    }

    test::TestEnvironment env;
    std::shared_ptr<store::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<ManagedObjectContext> main, other;
};

TEST_F(FetchedResultsControllerTest, AnotherContextsSaveArrivesAsInsertsUpdatesMovesAndDeletes) {
    for (int i = 1; i <= 4; ++i)
        message(*other, "m" + std::to_string(i), i * 10);
    ASSERT_TRUE(other->save());
    auto controller = FetchedResultsController::create(
        request("Message", "type <= %d", {8}, {{"index", true}}), main, "", "PZChatMsgCache");
    FetchedResultsController::deleteCacheWithName("PZChatMsgCache");
    auto recorder = std::make_shared<Recorder>();
    controller->delegate = recorder;
    ASSERT_TRUE(controller->performFetch());
    ASSERT_EQ(controller->sections().size(), 1u);
    ASSERT_EQ(controller->sections()[0].numberOfObjects(), 4u);

    auto byContent = [&](const std::string& content) {
        auto found = fetchAll(*other, request("Message", "content == %@", {content}));
        return found.at(0);
    };
    message(*other, "m0", 5);                          // new first row
    byContent("m2")->setValueForKey("type", 7);        // changed in place
    byContent("m1")->setValueForKey("index", 45);      // moves to the end
    other->deleteObject(byContent("m3"));
    byContent("m4")->setValueForKey("type", 9);        // leaves the query
    ASSERT_TRUE(other->save());

    EXPECT_EQ(recorder->lines, (std::vector<std::string>{
                                   "will",
                                   "delete [0, 2] - m3",
                                   "delete [0, 3] - m4",
                                   "insert - [0, 0] m0",
                                   "move [0, 0] [0, 2] m1",
                                   "update [0, 1] [0, 1] m2",
                                   "did",
                               }));
    std::vector<std::string> rows;
    for (const auto& object : controller->fetchedObjects())
        rows.push_back(object->stringForKey("content"));
    EXPECT_EQ(rows, (std::vector<std::string>{"m0", "m2", "m1"}));
    EXPECT_EQ(controller->objectAtIndexPath({0, 2})->stringForKey("content"), "m1");
    EXPECT_EQ(controller->indexPathForObject(controller->fetchedObjects()[1]), (ui::IndexPath{0, 1}));

    // A save that changes nothing it shows is not told; a swapped delegate hears the next one.
    auto next = std::make_shared<Recorder>();
    recorder->lines.clear();
    other->insertNewObjectForEntityForName("Person");
    ASSERT_TRUE(other->save());
    EXPECT_TRUE(recorder->lines.empty());
    controller->delegate = next;
    message(*other, "m9", 90);
    ASSERT_TRUE(other->save());
    EXPECT_TRUE(recorder->lines.empty());
    EXPECT_EQ(next->lines, (std::vector<std::string>{"will", "insert - [0, 3] m9", "did"}));
}

TEST_F(FetchedResultsControllerTest, SectionsComeAndGoWithTheirObjects) {
    message(*other, "a1", 1, "a");
    ASSERT_TRUE(other->save());
    auto controller = FetchedResultsController::create(
        request("Message", "", {}, {{"type", true}, {"index", true}}), main, "type");
    auto recorder = std::make_shared<Recorder>();
    controller->delegate = recorder;
    ASSERT_TRUE(controller->performFetch());
    ASSERT_EQ(controller->sections().size(), 1u);

    auto b1 = message(*other, "b1", 2, "b");
    ASSERT_TRUE(other->save());
    ASSERT_EQ(controller->sections().size(), 2u);
    EXPECT_EQ(controller->sections()[1].name, "2");
    EXPECT_EQ(recorder->lines, (std::vector<std::string>{"will", "section insert 1 2",
                                                         "insert - [1, 0] b1", "did"}));
    recorder->lines.clear();
    other->deleteObject(b1);
    ASSERT_TRUE(other->save());
    EXPECT_EQ(recorder->lines, (std::vector<std::string>{"will", "section delete 1 2",
                                                         "delete [1, 0] - b1", "did"}));
}

TEST_F(FetchedResultsControllerTest, AControllerOutlivesAResetOfTheStackThatMadeIt) {
    message(*other, "kept", 1);
    ASSERT_TRUE(other->save());
    auto controller =
        FetchedResultsController::create(request("Message", "", {}, {{"index", true}}), main);
    auto recorder = std::make_shared<Recorder>();
    controller->delegate = recorder;
    ASSERT_TRUE(controller->performFetch());

    // The stack lets go of its coordinator and contexts, and opens the file anew; a save
    // notification of the old stack still on its way is merged after the reset.
    base::NotificationCenter::defaultCenter().removeObserver(main.get());
    auto staleSave = std::make_shared<base::Notification>();
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        store::kManagedObjectContextDidSaveNotification, other.get(),
        [staleSave](const base::Notification& n) { *staleSave = n; });
    message(*other, "late", 2);
    ASSERT_TRUE(other->save());
    base::NotificationCenter::defaultCenter().removeObserver(token);
    std::weak_ptr<ManagedObjectContext> oldMain = main;
    main.reset();
    other.reset();
    coordinator.reset();
    ASSERT_FALSE(oldMain.expired());  // the controller keeps its context

    auto fresh = ManagedObjectContext::create(openStore(chatModel(), storePath()));
    ASSERT_TRUE(fresh->persistentStoreCoordinator());
    message(*fresh, "after", 3);
    ASSERT_TRUE(fresh->save());
    EXPECT_TRUE(recorder->lines.empty());
    ASSERT_EQ(controller->fetchedObjects().size(), 1u);
    EXPECT_EQ(controller->fetchedObjects()[0]->stringForKey("content"), "kept");

    controller->managedObjectContext()->mergeChangesFromContextDidSaveNotification(*staleSave);
    EXPECT_EQ(recorder->lines, (std::vector<std::string>{"will", "insert - [0, 1] late",
                                                         "insert - [0, 2] after", "did"}));
    EXPECT_TRUE(controller->performFetch());
    EXPECT_EQ(controller->fetchedObjects().size(), 3u);
}

}  // namespace
