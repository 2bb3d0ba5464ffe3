// How the package store's file follows its memory: saves close together share one write,
// and every point that must not lose packages writes at once.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Analytics/UTBuiltInSettings.h"
#include "SDK/Analytics/UTEngine.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTPersistentFile.h"
#include "SDK/Analytics/UTProtocol.h"
#include "SDK/Analytics/UTRecordManager.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSession.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "SDK/Analytics/UTVariables.h"
#include "support/TestEnvironment.h"

namespace {

using Keys = std::vector<std::string>;

// What a new process would find in the file.
Keys keysOnDisk() {
    Keys keys = UTPersistentFile::createWithFile(".UTSystemConfig", "UTPackage")->allKeys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

Keys sorted(Keys keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
}

struct StoreWriteTest : ::testing::Test {
    test::TestEnvironment env;

    static std::string save(UTRecordManager& store) {
        auto key = store.saveRecordPackage(5, base::Data(100, 7), false);
        EXPECT_TRUE(key);
        return key.value_or("");
    }
};

TEST_F(StoreWriteTest, SavesWithinTheIntervalShareOneWrite) {
    auto store = std::make_shared<UTRecordManager>();
    std::string first = save(*store);
    EXPECT_EQ(keysOnDisk(), Keys{first});  // nothing written lately: at once

    std::string second = save(*store);
    env.advanceClock(0.5);
    std::string third = save(*store);
    EXPECT_EQ(keysOnDisk(), Keys{first});
    EXPECT_TRUE(store->mHasUnsavedChanges());
    env.fastForwardBy(0.49);
    EXPECT_EQ(keysOnDisk(), Keys{first});

    env.fastForwardBy(0.02);  // one interval after the first write
    EXPECT_EQ(keysOnDisk(), sorted({first, second, third}));
    EXPECT_FALSE(store->mHasUnsavedChanges());
    EXPECT_EQ(env.pendingTaskCount(), 0u);

    env.advanceClock(UTRecordManager::kSaveInterval);
    std::string fourth = save(*store);  // the interval has passed: at once again
    EXPECT_EQ(keysOnDisk(), sorted({first, second, third, fourth}));
}

TEST_F(StoreWriteTest, PointsThatMustNotLosePackagesWriteAtOnce) {
    struct Case {
        const char* name;
        std::function<void(std::shared_ptr<UTRecordManager>&, const std::string& older)> act;
    } cases[] = {
        {"stop", [](auto& store, auto&) { store->stop(); }},
        {"background", [](auto& store, auto&) { store->switchBackground(); }},
        {"crash", [](auto& store, auto&) { store->crashOccurred(); }},
        {"release",
         [](auto& store, const std::string& older) {
             EXPECT_TRUE(store->releaseRecordPackage(store->package(older)));
         }},
        {"end of the store", [](auto& store, auto&) { store.reset(); }},
    };
    for (const auto& c : cases) {
        auto store = std::make_shared<UTRecordManager>();
        env.advanceClock(UTRecordManager::kSaveInterval);
        Keys before = keysOnDisk();
        std::string older = save(*store);
        std::string pending = save(*store);
        ASSERT_EQ(keysOnDisk().size(), before.size() + 1) << c.name;  // `pending` waits
        c.act(store, older);
        Keys disk = keysOnDisk();
        EXPECT_TRUE(std::binary_search(disk.begin(), disk.end(), pending)) << c.name;
        EXPECT_EQ(std::binary_search(disk.begin(), disk.end(), older), std::string(c.name) != "release")
            << c.name;
        EXPECT_EQ(env.pendingTaskCount(), 0u) << c.name;  // the timer was taken back
    }
}

// Through the whole engine: packages cut close together, then a stop; the next process
// finds every one of them.
TEST_F(StoreWriteTest, ARestartSeesEveryPackageSavedBeforeTheStop) {
    UTEngine engine;
    engine.preStart();
    auto runtime = engine.mRuntime();
    runtime->mSoftConfig()->setMAppKey(UTBuiltInSettings::appKey());
    runtime->mSoftConfig()->setMAppSecret(UTBuiltInSettings::appSecret());
    runtime->mVariables()->setMUploadUrl("");  // nothing leaves the process
    ASSERT_TRUE(engine.start());
    env.runUntilIdle();
    ASSERT_TRUE(runtime->mSession() && runtime->mSession()->mIsSessionCreated());
    runtime->mProtocol()->traceBufferSize(1200);
    for (int i = 0; i < 60; ++i)
        runtime->mExecProxy()->commitEvent(std::string("Page_Detail"), 19999,
                                           std::string("Button-Buy"), std::nullopt,
                                           std::to_string(i), nullptr);
    env.runUntilIdle();
    auto store = runtime->mProtocol()->mRecordManager();
    Keys saved = store->allKeys();
    ASSERT_GE(saved.size(), 3u);
    ASSERT_LT(keysOnDisk().size(), saved.size());  // the later ones wait for the interval

    engine.stop();
    Keys disk = keysOnDisk();
    for (const std::string& key : saved)
        EXPECT_TRUE(std::binary_search(disk.begin(), disk.end(), key)) << key;
    EXPECT_GT(disk.size(), saved.size());  // and the stop's own events
}

}  // namespace
