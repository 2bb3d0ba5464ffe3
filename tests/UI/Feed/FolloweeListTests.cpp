// The followee list: the cache's list as rows, a tap opening the followee's home, swipes that
// unfollow on the server and remove the followee each reply was sent for, and the row's
// follower text, description and squared avatar.
#include "UI/Feed/FolloweeListViewController.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/VariableOrderDownloader.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/Followee.h"
#include "UI/Feed/FolloweeCell.h"
#include "UI/Feed/FolloweeHomeController.h"
#include "UI/Feed/FollowingViewController.h"
#include "UI/Feed/MyFolloweeCache.h"
#include "base/Plist.h"
#include "support/TestEnvironment.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableViewCell.h"

namespace {

using Answer = sandbox::AppServerRoad::Answer;

struct FolloweeListTest : ::testing::Test {
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::create();
    std::shared_ptr<FolloweeListViewController> list = FolloweeListViewController::create();

    void SetUp() override {
        MyFolloweeCache::sharedInstance()->resetForTesting();
        sandbox.logIn("list_shopper");
        // Three of the sandbox's accounts, one without a description.
        sandbox.appRoad().setHandler("feed.followeeList", [](const sandbox::AppServerRoad::Call&) {
            Answer answer;
            answer.data = {{"list",
                            {{{"id", 104}, {"followeeType", 2}, {"followeeRawId", "60012004"}, {"name", "Carl"},
                              {"description", "耳机"}, {"followNumber", 23117}},
                             {{"id", 103}, {"followeeType", 3}, {"followeeRawId", "7001"}, {"name", "Bob"},
                              {"description", ""}, {"followNumber", 9999}},
                             {{"id", 101}, {"followeeType", 2}, {"followeeRawId", "60012001"}, {"name", "Anna"},
                              {"followNumber", 0}}}}};
            return answer;
        });
        navigation->pushViewController(list, false);
        list->view();
        ASSERT_TRUE(env.runUntil([&] { return list->followees().size() == 3; }));
        env.runUntilIdle();
    }
    std::vector<int64_t> ids() const {
        std::vector<int64_t> shown;
        for (const auto& followee : list->followees()) shown.push_back(followee->followeeId);
        return shown;
    }
};

TEST_F(FolloweeListTest, ShowsTheSortedListAndOpensAFolloweesHome) {
    EXPECT_EQ(ids(), (std::vector<int64_t>{101, 103, 104}));
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(list->downloader()->count(), 3u);
    list->listView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<FolloweeCell>(
        list->listView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->descriptionLabel()->text(), FolloweeCell::kNoDescription);
    EXPECT_EQ(list->followees()[1]->description, FolloweeCell::kNoDescription);  // on the record too
    EXPECT_EQ(cell->followersLabel()->text(), "9999人关注");

    EXPECT_EQ(list->rowForIndexTitle("B"), 1);
    EXPECT_EQ(list->rowForIndexTitle("Q"), std::nullopt);

    list->tableViewDidSelectRowAtIndexPath(*list->listView(), ui::IndexPath::indexPathForRow(2, 0));
    auto home = std::dynamic_pointer_cast<FolloweeHomeController>(navigation->topViewController());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->followee, list->followees()[2]);
    EXPECT_EQ(home->followee->isFollow, 2);
    EXPECT_EQ(home->title(), "Carl");
}

TEST_F(FolloweeListTest, EachUnfollowReplyRemovesTheFolloweeItWasSentFor) {
    // Two swipes before any reply: each reply removes its own followee.
    list->unfollowRow(0);
    list->unfollowRow(2);
    ASSERT_TRUE(env.runUntil([&] { return list->followees().size() == 1; }));
    EXPECT_EQ(ids(), std::vector<int64_t>{103});
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(list->downloader()->count(), 1u);
    const auto sent = sandbox.appRoad().calls("feed.unfollow");
    ASSERT_EQ(sent.size(), 2u);
    // The two requests are under way together: the server may hear them in either order.
    std::set<int64_t> unfollowed;
    for (const auto& call : sent) unfollowed.insert(call.data["followeeId"].get<int64_t>());
    EXPECT_EQ(unfollowed, (std::set<int64_t>{101, 104}));
    EXPECT_FALSE(MyFolloweeCache::sharedInstance()->isContainedAccount(101));

    // The last one: the table shows its empty row; leaving saves the cache's file.
    list->unfollowRow(0);
    ASSERT_TRUE(env.runUntil([&] { return list->followees().empty(); }));
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 1);  // the empty-state row
    EXPECT_TRUE(list->followeesChanged());
    list->viewWillDisappear(false);
    auto saved = base::Plist::readFile(*MyFolloweeCache::localFilePath());
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, base::Json::array());
}

TEST(FolloweeCellTest, FollowerTextsAndSquaredAvatars) {
    const std::pair<int64_t, std::optional<std::string>> texts[] = {
        {-1, std::nullopt}, {0, std::nullopt}, {1, "1人关注"}, {9999, "9999人关注"},
        {10000, "1.0万人关注"}, {23117, "2.3万人关注"}};
    for (const auto& [number, text] : texts) EXPECT_EQ(FolloweeCell::followersText(number), text) << number;

    EXPECT_EQ(cropAvatar2Square(nullptr), nullptr);
    auto wide = cropAvatar2Square(ui::Image::filled({40, 20}, ui::Color::whiteColor()));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size(), (ui::Size{20, 20}));
    auto tall = cropAvatar2Square(ui::Image::filled({10, 30}, ui::Color::whiteColor()));
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->size(), (ui::Size{10, 10}));
}

// The bar button and the empty list's button open the discover-accounts page; coming back
// reloads the list from the server.
TEST_F(FolloweeListTest, AddingFolloweesOpensDiscoverAndReloadsOnReturn) {
    ASSERT_TRUE(list->navigationItem()->rightBarButtonItem());
    const size_t asked = sandbox.appRoad().calls("feed.followeeList").size();
    list->addFollowee();
    auto discover = std::dynamic_pointer_cast<FollowingViewController>(navigation->topViewController());
    ASSERT_TRUE(discover);
    EXPECT_TRUE(discover->hidesBottomBarWhenPushed);
    EXPECT_TRUE(list->addingFollowee());
    navigation->popViewControllerAnimated(false);
    list->viewWillAppear(false);  // the list shows again
    ASSERT_TRUE(env.runUntil([&] { return sandbox.appRoad().calls("feed.followeeList").size() == asked + 1; }));
    EXPECT_FALSE(list->addingFollowee());

    // The empty list shows the add button, which opens the page too.
    auto emptyCell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "empty");
    ASSERT_TRUE(list->customEmptyCell(*emptyCell));
    std::shared_ptr<ui::Button> add;
    for (const auto& view : emptyCell->contentView()->subviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) add = button;
    ASSERT_TRUE(add);
    EXPECT_EQ(add->currentTitle().value_or(""), base::Bundle::localizedString("ZD_AddFollowee2"));
    add->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(std::dynamic_pointer_cast<FollowingViewController>(navigation->topViewController()));
}

}  // namespace
