// The record road end to end: engine, session, tracer, writers, store and uploader against
// the sandbox's analytics collector over real HTTP.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnalyticsFixtures.h"
#include "SDK/Analytics/UTBuiltInSettings.h"
#include "SDK/Analytics/UTDataUploader.h"
#include "SDK/Analytics/UTEngine.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTHardConfig.h"
#include "SDK/Analytics/UTPersistentConf.h"
#include "SDK/Analytics/UTProtocol.h"
#include "SDK/Analytics/UTRecordManager.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSession.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "SDK/Analytics/UTTracer.h"
#include "SDK/Analytics/UTVariables.h"
#include "support/TestEnvironment.h"
#include "base/StringUtil.h"
#include "base/Device.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/AnalyticsCollectorRoad.h"
#include "sandbox/MarketplaceSandbox.h"

namespace {

struct PipelineTest : analytics_test::CollectorTest {
    std::unique_ptr<UTEngine> engine;

    void TearDown() override {
        if (engine && engine->mIsRunning())
            stop();
    }

    std::shared_ptr<UTRuntime> runtime() { return engine->mRuntime(); }

    void start(const std::string& key, const std::string& uploadUrl) {
        engine = std::make_unique<UTEngine>();
        engine->preStart();
        ASSERT_TRUE(runtime() && runtime()->mSoftConfig() && runtime()->mVariables());
        runtime()->mSoftConfig()->setMAppKey(key);
        runtime()->mSoftConfig()->setMAppSecret(UTBuiltInSettings::appSecret());
        runtime()->mVariables()->setMUploadUrl(uploadUrl);
        ASSERT_TRUE(engine->start());
        ASSERT_TRUE(runtime()->mProtocol() && runtime()->mDataUploader() && runtime()->mExecProxy());
        env.runUntilIdle();
    }
    void start() { start(appKey, collectorUrl()); }
    std::string collectorUrl() { return server.baseURL() + sandbox::AnalyticsCollectorRoad::kUploadPath; }

    void stop() {
        engine->stop();
        env.runUntilIdle();
    }

    // Packs what is buffered and delivers everything stored.
    void deliver() {
        env.runUntilIdle();
        runtime()->mProtocol()->flush(5);
        auto uploader = runtime()->mDataUploader();
        uploader->upload();
        env.runUntil([&] { return !uploader->mIsUploading() && env.pendingTaskCount() == 0; });
    }

    // Records of the collector for one event id, as field lists.
    std::vector<std::vector<std::string>> received(int eventId) {
        std::vector<std::vector<std::string>> found;
        for (const auto& record : collector->records(appKey)) {
            auto fields = base::split(record, "||");
            if (fields.size() == 8 && fields[3] == std::to_string(eventId))
                found.push_back(fields);
        }
        return found;
    }
};

TEST_F(PipelineTest, SessionHeaderNamesDeviceAppAndSession) {
    base::Device::update([](base::DeviceFacts& facts) { facts.carrier.reset(); });
    ASSERT_NO_FATAL_FAILURE(start());
    runtime()->mExecProxy()->commitEvent(std::string("Page_Home"), 19999, std::string("ev"),
                                         std::nullopt, std::nullopt, nullptr);
    deliver();
    auto packages = collector->received(appKey);
    ASSERT_FALSE(packages.empty());
    std::string header = packages.back().session;
    ASSERT_TRUE(header.ends_with("||"));
    auto fields = base::split(header.substr(0, header.size() - 2), "||");
    ASSERT_EQ(fields.size(), 29u) << header;
    EXPECT_EQ(fields[0], "5.0.1");
    EXPECT_EQ(fields[8], "-");   // no carrier
    EXPECT_EQ(fields[17], "-");  // nor its country
    EXPECT_EQ(fields[12], appKey);
    EXPECT_EQ(fields[21], "iOS");
    EXPECT_EQ(fields[22], "2.0.2_m_3");
    EXPECT_EQ(fields[23], runtime()->mSession()->mSessionId());
    EXPECT_TRUE(fields[23].starts_with(fields[24] + "_" + appKey + "_")) << fields[23];
    EXPECT_EQ(fields[24].size(), 24u);  // the utdid
    for (size_t i : {16, 25, 26, 27, 28})
        EXPECT_EQ(fields[i], "-") << i;

    auto custom = received(19999);
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_EQ(custom[0][2], "Page_Home");
    EXPECT_TRUE(custom[0][7].starts_with("dep=")) << custom[0][7];
}

TEST_F(PipelineTest, RealTimeDebugPutsTheMacAddressInTheHeaderAndUploadsEachRecord) {
    ASSERT_NO_FATAL_FAILURE(start());
    runtime()->mVariables()->setMRealTimeDebug(true);
    runtime()->mProtocol()->refreshSessionData();
    auto proxy = runtime()->mExecProxy();
    proxy->commitEvent(std::string("P"), 19999, std::string("one"), std::nullopt, std::nullopt, nullptr);
    proxy->commitEvent(std::string("P"), 19999, std::string("two"), std::nullopt, std::nullopt, nullptr);
    env.runUntil([&] { return received(19999).size() == 2; });
    auto packages = collector->received(appKey);
    EXPECT_EQ(base::split(packages.back().session, "||")[1], "02:1A:7D:3C:5E:91");
    EXPECT_EQ(packages.back().records.size(), 1u);  // a package of its own
}

TEST_F(PipelineTest, AccountChangesWriteLoginAndLogoutEvents) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto proxy = runtime()->mExecProxy();
    for (const char* nick : {"alice", "alice", "bob", ""})
        proxy->updateUserAccount(nick, nullptr);
    deliver();
    std::vector<std::pair<std::string, std::string>> events;
    for (const auto& record : collector->records(appKey)) {
        auto fields = base::split(record, "||");
        if (fields[3] == "1007" || fields[3] == "1008")
            events.emplace_back(fields[3], fields[4]);
    }
    EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{
                          {"1007", "alice"}, {"1008", "alice"}, {"1007", "bob"}, {"1008", "bob"}}));
    EXPECT_EQ(runtime()->mSession()->mUsernick(), "");
    // The white-listed app key keeps the long-login nick.
    EXPECT_EQ(runtime()->mSession()->mLongLoginUsernick(), "bob");
}

