// The discover-accounts page against the sandbox's app server: how the outline fills the
// sections (and moves them up when one is missing), ten tiles at most with the whole list
// handed on, the category grid with an odd count, the empty page and the failing outline, the
// collected-shops row behind a login, and what a tile, a category and the scan button open.
#include "UI/Feed/FollowingViewController.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/Followee.h"
#include "SDK/Gateway/ZAPI.h"
#include "Assist/VariableOrderDownloader.h"
#include "base/Bundle.h"
#include "UI/Feed/AddFolloweeViewController.h"
#include "UI/Feed/FolloweeHomeController.h"
#include "UI/Scan/AVReaderViewController.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace {

using sandbox::AppServerRoad;

base::Json accounts(int count, int firstId) {
    base::Json list = base::Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"id", firstId + i}, {"followeeType", 3}, {"followeeRawId", std::to_string(7000 + firstId + i)},
                        {"name", "帐号" + std::to_string(firstId + i)}, {"followNumber", 12345}});
    return list;
}

base::Json categories(int count) {
    base::Json list = base::Json::array();
    for (int i = 1; i <= count; ++i) list.push_back({{"id", i}, {"name", "分类" + std::to_string(i)}, {"avatar", ""}});
    return list;
}

std::string outlineBody(const base::Json& first, const base::Json& second, const base::Json& groups) {
    return AppServerRoad::replyBody(0, "成功",
                                    {{"list",
                                      {{{"type", 0}, {"title", "为你推荐"}, {"list", first}},
                                       {{"type", 0}, {"title", "热门关注"}, {"list", second}},
                                       {{"type", 1}, {"title", "分类"}, {"list", groups}}}}});
}

struct FollowingTest : ::testing::Test {
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::create();
    std::shared_ptr<FollowingViewController> page = FollowingViewController::create();

    void open(const std::string& body = "") {
        if (!body.empty()) sandbox.appRoad().script("followee.outline", {.body = body});
        navigation->pushViewController(page, false);
        page->view()->setFrame({0, 0, 320, 480});
        ASSERT_TRUE(env.runUntil([&] { return page->loaded(); }));
        env.runUntilIdle();
    }
    std::shared_ptr<ui::TableViewCell> cellOf(ui::TableView& table, int row) {
        table.layoutIfNeeded();
        return table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0));
    }
};

