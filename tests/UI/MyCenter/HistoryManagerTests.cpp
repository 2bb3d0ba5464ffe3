// The browsing-history file: sequence numbers, the 100-record cap, de-duplication by object,
// deletion by object and by type, recovery from an unreadable file, and queued visits: seen at
// once, written together on a timer, at once when the app leaves, to their own folder's file.
#include "UI/MyCenter/HistoryManager.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/TestingReset.h"
#include "base/Application.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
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

// The names in a history file as another process would read them, newest first; empty
// without a readable file.
std::vector<std::string> namesOnDisk(const std::string& path = HistoryManager::historyPath()) {
    std::vector<std::string> list;
    const auto root = base::Plist::readFile(path);
    if (root && root->contains("histories"))
        for (const auto& entry : (*root)["histories"])
            list.push_back(entry.value("name", ""));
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
        HistoryManager::clear();  // a fresh install that finds the bad file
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


// A queued visit is in every read and change made before it was written, in order with the
// visits added at once; a read writes nothing; and clearing forgets what is still queued, its
// timed write included.
TEST(HistoryManagerTest, QueuedVisitsComeBeforeEveryLaterOperation) {
    test::TestEnvironment env;
    HistoryManager::addHistoryInBackground(visit(1, 7, "queued"));
    EXPECT_EQ(names(HistoryManager::allHistories()), (std::vector<std::string>{"queued"}));
    EXPECT_FALSE(base::fileExists(HistoryManager::historyPath())) << "left to the timed write";

    HistoryManager::addHistoryInBackground(visit(2, 8, "second"));
    HistoryManager::addHistoryInBackground(visit(1, 9, "third"));
    EXPECT_EQ(HistoryManager::addHistory(visit(3, 10, "at once")), 4) << "numbered after the queued ones";
    EXPECT_EQ(namesOnDisk(), (std::vector<std::string>{"at once", "third", "second", "queued"}));
    HistoryManager::addHistoryInBackground(visit(1, 7, "again"));
    ASSERT_TRUE(HistoryManager::deleteHistory(visit(1, 7)));  // both visits of item 7, the queued one too
    env.fastForwardBy(HistoryManager::kWriteDelay);
    EXPECT_EQ(names(HistoryManager::allHistories()), (std::vector<std::string>{"at once", "third", "second"}));
    EXPECT_EQ(namesOnDisk(), (std::vector<std::string>{"at once", "third", "second"}));

    HistoryManager::addHistoryInBackground(visit(1, 11, "forgotten"));
    HistoryManager::clear();
    env.fastForwardBy(2 * HistoryManager::kWriteDelay);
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
    env.fastForwardBy(HistoryManager::kWriteDelay);
    const auto root = base::Plist::readFile(HistoryManager::historyPath());
    ASSERT_TRUE(root);
    EXPECT_EQ((*root)["seq"], 122);
    const auto onDisk = namesOnDisk();
    ASSERT_EQ(onDisk.size(), HistoryManager::kMaxRecords);
    EXPECT_EQ(onDisk.front(), "120");
    EXPECT_EQ(onDisk.back(), "21");
    EXPECT_EQ(names(HistoryManager::allHistories()), onDisk);
    EXPECT_EQ(HistoryManager::addHistory(visit(3, 5, "after")), 122);
}

// A screen opened every quarter second for 25 seconds: the file is rewritten at most once
// each write delay, not once a visit, and at every moment it holds every visit made a write
// delay ago or earlier, so a kill then loses none of them.
TEST(HistoryManagerTest, VisitsAreWrittenTogetherAndNoneLaterThanTheWriteDelay) {
    test::TestEnvironment env;
    constexpr int kVisits = 100;
    constexpr double kStep = 0.25;
    int writes = 0;
    std::vector<std::string> lastSeen;
    for (int i = 0; i < kVisits; ++i) {
        HistoryManager::addHistoryInBackground(visit(1, i, std::to_string(i)));
        env.fastForwardBy(kStep);
        const auto onDisk = namesOnDisk();
        if (onDisk != lastSeen) {
            ++writes;
            lastSeen = onDisk;
        }
        // Visit j was made at j * kStep; it is now (i + 1) * kStep.
        const double writtenBy = (i + 1) * kStep - HistoryManager::kWriteDelay;
        const size_t due = writtenBy < 0 ? 0 : static_cast<size_t>(std::floor(writtenBy / kStep)) + 1;
        ASSERT_GE(onDisk.size(), due) << "after visit " << i;
    }
    env.fastForwardBy(HistoryManager::kWriteDelay);
    const auto onDisk = namesOnDisk();
    if (onDisk != lastSeen) ++writes;
    ASSERT_EQ(onDisk.size(), static_cast<size_t>(kVisits));
    EXPECT_EQ(onDisk.front(), "99");
    EXPECT_EQ(onDisk.back(), "0");
    const double elapsed = kVisits * kStep + HistoryManager::kWriteDelay;
    EXPECT_LE(writes, static_cast<int>(std::ceil(elapsed / HistoryManager::kWriteDelay)));
}

// Going to the background and quitting write at once, without waiting for the timed write.
// Quitting also lets the records go: a new life of the app reads the file anew.
TEST(HistoryManagerTest, LeavingTheForegroundOrQuittingWritesAtOnce) {
    test::TestEnvironment env;
    auto app = base::Application::shared();
    ASSERT_TRUE(app->launch());
    HistoryManager::addHistoryInBackground(visit(1, 1, "before background"));
    ASSERT_FALSE(base::fileExists(HistoryManager::historyPath()));
    app->enterBackground();
    EXPECT_EQ(namesOnDisk(), (std::vector<std::string>{"before background"}));

    app->becomeActive();
    HistoryManager::addHistoryInBackground(visit(1, 2, "before quitting"));
    app->terminate();
    EXPECT_EQ(namesOnDisk(), (std::vector<std::string>{"before quitting", "before background"}));

    ASSERT_TRUE(base::Plist::writeFile(HistoryManager::historyPath(),
                                       {{"histories", base::Json::array({visit(2, 5, "next life").toDictionary()})},
                                        {"version", "1.0"},
                                        {"seq", 3}}));
    ASSERT_TRUE(app->launch());
    EXPECT_EQ(names(HistoryManager::allHistories()), (std::vector<std::string>{"next life"}));
}

// Each visit goes to the Library folder of the moment it was queued, and the records of two
// folders never mix: leaving a folder writes what its file lacks, each file numbers its own.
TEST(HistoryManagerTest, EachLibraryFolderKeepsItsOwnVisits) {
    test::TestEnvironment env;
    const std::string firstRoot = base::Sandbox::root();
    const std::string firstFile = HistoryManager::historyPath();
    HistoryManager::addHistoryInBackground(visit(1, 1, "first a"));
    ASSERT_EQ(HistoryManager::allHistories().size(), 1u);  // the first folder's records are held
    HistoryManager::addHistoryInBackground(visit(1, 2, "first b"));

    base::Sandbox::setRoot(firstRoot + "/other");
    resetZDProjectConfigurationForTesting();  // the Library folder is looked up anew
    const std::string secondFile = HistoryManager::historyPath();
    ASSERT_NE(secondFile, firstFile);
    HistoryManager::addHistoryInBackground(visit(2, 3, "second"));
    EXPECT_EQ(names(HistoryManager::allHistories()), (std::vector<std::string>{"second"}));
    EXPECT_EQ(namesOnDisk(firstFile), (std::vector<std::string>{"first b", "first a"}));
    env.fastForwardBy(HistoryManager::kWriteDelay);
    EXPECT_EQ(namesOnDisk(secondFile), (std::vector<std::string>{"second"}));

    base::Sandbox::setRoot(firstRoot);
    resetZDProjectConfigurationForTesting();
    EXPECT_EQ(names(HistoryManager::allHistories()), (std::vector<std::string>{"first b", "first a"}));
    EXPECT_EQ(HistoryManager::addHistory(visit(1, 4, "first c")), 3);
    EXPECT_EQ(namesOnDisk(secondFile), (std::vector<std::string>{"second"}));
}

// Visits of a folder whose file cannot be written when another folder's history is taken up
// are kept, and written once the file can be (they were let go with the book).
TEST(HistoryManagerTest, VisitsAFailedWriteLeftAreWrittenLater) {
    test::TestEnvironment env;
    const std::string firstRoot = base::Sandbox::root();
    const std::string firstFile = HistoryManager::historyPath();
    HistoryManager::addHistoryInBackground(visit(1, 1, "first a"));
    ASSERT_EQ(HistoryManager::allHistories().size(), 1u);
    ASSERT_TRUE(base::createDirectories(firstFile));  // a folder in the file's place: no write lands

    base::Sandbox::setRoot(firstRoot + "/other");
    resetZDProjectConfigurationForTesting();
    const std::string secondFile = HistoryManager::historyPath();
    HistoryManager::addHistoryInBackground(visit(2, 2, "second"));
    EXPECT_EQ(names(HistoryManager::allHistories()), (std::vector<std::string>{"second"}));
    env.fastForwardBy(HistoryManager::kWriteDelay);
    EXPECT_EQ(namesOnDisk(secondFile), (std::vector<std::string>{"second"}));

    ASSERT_TRUE(base::removeItem(firstFile));
    HistoryManager::addHistoryInBackground(visit(2, 3, "second b"));
    env.fastForwardBy(HistoryManager::kWriteDelay);
    EXPECT_EQ(namesOnDisk(firstFile), (std::vector<std::string>{"first a"}));

    base::Sandbox::setRoot(firstRoot);
    resetZDProjectConfigurationForTesting();
    EXPECT_EQ(names(HistoryManager::allHistories()), (std::vector<std::string>{"first a"}));
}

// On real threads the timed write runs on the history's worker while the main thread reads
// the records, and quitting writes the visits that came after it at once: the workers then
// end with nothing lost.
TEST(HistoryManagerTest, OnRealThreadsNothingIsLostAtQuit) {
    test::TestEnvironment env;  // the worker's timer runs on the virtual clock
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    auto app = base::Application::shared();
    ASSERT_TRUE(app->launch());
    for (int i = 1; i <= 30; ++i)
        HistoryManager::addHistoryInBackground(visit(1, i, std::to_string(i)));
    env.advanceClock(HistoryManager::kWriteDelay);
    ASSERT_TRUE(env.runUntil([] { return HistoryManager::allHistories().size() == 30 && namesOnDisk().size() == 30; }));
    for (int i = 31; i <= 40; ++i)
        HistoryManager::addHistoryInBackground(visit(1, i, std::to_string(i)));
    app->terminate();
    const bool ended = base::DispatchQueue::endWorkers(30);
    base::DispatchQueue::reopenWorkersForTesting();
    ASSERT_TRUE(ended);
    const auto root = base::Plist::readFile(HistoryManager::historyPath());
    ASSERT_TRUE(root);
    ASSERT_EQ((*root)["histories"].size(), 40u);
    EXPECT_EQ((*root)["seq"], 41);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ((*root)["histories"][i]["name"], std::to_string(40 - i));
}

}  // namespace
