// The user engine over real HTTP against the sandbox: the shopper's points and membership.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "EngineRecorder.h"
#include "Logic/Engine/ZDLogicEngine_User.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "Logic/Engine/ZDUserResponses.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "support/TestEnvironment.h"

namespace {

TEST(UserEngineTest, PointsAndMembershipOfTheLoggedInShopper) {
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    auto session = sandbox.road().createSession("points_shopper");
    VADODAccountInfo::shareInstance()->setNick("points_shopper");
    VADODAccountInfo::shareInstance()->setSid(session.sid);
    auto caller = std::make_shared<test::EngineRecorder>();
    auto engine = ZDLogicEngine_User::sharedEngine();
    engine->getDarevPointWithDelegate(caller);
    engine->getDarevMemberWithDelegate(caller);
    ASSERT_TRUE(env.runUntil([&] {
        return caller->log.size() >= 2 && ZDURLNetworkQueue::sharedQueue()->urlRequests.empty();
    }));
    ASSERT_EQ(caller->replies.size(), 2u);
    std::shared_ptr<ZDDarevPointResponse> points;
    std::shared_ptr<ZDDarevMemberResponse> member;
    for (const auto& reply : caller->replies) {
        if (auto p = std::dynamic_pointer_cast<ZDDarevPointResponse>(reply)) points = p;
        if (auto m = std::dynamic_pointer_cast<ZDDarevMemberResponse>(reply)) member = m;
    }
    ASSERT_TRUE(points && member);
    EXPECT_EQ(points->publicCMDID, 600);
    EXPECT_EQ(member->publicCMDID, 601);
    // The sandbox's answers for this shopper.
    const auto pointCalls = sandbox.appRoad().calls("user.point");
    ASSERT_EQ(pointCalls.size(), 1u);
    EXPECT_EQ(pointCalls[0].data, base::Json::object());
    EXPECT_EQ(points->point,
              static_cast<int32_t>(std::hash<std::string>{}("points_shopper") % 5000));
    EXPECT_EQ(member->activeStatus, std::hash<std::string>{}("points_shopper") % 3 == 0 ? 0 : 1);
}

}  // namespace
