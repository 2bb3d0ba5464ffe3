// The followed-accounts tab page: it lists the sandbox's newest posts once its table exists,
// and asks again only when the last refresh is more than an hour old.
#include "UI/Feed/PersonalCenterViewController.h"

#include <gtest/gtest.h>

#include "Logic/Engine/AppServerSandbox.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace {

TEST(PersonalCenterTest, ListsTheNewestPostsAndRefreshesAfterAnHour) {
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    auto page = PersonalCenterViewController::create();

    page->checkFeedsForUpdate();  // no table yet: nothing is asked
    env.runUntilIdle();
    EXPECT_TRUE(sandbox.appRoad().calls("feed.list").empty());

    page->view();
    ASSERT_TRUE(env.runUntil([&] { return page->lastRefresh().has_value(); }));
    ASSERT_FALSE(page->feeds().empty());
    EXPECT_EQ(page->feedTable()->numberOfRowsInSection(0), static_cast<int>(page->feeds().size()));
    page->feedTable()->layoutIfNeeded();
    auto cell = page->feedTable()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), page->feeds().front()->followee_name);

    base::Clock::advance(PersonalCenterViewController::kRefreshInterval);
    page->checkFeedsForUpdate();
    env.runUntilIdle();
    EXPECT_EQ(sandbox.appRoad().calls("feed.list").size(), 1u);

    base::Clock::advance(1);
    page->checkFeedsForUpdate();
    ASSERT_TRUE(env.runUntil([&] { return sandbox.appRoad().calls("feed.list").size() == 2; }));
}

}  // namespace
