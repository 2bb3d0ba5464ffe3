// The statistics-event engine over real HTTP against the sandbox: the event it sends and the
// reply it hands back.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "EngineRecorder.h"
#include "Logic/Engine/ZDLogicEngine_Trace.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "support/TestEnvironment.h"

namespace {

TEST(TraceEngineTest, SendsTheEventWithANumericCodeAndEmptyTextsForWhatIsMissing) {
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    auto caller = std::make_shared<test::EngineRecorder>();
    auto engine = ZDLogicEngine_Trace::sharedEngine();
    engine->sendStatsTrace(100001, "ZUDHttpRequest_RunPACScript", "{\"step\":3}", caller);
    engine->sendStatsTrace(5000000000LL, std::nullopt, std::nullopt, caller);
    ASSERT_TRUE(env.runUntil([&] {
        return caller->log.size() >= 2 && ZDURLNetworkQueue::sharedQueue()->urlRequests.empty();
    }));
    EXPECT_EQ(caller->log, (std::vector<std::string>{"ok 1300", "ok 1300"}));
    ASSERT_EQ(caller->replies.size(), 2u);
    EXPECT_EQ(caller->replies[0]->responseData["ret"]["retCod"], 0);

    auto calls = sandbox.appRoad().calls("stats.trace");
    ASSERT_EQ(calls.size(), 2u);
    // The two may arrive in either order.
    if (calls[0].data["action"] == "") std::swap(calls[0], calls[1]);
    EXPECT_EQ(calls[0].fields["data"],
              R"({"actionCode":100001,"action":"ZUDHttpRequest_RunPACScript","target":"{\"step\":3}"})");
    EXPECT_EQ(calls[1].data,
              (base::Json{{"actionCode", 5000000000LL}, {"action", ""}, {"target", ""}}));
}

}  // namespace
