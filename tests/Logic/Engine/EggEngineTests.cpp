// The surprise-egg engine over real HTTP against the sandbox's catalogue eggs: the fetch
// fills the local egg store, and the shown and tapped reports are sent but not answered.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "EngineRecorder.h"
#include "Logic/Database/ZDLocalEggManager.h"
#include "Logic/Engine/ZDGetEggsResponse.h"
#include "Logic/Engine/ZDLogicEngine_Egg.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"

namespace {

using sandbox::AppServerRoad;

// sharedEngine() is the only way to an egg engine.
static_assert(!std::is_default_constructible_v<ZDLogicEngine_Egg>);
static_assert(!std::is_copy_constructible_v<ZDLogicEngine_Egg>);

class EggEngineTest : public testing::Test {
protected:
    // Runs until nothing is in flight (wrap in ASSERT_NO_FATAL_FAILURE).
    void settle() {
        ASSERT_TRUE(env.runUntil([] { return ZDURLNetworkQueue::sharedQueue()->urlRequests.empty(); }));
        env.runUntilIdle();
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ZDLogicEngine_Egg> engine = ZDLogicEngine_Egg::sharedEngine();
    std::shared_ptr<test::EngineRecorder> caller = std::make_shared<test::EngineRecorder>();
};

TEST_F(EggEngineTest, FetchFillsTheStoreAndReportsAreSentWithoutAnswer) {
    engine->getEggs({}, caller);
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_EQ(caller->log, std::vector<std::string>{"ok 1909"});
    EXPECT_EQ(sandbox.appRoad().calls("oss.egg").at(0).data, base::Json::object());
    auto reply = std::dynamic_pointer_cast<ZDGetEggsResponse>(caller->replies[0]);
    ASSERT_TRUE(reply);
    const auto& catalogue = sandbox::Catalogue::shared();
    size_t notOver = 0;
    for (const auto& egg : catalogue.eggs) notOver += egg.period.phase() < 1 ? 1 : 0;
    ASSERT_EQ(reply->eggs.size(), notOver);
    ASSERT_FALSE(reply->eggs.empty());
    EXPECT_EQ(reply->eggs[0]->eggId, catalogue.eggs[0].id);
    EXPECT_FALSE(reply->eggs[0]->popTitle.empty());
    // The store holds them: the first shop's egg shows on its page.
    auto store = ZDLocalEggManager::sharedManager();
    EXPECT_EQ(store->eggs().size(), reply->eggs.size());
    auto shown = store->validEgg(ZDLocalEggManager::kTargetShop,
                                 static_cast<int32_t>(catalogue.eggs[0].targets.at(0)));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->eggId, catalogue.eggs[0].id);

    engine->traceAppear(shown->eggId, caller);
    engine->traceClick(shown->eggId, caller);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(caller->log.size(), 1u);  // a successful report is not answered
    auto reports = sandbox.appRoad().calls("stats.trace");
    ASSERT_EQ(reports.size(), 2u);
    for (const auto& report : reports) {
        EXPECT_EQ(report.data["target"], std::to_string(shown->eggId));
        EXPECT_EQ(report.data["actionCode"], "200001");  // text, not a number
        EXPECT_TRUE(report.data["action"] == "egg_appear" || report.data["action"] == "egg_click");
    }
    EXPECT_NE(reports[0].data["action"], reports[1].data["action"]);

    // A failed report reaches the caller.
    AppServerRoad::Reply refused;
    refused.body = AppServerRoad::replyBody(-1, "统计失败");
    sandbox.appRoad().script("stats.trace", refused);
    engine->traceClick(shown->eggId, caller);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(caller->log.back(), "fail 1911 -1");

    // A list without "eggs" empties the store.
    AppServerRoad::Reply none;
    none.body = AppServerRoad::replyBody(0, "成功");
    sandbox.appRoad().script("oss.egg", none);
    engine->getEggs({}, caller);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(caller->log.back(), "ok 1909");
    auto empty = std::dynamic_pointer_cast<ZDGetEggsResponse>(caller->replies.back());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->eggs.empty());
    EXPECT_TRUE(store->eggs().empty());
}

}  // namespace
