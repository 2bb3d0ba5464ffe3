// Fixtures with the analytics SDK started against the sandbox's collector over real HTTP,
// on the virtual clock, and the records the collector has received.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTBuiltInSettings.h"
#include "SDK/Analytics/UTDataUploader.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSession.h"
#include "SDK/Analytics/UTVariables.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/StringUtil.h"
#include "sandbox/AnalyticsCollectorRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "support/TestEnvironment.h"

namespace analytics_test {

// One received record: its time (ms), page, event id, three arguments and properties.
struct Event {
    std::string ms, page, id, arg1, arg2, arg3, args;
    // "page id arg1 arg2 arg3"
    std::string line() const { return page + " " + id + " " + arg1 + " " + arg2 + " " + arg3; }
};

// The sandbox, with its analytics collector, serving on loopback for each test.
struct CollectorTest : ::testing::Test {
    test::TestEnvironment env;
    sandbox::MarketplaceSandbox server{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    sandbox::AnalyticsCollectorRoad* collector = nullptr;
    std::string appKey = UTBuiltInSettings::appKey();

    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.error();
        collector = dynamic_cast<sandbox::AnalyticsCollectorRoad*>(server.road("analytics"));
        ASSERT_TRUE(collector);
    }
};

// The SDK started through the facade, uploading to the collector.
struct RunningSdkTest : CollectorTest {
    std::shared_ptr<UTRuntime> runtime;

    void SetUp() override {
        CollectorTest::SetUp();
        if (HasFatalFailure()) return;
        UT::preInit();
        UT::setKey(appKey, UTBuiltInSettings::appSecret());
        auto proxy = UT::getExecProxy();
        ASSERT_TRUE(proxy);
        runtime = proxy->mRuntime();
        ASSERT_TRUE(runtime);
        ASSERT_TRUE(runtime->mVariables() && runtime->mSoftConfig());
        runtime->mVariables()->setMUploadUrl(server.baseURL() +
                                             sandbox::AnalyticsCollectorRoad::kUploadPath);
        UT::init();
        ASSERT_TRUE(env.runUntil([&] {
            auto session = runtime->mSession();
            return session && session->mIsSessionCreated();
        }));
        ASSERT_TRUE(runtime->mDataUploader());
        settle();
    }
    void TearDown() override { UT::uninit(); }

    // Runs queued calls and lets running uploads finish; later timers stay pending.
    void settle() {
        auto uploader = runtime->mDataUploader();
        env.runUntil([&] {
            env.runUntilIdle();
            return !uploader->mIsUploading() && (env.pendingTaskCount() == 0 || env.nextTaskDelay() > 0);
        });
    }
    // Uploads everything and waits until it has arrived.
    void deliver() {
        UT::forceUpload();
        settle();
        runtime->mDataUploader()->upload();
        settle();
    }
    std::vector<Event> received(const std::string& id) {
        std::vector<Event> out;
        for (const auto& record : collector->records(appKey)) {
            auto f = base::split(record, "||");
            if (f.size() == 8 && f[3] == id) out.push_back({f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
        }
        return out;
    }
    std::vector<std::string> lines(const std::string& id) {
        std::vector<std::string> out;
        for (const auto& e : received(id)) out.push_back(e.line());
        return out;
    }
    static int64_t nowMillis() { return static_cast<int64_t>(base::Clock::now() * 1000.0); }
};

}  // namespace analytics_test