TEST_F(FollowingTest, TheOutlineFillsTheSectionsFromTheTop) {
    open(outlineBody(accounts(11, 100), accounts(3, 200), categories(5)));
    EXPECT_EQ(page->title(), base::Bundle::localizedString("ZD_AddFollowee"));
    EXPECT_EQ(page->titleLabel1()->text(), "为你推荐");
    EXPECT_EQ(page->titleLabel2()->text(), "热门关注");
    EXPECT_FALSE(page->firstTableView()->isHidden());
    EXPECT_EQ(page->titleLabel1()->frame().origin.y, 69 + 13);
    EXPECT_EQ(page->titleLabel2()->frame().origin.y, 229 + 18);
    EXPECT_EQ(page->titleLabel3()->frame().origin.y, 389 + 20);
    EXPECT_EQ(page->categoryTableView()->frame().origin.y, 389 + 44);
    // Eleven accounts: ten tiles.
    EXPECT_EQ(page->firstTableView()->numberOfRowsInSection(0), 10);
    EXPECT_EQ(page->secondTableView()->numberOfRowsInSection(0), 3);
    // The turned strip lies across its panel.
    const ui::Rect strip = page->firstTableView()->frame();
    EXPECT_NEAR(strip.origin.x, 15, 0.01);
    EXPECT_NEAR(strip.size.width, 290, 0.01);
    EXPECT_NEAR(strip.size.height, 120, 0.01);
    // Five categories: three rows, 3 × 79 + 2 high; the page scrolls to its end.
    EXPECT_EQ(page->categoryTableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(page->categoryTableView()->frame().size.height, 239);
    EXPECT_EQ(page->mainScrollView()->contentSize().height, 389 + 44 + 239 + 20);
    EXPECT_TRUE(page->emptyImageView()->isHidden());
    // One download per avatar and icon, strips first.
    EXPECT_EQ(page->downloader()->count(), 11u + 3u + 5u);
    // A tile shows its name and followers.
    auto tile = cellOf(*page->secondTableView(), 1);
    ASSERT_TRUE(tile);
    bool named = false, counted = false;
    for (const auto& view : tile->contentView()->subviews().front()->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) {
            named = named || label->text() == "帐号201";
            counted = counted || label->text() == "1.2万人关注";
        }
    EXPECT_TRUE(named);
    EXPECT_TRUE(counted);
}

TEST_F(FollowingTest, MissingSectionsMoveTheNextUpOrLeaveTheEmptyPage) {
    struct Case {
        const char* name;
        int first, second, groups;
        double title2Y;  // nullopt-like: -1 when hidden
        bool empty;
    };
    const Case cases[] = {
        {"no first strip", 0, 2, 2, 69 + 18, false},
        {"no categories, some accounts", 2, 0, 0, -1, false},
        {"nothing", 0, 0, 0, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.appRoad().clearCalls();
        page = FollowingViewController::create();
        open(outlineBody(accounts(c.first, 100), accounts(c.second, 200), categories(c.groups)));
        EXPECT_EQ(page->firstTableView()->isHidden(), c.first == 0);
        EXPECT_EQ(page->secondTableView()->isHidden(), c.second == 0);
        EXPECT_EQ(page->categoryTableView()->isHidden(), c.groups == 0);
        if (c.title2Y >= 0) {
            EXPECT_EQ(page->titleLabel2()->frame().origin.y, c.title2Y);
        }
        EXPECT_EQ(page->emptyImageView()->isHidden(), !c.empty);
        EXPECT_EQ(page->emptyLabel()->isHidden(), !c.empty);
    }
}

TEST_F(FollowingTest, AFailingOutlineShowsTheMessageAndTheEmptyPage) {
    open(AppServerRoad::replyBody(-1, "服务忙"));
    EXPECT_EQ(ZDTipsManager::sharedManager()->HUD->labelText(), "服务忙");
    EXPECT_TRUE(page->firstTableView()->isHidden());
    EXPECT_TRUE(page->secondTableView()->isHidden());
    EXPECT_TRUE(page->categoryTableView()->isHidden());
    EXPECT_FALSE(page->emptyImageView()->isHidden());
    EXPECT_FALSE(page->emptyLabel()->isHidden());

    // A pull asks again and fills the page.
    sandbox.appRoad().script("followee.outline", {.body = outlineBody(accounts(1, 100), accounts(0, 0), categories(1))});
    page->refreshDidTriggerRefresh(*page->refreshView());
    EXPECT_TRUE(page->isLoading());
    ASSERT_TRUE(env.runUntil([&] { return !page->isLoading(); }));
    EXPECT_FALSE(page->firstTableView()->isHidden());
    EXPECT_TRUE(page->emptyImageView()->isHidden());
    EXPECT_TRUE(page->refreshDataSourceLastUpdated(*page->refreshView()).has_value());
}

TEST_F(FollowingTest, AnOddCategoryCountLeavesTheLastRightHalfEmptyAndDead) {
    open(outlineBody(accounts(0, 0), accounts(0, 0), categories(3)));
    ASSERT_EQ(page->categoryTableView()->numberOfRowsInSection(0), 2);
    // Fill a reused row with a full pair first, then the last row.
    auto row = cellOf(*page->categoryTableView(), 1);
    ASSERT_TRUE(row);
    auto right = std::dynamic_pointer_cast<ui::Button>(row->contentView()->viewWithTag(2));
    auto left = std::dynamic_pointer_cast<ui::Button>(row->contentView()->viewWithTag(1));
    ASSERT_TRUE(right && left);
    EXPECT_TRUE(right->isHidden());
    EXPECT_FALSE(left->isHidden());
    for (const auto& view : row->contentView()->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && label->frame().origin.x == 160) {
            EXPECT_TRUE(label->isHidden());
        }
    EXPECT_FALSE(page->categoryIndex(1, 2));
    EXPECT_EQ(page->categoryIndex(1, 1), 2u);
    // Even a tap sent to the hidden half opens nothing.
    page->onClickCategory(*right);
    env.runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // The left half opens its category's accounts.
    page->onClickCategory(*left);
    auto adder = std::dynamic_pointer_cast<AddFolloweeViewController>(navigation->topViewController());
    ASSERT_TRUE(adder);
    EXPECT_EQ(adder->followeeSource, 3);
    EXPECT_EQ(adder->sourceName, "分类3");
}

TEST_F(FollowingTest, TilesShowAllAndTheScanButtonOpenTheirScreens) {
    open(outlineBody(accounts(11, 100), accounts(2, 200), categories(0)));
    page->enterAccountList(1);
    auto adder = std::dynamic_pointer_cast<AddFolloweeViewController>(navigation->topViewController());
    ASSERT_TRUE(adder);
    EXPECT_EQ(adder->followeeSource, FollowingViewController::kHandedOverSource);
    EXPECT_EQ(adder->candidates.size(), 11u);  // the whole list, not the ten shown
    navigation->popViewControllerAnimated(false);

    page->tableViewDidSelectRowAtIndexPath(*page->secondTableView(), ui::IndexPath::indexPathForRow(1, 0));
    auto home = std::dynamic_pointer_cast<FolloweeHomeController>(navigation->topViewController());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->followee, page->recommandAccounts2()[1]);
    EXPECT_EQ(home->title(), "帐号201");
    navigation->popViewControllerAnimated(false);

    page->enterQRScan();
    auto scan = std::dynamic_pointer_cast<AVReaderViewController>(navigation->topViewController());
    ASSERT_TRUE(scan);
    EXPECT_TRUE(scan->hidesBottomBarWhenPushed);
}

TEST_F(FollowingTest, TheCollectedShopsOpenAfterALogin) {
    open(outlineBody(accounts(1, 100), accounts(0, 0), categories(0)));
    ASSERT_FALSE(ZAPI::isLoggedIn());
    page->enterShop();
    ASSERT_TRUE(page->portableLogin());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    page->zdPortableLoginCancelled(*page->portableLogin());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    page->zdPortableLoginSuccess(*page->portableLogin());
    auto adder = std::dynamic_pointer_cast<AddFolloweeViewController>(navigation->topViewController());
    ASSERT_TRUE(adder);
    EXPECT_EQ(adder->followeeSource, AddFolloweeViewController::kCollectedShopsSource);
    navigation->popViewControllerAnimated(false);

    sandbox.logIn("discoverer");
    page->enterShop();
    EXPECT_TRUE(std::dynamic_pointer_cast<AddFolloweeViewController>(navigation->topViewController()));
}

}  // namespace
