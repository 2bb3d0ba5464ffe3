// The browsing-history file: sequence numbers, the 100-record cap, de-duplication by object,
// deletion by object and by type, recovery from an unreadable file, and visits written by the
// history's worker queue.
#include "UI/MyCenter/HistoryManager.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/Plist.h"
#include "support/TestEnvironment.h"

namespace {

HistoryModel visit(int type, int64_t id, std::string name = "") {
    HistoryModel record;
    record.type = type;
    record.dataId = id;
    record.name = std::move(name);
    return record;
}

std::vector<std::string> names(const std::vector<HistoryModel>& records) {
    std::vector<std::string> list;
    for (const auto& record : records)
        list.push_back(record.name);
    return list;
}

TEST(HistoryManagerTest, NumbersRecordsNewestFirstAndKeepsTheNewestHundred) {
    test::TestEnvironment env;
    EXPECT_TRUE(HistoryManager::allHistories().empty());
    EXPECT_FALSE(HistoryManager::deleteHistoriesOfType(1));  // no file: nothing written

    EXPECT_EQ(HistoryManager::addHistory(visit(1, 7, "first")), 1);
    auto root = base::Plist::readFile(HistoryManager::historyPath());
    ASSERT_TRUE(root);
    EXPECT_EQ((*root)["seq"], 2);
    EXPECT_EQ((*root)["version"], "1.0");
    // Without extras the record has no "extend"; an empty picture is stored as "".
    const base::Json stored = (*root)["histories"][0];
    EXPECT_FALSE(stored.contains("extend"));
    EXPECT_EQ(stored["image"], "");
    EXPECT_GT(stored["timestamp"].get<int64_t>(), 0);

    for (int i = 2; i <= 101; ++i)
        ASSERT_EQ(HistoryManager::addHistory(visit(1, 1000 + i, std::to_string(i))), i);
    const auto all = HistoryManager::allHistories();
    ASSERT_EQ(all.size(), 100u);
    EXPECT_EQ(all.front().name, "101");
    EXPECT_EQ(all.front().hid, 101);
    EXPECT_EQ(all.back().name, "2");  // the first record is gone

    // Sequence numbers are not reused after deletions.
    ASSERT_TRUE(HistoryManager::deleteHistoriesOfType(1));
    EXPECT_TRUE(HistoryManager::allHistories().empty());
    EXPECT_EQ(HistoryManager::addHistory(visit(2, 5)), 102);
}

TEST(HistoryManagerTest, AnObjectIsItsTypeAndIdTogether) {
    test::TestEnvironment env;
    // The item 42 visited three times, and a shop that happens to have the id 42.
    HistoryModel item = visit(1, 42, "item old");
    item.extend = {{"price", "9.90"}};
    HistoryManager::addHistory(item);
    HistoryManager::addHistory(visit(2, 42, "shop"));
    HistoryManager::addHistory(visit(1, 42, "item mid"));
    HistoryManager::addHistory(visit(1, 42, "item new"));
    HistoryManager::addHistory(visit(3, 9, "theme"));

    EXPECT_EQ(names(HistoryManager::uniqueHistories()), (std::vector<std::string>{"theme", "item new", "shop"}));
    const auto all = HistoryManager::allHistories();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all.back().extend["price"], "9.90");

    ASSERT_TRUE(HistoryManager::deleteHistory(visit(1, 42)));
    EXPECT_EQ(names(HistoryManager::allHistories()), (std::vector<std::string>{"theme", "shop"}));
    ASSERT_TRUE(HistoryManager::deleteHistoriesOfType(2));
    EXPECT_EQ(names(HistoryManager::allHistories()), (std::vector<std::string>{"theme"}));
}

