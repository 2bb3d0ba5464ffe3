// The push registration engine over real HTTP against the sandbox: the cleaned tokens and
// the switches it sends, and when it sends nothing.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "EngineRecorder.h"
#include "Logic/Engine/ZDLogicEngine_Push.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "Logic/Engine/ZDUserResponses.h"
#include "support/TestEnvironment.h"

namespace {

TEST(PushEngineTest, RegistersTheCleanedTokenWithTheSwitches) {
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    auto caller = std::make_shared<test::EngineRecorder>();
    auto engine = ZDLogicEngine_Push::sharedEngine();
    EXPECT_TRUE(engine->uploadPushOldToken("Device Token=<ab12 cd34>", "Device Token=<ef56 7890>", false, true,
                                           "device-1", 22, 8, caller));
    ASSERT_TRUE(env.runUntil([&] {
        return !caller->log.empty() && ZDURLNetworkQueue::sharedQueue()->urlRequests.empty();
    }));
    ASSERT_EQ(caller->log, std::vector<std::string>{"ok 300"});
    EXPECT_TRUE(std::dynamic_pointer_cast<ZDSetPushResponse>(caller->replies[0]));
    auto calls = sandbox.appRoad().calls("push.collect");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data, (base::Json{{"oldToken", "ab12cd34"}, {"newToken", "ef567890"},
                                         {"allow", -1}, {"active", 1}, {"uuid", "device-1"},
                                         {"type", 0}, {"start", 22}, {"end", 8}}));

    // Both tokens empty once cleaned: nothing is sent and nobody hears of it.
    EXPECT_FALSE(engine->uploadPushOldToken("Device Token=< >", " > ", true, true, "device-1", 0,
                                            0, caller));
    env.runUntilIdle();
    EXPECT_EQ(caller->log.size(), 1u);
    EXPECT_EQ(sandbox.appRoad().calls("push.collect").size(), 1u);
}

TEST(PushEngineTest, TokenCleaning) {
    const std::pair<const char*, const char*> cases[] = {
        {"Device Token=<0123 4567 89ab cdef>", "0123456789abcdef"},
        {"Device Token=<0a0b>", "0a0b"},
        {"Device Token=<>Device Token=<", ""},
        {"plain", "plain"},
    };
    for (const auto& [token, clean] : cases)
        EXPECT_EQ(ZDLogicEngine_Push::cleanToken(token), clean) << token;
}

}  // namespace
