#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Analytics/UTPersistentFile.h"
#include "SDK/Analytics/UTRecordManager.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTVariables.h"
#include "support/TestEnvironment.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {

std::string levelOf(const std::string& key) { return key.substr(4, 1); }

struct RecordManagerTest : ::testing::Test {
    test::TestEnvironment env;
    std::shared_ptr<UTRecordManager> store = std::make_shared<UTRecordManager>();

    // Saves a package one second after the previous one, so keys sort by age.
    std::string save(int level, size_t size, bool delay = false) {
        env.advanceClock(1);
        auto key = store->saveRecordPackage(level, base::Data(size, static_cast<uint8_t>(level)), delay);
        EXPECT_TRUE(key);
        return key.value_or("");
    }
};

TEST_F(RecordManagerTest, KeysCarryTheClampedLevel) {
    EXPECT_FALSE(store->nextPackedPackage(4000));  // an empty store has no batch
    struct Case {
        int level;
        const char* token;
    } cases[] = {{12, "Res_9_"}, {-3, "Res_0_"}, {5, "Res_5_"}};
    for (const auto& c : cases)
        EXPECT_TRUE(UTRecordManager::generateAFileKey(c.level).starts_with(c.token)) << c.level;
    EXPECT_TRUE(save(5, 10, true).ends_with("_delay"));
    EXPECT_FALSE(store->saveRecordPackage(5, {}, false));
    EXPECT_TRUE(UTRecordManager::isPackageLevelEqual("Res_9_1_2", "_9_"));
    EXPECT_FALSE(UTRecordManager::isPackageLevelEqual("", "_9_"));
}

TEST_F(RecordManagerTest, BatchesGoHighestAndNewestFirst) {
    std::string old9 = save(9, 100), new9 = save(9, 100), old5 = save(5, 100), new5 = save(5, 100);
    std::vector<std::vector<std::string>> batches;
    while (auto batch = store->nextPackedPackage(4000)) {
        batches.push_back(batch->mHandles());
        store->releaseRecordPackage(batch);
    }
    EXPECT_EQ(batches, (std::vector<std::vector<std::string>>{{new9}, {old9}, {new5, old5}}));
}

TEST_F(RecordManagerTest, LevelEightTravelsInSixes) {
    for (int i = 0; i < 7; ++i)
        save(8, 10);
    save(5, 10);
    auto batch = store->nextPackedPackage(4000);
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->mHandles().size(), 6u);
    EXPECT_EQ(batch->mData().size(), 60u);
    store->releaseRecordPackage(batch);
    batch = store->nextPackedPackage(4000);
    ASSERT_EQ(batch->mHandles().size(), 1u);  // the last level-8, never mixed with level 5
    EXPECT_EQ(levelOf(batch->mHandles()[0]), "8");
}

TEST_F(RecordManagerTest, WindowBoundsTheBatchButAnOversizedPackageGoesAlone) {
    std::string big = save(5, 5000);
    auto alone = store->nextPackedPackage(4000);
    EXPECT_EQ(alone->mHandles(), std::vector<std::string>{big});
    EXPECT_EQ(alone->mData().size(), 5000u);
    store->releaseRecordPackage(alone);

    std::string older = save(5, 1500), newer = save(5, 1500);
    auto batch = store->nextPackedPackage(3000);  // 1500 + 1500 reaches the window
    EXPECT_EQ(batch->mHandles(), std::vector<std::string>{newer});
}

TEST_F(RecordManagerTest, DelayedPackagesWaitWhileDelayModeIsOn) {
    auto runtime = std::make_shared<UTRuntime>();
    runtime->create();
    ASSERT_TRUE(runtime->mVariables());
    store->setMRuntime(runtime);
    std::string delayed = save(5, 10, true);
    runtime->mVariables()->setMIsDelay(true);
    auto batch = store->nextPackedPackage(4000);
    ASSERT_TRUE(batch);
    EXPECT_TRUE(batch->mData().empty());
    runtime->mVariables()->setMIsDelay(false);
    batch = store->nextPackedPackage(4000);
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->mHandles(), std::vector<std::string>{delayed});
}

TEST_F(RecordManagerTest, ReleaseRemovesOnlyTheBatchAndPersists) {
    std::string a = save(5, 10), b = save(6, 10);
    auto single = store->package(a);
    ASSERT_TRUE(single);
    EXPECT_TRUE(store->releaseRecordPackage(single));
    EXPECT_FALSE(store->package(a));
    auto reopened = std::make_shared<UTRecordManager>();
    EXPECT_EQ(reopened->allKeys(), std::vector<std::string>{b});
    EXPECT_FALSE(store->releaseRecordPackage(nullptr));
}

// A store left by an earlier run above the limit is cleaned at start.
TEST_F(RecordManagerTest, StartCleansTheOldestQuarterOfLowLevels) {
    auto file = UTPersistentFile::createWithFile(".UTSystemConfig", "UTPackage");
    ASSERT_TRUE(file);
    std::vector<std::string> keys;
    for (int i = 0; i < 60; ++i) {
        std::string key = "Res_5_" + std::to_string(1700000000 + i) + "_" + std::to_string(i);
        file->setObject(base::jsonFromData(base::Data(5120, 1)), key);
        keys.push_back(key);
    }
    ASSERT_TRUE(file->save());
    auto fresh = std::make_shared<UTRecordManager>();
    fresh->preStart();
    EXPECT_EQ(fresh->allKeys(), std::vector<std::string>(keys.begin() + 15, keys.end()));
    EXPECT_EQ(fresh->mTotalPackageSize(), 45 * 5120);
}

TEST_F(RecordManagerTest, HighLevelsOnlyAreEmptiedWhenOverTheLimit) {
    auto file = UTPersistentFile::createWithFile(".UTSystemConfig", "UTPackage");
    ASSERT_TRUE(file);
    for (int i = 0; i < 60; ++i)
        file->setObject(base::jsonFromData(base::Data(5120, 1)),
                        "Res_8_" + std::to_string(1700000000 + i) + "_1");
    ASSERT_TRUE(file->save());
    auto fresh = std::make_shared<UTRecordManager>();
    fresh->preStart();
    EXPECT_TRUE(fresh->allKeys().empty());
}

// The limit holds while packages are saved, not only at the next start.
TEST_F(RecordManagerTest, SavingNeverLeavesTheStoreAboveItsLimit) {
    store->preStart();
    for (int i = 0; i < 120; ++i) {
        save(i % 3 == 0 ? 7 : 5, 5000);
        ASSERT_LE(store->mTotalPackageSize(), UTRecordManager::kMaxTotalPackageSize) << i;
    }
    EXPECT_GT(store->mPackageCount(), 30);
}

TEST_F(RecordManagerTest, DamagedStoreFileIsSetAsideAndTheStoreGoesOn) {
    std::string folder = base::Sandbox::documents() + "/.UTSystemConfig";
    base::createDirectories(folder);
    base::writeFileAtomically(folder + "/UTPackage", std::string_view("\x01garbage"));
    auto fresh = std::make_shared<UTRecordManager>();
    EXPECT_TRUE(base::fileExists(folder + "/UTPackage.corrupt"));
    env.advanceClock(1);
    auto key = fresh->saveRecordPackage(5, base::Data(10, 1), false);
    ASSERT_TRUE(key);
    EXPECT_EQ(std::make_shared<UTRecordManager>()->allKeys(), std::vector<std::string>{*key});
}

}  // namespace