TEST(HistoryManagerTest, AnUnreadableFileIsSetAsideAndTheHistoryGoesOn) {
    test::TestEnvironment env;
    for (const std::string bad : {"not a property list", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"}) {
        SCOPED_TRACE(bad);
        {
            std::ofstream file(HistoryManager::historyPath(), std::ios::trunc);
            ASSERT_TRUE(file << bad);
        }
        EXPECT_TRUE(HistoryManager::allHistories().empty());
        EXPECT_EQ(HistoryManager::addHistory(visit(1, 3, "after")), 1);
        EXPECT_EQ(names(HistoryManager::allHistories()), (std::vector<std::string>{"after"}));
        std::ifstream aside(HistoryManager::historyPath() + ".unreadable");
        std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, bad);
    }
}

// A visit queued for the worker is in every read and change made before the worker ran, in
// order with the visits written at once; the worker's later turn writes nothing twice; and
// clearing forgets what is still queued.
TEST(HistoryManagerTest, QueuedVisitsComeBeforeEveryLaterOperation) {
    test::TestEnvironment env;
    HistoryManager::addHistoryInBackground(visit(1, 7, "queued"));
    EXPECT_FALSE(base::fileExists(HistoryManager::historyPath())) << "left to the worker";
    EXPECT_EQ(names(HistoryManager::allHistories()), (std::vector<std::string>{"queued"}));

    HistoryManager::addHistoryInBackground(visit(2, 8, "second"));
    HistoryManager::addHistoryInBackground(visit(1, 9, "third"));
    EXPECT_EQ(HistoryManager::addHistory(visit(3, 10, "at once")), 4) << "numbered after the queued ones";
    HistoryManager::addHistoryInBackground(visit(1, 7, "again"));
    ASSERT_TRUE(HistoryManager::deleteHistory(visit(1, 7)));  // both visits of item 7, the queued one too
    env.runUntilIdle();
    EXPECT_EQ(names(HistoryManager::allHistories()), (std::vector<std::string>{"at once", "third", "second"}));

    HistoryManager::addHistoryInBackground(visit(1, 11, "forgotten"));
    HistoryManager::clear();
    env.runUntilIdle();
    EXPECT_FALSE(base::fileExists(HistoryManager::historyPath()));
    EXPECT_TRUE(HistoryManager::allHistories().empty());
}

// Visits queued together are written together: in order, numbered one after another, and
// cut to the newest hundred even when more than a hundred wait.
TEST(HistoryManagerTest, AQueuedBurstKeepsOrderNumbersAndTheCap) {
    test::TestEnvironment env;
    ASSERT_EQ(HistoryManager::addHistory(visit(2, 1, "written before")), 1);
    for (int i = 1; i <= 120; ++i)
        HistoryManager::addHistoryInBackground(visit(1, i, std::to_string(i)));
    const auto all = HistoryManager::allHistories();
    ASSERT_EQ(all.size(), HistoryManager::kMaxRecords);
    EXPECT_EQ(all.front().name, "120");
    EXPECT_EQ(all.back().name, "21");
    const auto root = base::Plist::readFile(HistoryManager::historyPath());
    ASSERT_TRUE(root);
    EXPECT_EQ((*root)["seq"], 122);
    EXPECT_EQ(HistoryManager::addHistory(visit(3, 5, "after")), 122);
}

// On real threads the worker writes the visits in the order queued, and the program's end
// (the worker queues run to their end) loses none: the file holds them all without a read
// having written them.
TEST(HistoryManagerTest, QueuedVisitsAreAllWrittenWhenTheWorkersEnd) {
    test::TestEnvironment env(test::TestEnvironment::Time::Real);
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    for (int i = 1; i <= 30; ++i)
        HistoryManager::addHistoryInBackground(visit(1, i, std::to_string(i)));
    ASSERT_TRUE(base::DispatchQueue::endWorkers(30));
    const auto root = base::Plist::readFile(HistoryManager::historyPath());
    base::DispatchQueue::reopenWorkersForTesting();
    ASSERT_TRUE(root);
    ASSERT_EQ((*root)["histories"].size(), 30u);
    EXPECT_EQ((*root)["seq"], 31);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ((*root)["histories"][i]["name"], std::to_string(30 - i));
}

}  // namespace