TEST_F(PipelineTest, LongLoginNickIsKeptOnlyForWhiteListedKeys) {
    ASSERT_NO_FATAL_FAILURE(start("not-listed", collectorUrl()));
    runtime()->mExecProxy()->updateUserAccount("carol", nullptr);
    env.runUntilIdle();
    EXPECT_EQ(runtime()->mSession()->mUsernick(), "carol");
    EXPECT_EQ(runtime()->mSession()->mLongLoginUsernick(), "");
    EXPECT_FALSE(runtime()->mHardConfig()->mCommonPersistentConfig()->objectForKey("NK"));
}

TEST_F(PipelineTest, LogoutAtStopIsNotLost) {
    ASSERT_NO_FATAL_FAILURE(start());
    runtime()->mExecProxy()->updateUserAccount("dave", nullptr);
    env.runUntilIdle();
    stop();
    // What the stop stage packed waits in the store; the next run delivers it.
    ASSERT_NO_FATAL_FAILURE(start());
    deliver();
    auto logouts = received(1008);
    ASSERT_EQ(logouts.size(), 1u);
    EXPECT_EQ(logouts[0][4], "dave");
}

// A run whose uploads fail keeps its packages; the next run (a second runtime over the same
// sandbox folder) uploads them, and the record index goes on where it stopped.
TEST_F(PipelineTest, ARestartUploadsWhatAnEarlierRunStored) {
    ASSERT_NO_FATAL_FAILURE(start(appKey, "http://127.0.0.1:1/ut/rest/ur"));
    auto proxy = runtime()->mExecProxy();
    for (const char* name : {"first", "second", "third"})
        proxy->commitEvent(std::string("P"), 19999, std::string(name), std::nullopt, std::nullopt, nullptr);
    env.runUntilIdle();
    int32_t idxAtStop = runtime()->mTracer()->mIdx();
    stop();
    EXPECT_TRUE(collector->uploads().empty());

    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_GE(runtime()->mTracer()->mIdx(), idxAtStop);
    proxy = runtime()->mExecProxy();
    proxy->commitEvent(std::string("P"), 19999, std::string("fourth"), std::nullopt, std::nullopt, nullptr);
    deliver();
    std::vector<std::string> names;
    std::vector<int> indexes;
    for (const auto& fields : received(19999)) {
        names.push_back(fields[4]);
        indexes.push_back(std::stoi(fields[7].substr(fields[7].find("idx=") + 4)));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"first", "fourth", "second", "third"}));
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(std::adjacent_find(indexes.begin(), indexes.end()), indexes.end());  // no index reused
    EXPECT_TRUE(runtime()->mProtocol()->mRecordManager()->allKeys().empty());
}

// A burst of events committed faster than they are traced crosses several hand-overs of the
// API queue; stopping right after it (no run of the loop) still traces every one, and they
// carry their fields, properties and indexes in call order.
TEST_F(PipelineTest, ABurstOfEventsStoppedAtOnceIsTracedWholeInCallOrder) {
    ASSERT_NO_FATAL_FAILURE(start(appKey, "http://127.0.0.1:1/ut/rest/ur"));
    auto proxy = runtime()->mExecProxy();
    constexpr int kEvents = 1000;
    for (int i = 0; i < kEvents; ++i)
        proxy->commitEvent(std::string("Page_Burst"), 19999, std::to_string(i), std::nullopt,
                           std::string("a||b"), base::Json{{"n", i}, {"", "skipped"}, {"k", "v\nw"}});
    stop();

    ASSERT_NO_FATAL_FAILURE(start());
    deliver();
    auto records = received(19999);
    ASSERT_EQ(records.size(), static_cast<size_t>(kEvents));
    auto numberAfter = [](const std::string& text, const std::string& key) {
        return std::stoi(text.substr(text.find(key) + key.size()));
    };
    auto idxOf = [&](const std::vector<std::string>& fields) { return numberAfter(fields[7], ",idx="); };
    std::sort(records.begin(), records.end(), [&](const auto& a, const auto& b) { return idxOf(a) < idxOf(b); });
    const int firstDep = numberAfter(records[0][7], ",dep=");
    for (int i = 0; i < kEvents; ++i) {
        const auto& fields = records[static_cast<size_t>(i)];
        ASSERT_EQ(fields[2], "Page_Burst") << i;
        ASSERT_EQ(fields[4], std::to_string(i)) << i;
        ASSERT_EQ(fields[5], "-") << i;
        ASSERT_EQ(fields[6], "a$DoubleVLines$b") << i;
        ASSERT_EQ(fields[7], "n=" + std::to_string(i) + ",k=v$Newline$w,dep=" + std::to_string(firstDep + i) +
                                 ",idx=" + std::to_string(idxOf(records[0]) + i))
            << i;
    }
}

}  // namespace
