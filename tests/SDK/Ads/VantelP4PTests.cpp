// The SDK's own click fetch against the sandbox's ad service: what it sends, the trace id of
// a 302 and of a 200, the redirect rules and the analytics events around a fetch.
#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "AdsSandbox.h"
#include "SDK/Ads/MD5AdditionVantelP4P.h"
#include "SDK/Ads/VPSDKLog.h"
#include "SDK/Ads/VantelP4P.h"
#include "base/AppLog.h"
#include "base/DeviceReadings.h"
#include "support/TestEnvironment.h"

namespace {

std::string header(const sandbox::AdRoad::Call& call, const std::string& name) {
    for (const auto& [key, value] : call.headers)
        if (key == name) return value;
    return "";
}

class VantelP4PTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_THROW(test::adRoad(gateway));
        UT::setExecProxy(events);
        base::DeviceReadings::setBatteryLevel(0.85);
    }
    void TearDown() override {
        UT::setExecProxy(nullptr);
        base::DeviceReadings::resetForTesting();
    }
    sandbox::AdRoad& road() { return test::adRoad(gateway); }
    // Fetches and waits for the ad service to have answered `calls` fetches in all.
    std::string fetch(const std::string& url, size_t calls) {
        std::string id = VantelP4P::shared()->clickAndBlock(url, [this] { ++callbacks; });
        EXPECT_TRUE(env.runUntil([&] { return road().calls().size() >= calls; }));
        env.runUntilIdle();
        return id;
    }

    test::TestEnvironment env;
    test::GatewaySandbox gateway;
    std::shared_ptr<test::EventRecorder> events = std::make_shared<test::EventRecorder>();
    std::atomic<int> callbacks{0};
};

TEST_F(VantelP4PTest, RedirectWithTraceIdIsKeptAndRecorded) {
    const std::string url = sandbox::AdRoad::adURL(gateway.server().baseURL(), road().ad(1), "c1");
    const std::string clickId = fetch(url, 1);
    ASSERT_TRUE(env.runUntil([&] { return callbacks == 1; }));
    auto call = road().calls()[0];
    EXPECT_EQ(call.status, 302);
    EXPECT_EQ(header(call, "user-agent"), "Virivo-Ad-Sdk1.0");
    EXPECT_EQ(header(call, "referer"), "This request comes from virivo app, so refer is null.");
    EXPECT_EQ(header(call, "accept-language"), "utf-8");
    EXPECT_EQ(header(call, "content-type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(sandbox::AdRoad::isValidFingerprint(header(call, "accept")));
    ASSERT_EQ(road().traceIds().size(), 1u);
    EXPECT_EQ(VantelP4P::shared()->getOruTrackID(), road().traceIds()[0]);

    ASSERT_EQ(events->events(9001).size(), 1u);
    auto before = events->events(9001)[0].args;
    EXPECT_EQ(before["clickid"], clickId);
    EXPECT_EQ(before["broadinfo"], "85%");
    EXPECT_EQ(before["sdkversion"], "1.0,");
    ASSERT_EQ(events->events(9002).size(), 1u);
    auto after = events->events(9002)[0].args;
    EXPECT_EQ(after["oru_trackid"], road().traceIds()[0]);
    const std::string location = road().ad(1).landing + "?id=" + std::to_string(road().ad(1).itemId) +
                                 "&oru_trackid=" + road().traceIds()[0];
    EXPECT_EQ(after["redirecturl"], MD5AdditionVantelP4P::urlEncode(location));
}

TEST_F(VantelP4PTest, ScriptedAnswersTable) {
    const std::string url = sandbox::AdRoad::adURL(gateway.server().baseURL(), road().ad(1), "c1");
    const std::string longBody(300, 'a');
    struct Case {
        sandbox::AdRoad::Reply reply;
        std::string traceId;
        bool called;
        size_t closingEvents;
    } cases[] = {
        {{200, {}, longBody}, longBody.substr(0, 255), true, 0},
        {{302, {{"Location", "http://l/p?oru_trackid=one&x=1&oru_trackid=a=two"}}, ""}, "two", true, 1},
        {{302, {}, ""}, "", true, 1},  // no Location: empty trace id, no event, still called
        {{500, {}, "oops"}, "", false, 1},
    };
    size_t calls = 0;
    int expectedCallbacks = 0;
    for (auto& c : cases) {
        road().script(c.reply);
        fetch(url, ++calls);
        if (c.called) ++expectedCallbacks;
        ASSERT_TRUE(env.runUntil([&] { return callbacks == expectedCallbacks; }));
        env.runUntilIdle();
        EXPECT_EQ(callbacks, expectedCallbacks) << c.reply.status;
        if (c.called) {
            EXPECT_EQ(VantelP4P::shared()->getOruTrackID(), c.traceId) << c.reply.status;
        }
        EXPECT_EQ(events->events(9002).size(), c.closingEvents) << c.reply.status;
    }
    EXPECT_EQ(events->events(9001).size(), 4u);
}

TEST_F(VantelP4PTest, OneMovedRedirectIsFollowedAndASecondIsNot) {
    fetch(gateway.server().baseURL() + "/ad/moved?hops=1", 2);
    ASSERT_TRUE(env.runUntil([&] { return callbacks == 1; }));
    ASSERT_EQ(road().traceIds().size(), 1u);
    EXPECT_EQ(VantelP4P::shared()->getOruTrackID(), road().traceIds()[0]);

    fetch(gateway.server().baseURL() + "/ad/moved?hops=2", 4);
    env.runUntilIdle();
    EXPECT_EQ(road().calls().size(), 4u);  // hops=2 and hops=1 only
    EXPECT_EQ(road().calls()[3].status, 301);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(road().traceIds().size(), 1u);
}

TEST_F(VantelP4PTest, DebugLinesOnlyWithTheSwitch) {
    const std::string url = sandbox::AdRoad::adURL(gateway.server().baseURL(), road().ad(1), "c1");
    {
        base::AppLogCapture log;
        fetch(url, 1);
        for (const auto& line : log.lines()) EXPECT_EQ(line.rfind("VantelP4P:", 0), std::string::npos) << line;
    }
    VantelP4P::shared()->setEnableDebug(true);
    base::AppLogCapture log;
    std::string id = fetch(url, 2);
    VantelP4P::shared()->setEnableDebug(false);
    EXPECT_TRUE(log.contains("VantelP4P:create clickID:" + id));
    EXPECT_TRUE(log.contains("VantelP4P:UserTrack,EventID:9001"));
}

}  // namespace
