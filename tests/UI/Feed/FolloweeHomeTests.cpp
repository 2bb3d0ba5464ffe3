// A followee's home: opened with a record, an id or a raw id and type, it asks the server only
// for what it lacks and then shows the shop page for a shop or the followee's feed otherwise.
#include "UI/Feed/FolloweeHomeController.h"

#include <string>

#include <gtest/gtest.h>

#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/Followee.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Feed/FeedCellOffScreenRender.h"
#include "UI/Feed/FolloweeDetailController.h"
#include "base/OperationQueue.h"
#include "UI/Feed/MyFolloweeCache.h"
#include "UI/Shop/ShopController.h"
#include "support/TestEnvironment.h"
#include "ui/NavigationController.h"

namespace {

struct FolloweeHomeTest : ::testing::Test {
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::create();

    void SetUp() override { MyFolloweeCache::sharedInstance()->resetForTesting(); }
    // The feed's cells render off screen: those still queued finish before the test ends.
    void TearDown() override {
        FeedCellOffScreenRenderFactory::defaultFactory().sharedOffScreenRenderQueue()->waitUntilAllOperationsAreFinished();
    }
    size_t calls(const std::string& api) { return sandbox.appRoad().calls(api).size(); }
    void open(const std::shared_ptr<FolloweeHomeController>& page) {
        page->setTitle("标题");
        navigation->pushViewController(page, false);
        page->view();
        env.runUntilIdle();
    }
    static std::shared_ptr<Followee> record(int64_t id, int type, const std::string& rawId, int isFollow) {
        return KVModel::modelWithJSON<Followee>(base::Json{
            {"id", id}, {"followeeType", type}, {"followeeRawId", rawId}, {"name", "账号"}, {"isFollow", isFollow}});
    }
};

TEST_F(FolloweeHomeTest, AShopRecordShowsTheShopPageAtOnceAndIsRemembered) {
    auto page = FolloweeHomeController::create();
    page->followee = record(101, 2, "60012001", 0);
    open(page);
    EXPECT_EQ(calls("feed.followee") + calls("feed.checkFollow"), 0u);
    ASSERT_TRUE(page->shopController());
    EXPECT_FALSE(page->feedListController());
    EXPECT_EQ(page->shopController()->shopViewType, 1);
    EXPECT_EQ(page->shopController()->view()->superview(), page->view());
    EXPECT_EQ(MyFolloweeCache::sharedInstance()->shopFolloweeKeys().front(), "60012001");
}

TEST_F(FolloweeHomeTest, WithoutARecordItAsksForOneAndShowsByItsType) {
    struct Case {
        int64_t id;
        std::string rawId;
        int type;
        base::Json sent;
        bool shop;
    };
    const Case cases[] = {
        {101, "", 0, {{"followeeId", 101}, {"followeeType", 0}, {"followeeRawId", ""}}, true},
        {0, "60012001", 2, {{"followeeType", 2}, {"followeeRawId", "60012001"}}, true},
        {0, "7001", 3, {{"followeeType", 3}, {"followeeRawId", "7001"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rawId + std::to_string(c.id));
        sandbox.appRoad().clearCalls();
        auto page = FolloweeHomeController::create();
        page->followeeId = c.id;
        page->followeeRawId = c.rawId;
        page->followeeType = c.type;
        open(page);
        ASSERT_TRUE(env.runUntil([&] { return page->followee != nullptr; }));
        ASSERT_EQ(calls("feed.followee"), 1u);
        EXPECT_EQ(sandbox.appRoad().calls("feed.followee")[0].data, c.sent);
        EXPECT_EQ(page->shopController() != nullptr, c.shop);
        EXPECT_EQ(page->feedListController() != nullptr, !c.shop);
    }
}

TEST_F(FolloweeHomeTest, AnUnknownAccountLeavesThePageEmpty) {
    auto page = FolloweeHomeController::create();
    page->followeeId = 987654321;
    open(page);
    ASSERT_TRUE(env.runUntil([&] { return calls("feed.followee") == 1; }));
    env.runUntilIdle();
    EXPECT_FALSE(page->followee);
    EXPECT_FALSE(page->shopController());
    EXPECT_FALSE(page->feedListController());
}

TEST_F(FolloweeHomeTest, TheFollowStateIsCheckedOnlyWhenUnknownAndLoggedIn) {
    // Logged out: no check.
    auto loggedOut = FolloweeHomeController::create();
    loggedOut->followee = record(103, 3, "7001", 0);
    open(loggedOut);
    ASSERT_TRUE(loggedOut->feedListController());
    EXPECT_EQ(calls("feed.checkFollow"), 0u);

    sandbox.logIn("home_shopper");
    ASSERT_TRUE(ZAPI::isLoggedIn());
    auto known = FolloweeHomeController::create();
    known->followee = record(103, 3, "7001", 1);
    open(known);
    EXPECT_EQ(calls("feed.checkFollow"), 0u);

    // Unknown: the feed shows at once and the check fills the state in.
    auto unknown = FolloweeHomeController::create();
    unknown->followee = record(103, 3, "7001", 0);
    open(unknown);
    ASSERT_TRUE(unknown->feedListController());
    EXPECT_EQ(unknown->feedListController()->followee, unknown->followee);
    ASSERT_TRUE(env.runUntil([&] { return unknown->followee->isFollow != 0; }));
    EXPECT_EQ(calls("feed.checkFollow"), 1u);
    EXPECT_EQ(sandbox.appRoad().calls("feed.checkFollow")[0].data["followeeId"], 103);
}

TEST_F(FolloweeHomeTest, APageOutsideANavigationHandsItOverHalfASecondLater) {
    auto page = FolloweeHomeController::create();
    page->followee = record(103, 3, "7001", 1);
    page->view();
    ASSERT_TRUE(page->feedListController());
    EXPECT_FALSE(page->feedListController()->navCtrl.lock());
    navigation->pushViewController(page, false);
    env.fastForwardBy(FolloweeHomeController::kNavigationDelay);
    EXPECT_EQ(page->feedListController()->navCtrl.lock(), navigation);
}

}  // namespace
