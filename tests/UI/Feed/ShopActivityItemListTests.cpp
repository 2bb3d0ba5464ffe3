// The shop activity item list against the sandbox's app server: paging by the last row's sort
// key, a pull that starts again from the top, the activity's title and background forms, a
// reply without rows, the tracking record and a failure that leaves the page.
#include "UI/Feed/ShopActivityItemListViewController.h"

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Assist/UIColorEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Gateway/JsonCellData.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDTableView.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

constexpr char kApi[] = "activity.getActivityItemList";

class ShopActivityItemListTest : public testing::Test {
protected:
    ShopActivityItemListTest() {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        env.runUntilIdle();
    }

    // Pushes the page of the activity and runs until its first reply has been handled.
    std::shared_ptr<ShopActivityItemListViewController> open(
        const std::string& id, const std::shared_ptr<UserTrackRecordV2>& record = nullptr) {
        auto page = ShopActivityItemListViewController::create();
        page->activityId = id;
        page->userTrackRecordV2 = record;
        navigation->pushViewController(page, false);
        EXPECT_TRUE(env.runUntil([&] { return calls() > 0 && !page->isLoading(); }));
        return page;
    }

    // Runs one request of the page to its reply.
    void answer(ShopActivityItemListViewController& page, size_t before) {
        EXPECT_TRUE(page.isLoading());
        EXPECT_TRUE(env.runUntil([&] { return calls() > before && !page.isLoading(); }));
    }

    size_t calls() { return sandbox.appRoad().calls(kApi).size(); }
    base::Json sent(size_t index) { return sandbox.appRoad().calls(kApi).at(index).data; }

    void script(const base::Json& data) {
        sandbox.appRoad().script(kApi, {.body = sandbox::AppServerRoad::replyBody(0, "成功", data)});
    }

    static base::Json row(int sort) {
        return {{"type", 2}, {"cells", {{{"text", "item " + std::to_string(sort)}, {"action", "item:id=1"}, {"sort", sort}}}}};
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation =
        ui::NavigationController::withRootViewController(ui::ViewController::create());
};

TEST_F(ShopActivityItemListTest, PagesByTheLastRowsSortAndAPullStartsAgain) {
    const sandbox::CatalogueActivity& activity = sandbox::Catalogue::shared().activities.at(0);
    const std::string id = std::to_string(activity.id);
    auto page = open(id);
    ASSERT_EQ(calls(), 1u);
    EXPECT_EQ(sent(0), (base::Json{{"id", id}, {"position", 0}, {"size", 6}}));
    ASSERT_EQ(page->jsonRows().size(), 6u);
    EXPECT_TRUE(page->hasMore());
    EXPECT_EQ(page->lastSortId(), 12u);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 6);
    EXPECT_DOUBLE_EQ(page->tableView()->rectForRowAtIndexPath({0, 0}).size.height, page->jsonRows()[0]->height);

    // The title follows a moment after the rows; the picture background is tiled behind.
    EXPECT_NE(page->title(), std::optional<std::string>(activity.title));
    env.fastForwardBy(ShopActivityItemListViewController::kTitleDelay);
    EXPECT_EQ(page->title(), std::optional<std::string>(activity.title));
    EXPECT_TRUE(env.runUntil([&] {
        return page->tableView()->backgroundView()->backgroundColor().pattern != nullptr;
    }));

    // Load-more sends the last row's sort and appends.
    const auto firstRow = page->jsonRows()[0];
    ASSERT_TRUE(page->loadMoreDataForTableView(*page->tableView()));
    answer(*page, 1);
    EXPECT_EQ(sent(1)["position"], 12);
    EXPECT_GT(page->jsonRows().size(), 6u);
    EXPECT_EQ(page->jsonRows()[0], firstRow);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), static_cast<int>(page->jsonRows().size()));

    // A pull goes back to position 0 and its reply replaces every row.
    ASSERT_TRUE(page->trigRefresh(*page->tableView()));
    EXPECT_EQ(page->lastSortId(), 0u);
    answer(*page, 2);
    EXPECT_EQ(sent(2)["position"], 0);
    ASSERT_EQ(page->jsonRows().size(), 6u);
    EXPECT_NE(page->jsonRows()[0], firstRow);
    EXPECT_EQ(page->lastSortId(), 12u);
}

TEST_F(ShopActivityItemListTest, BackgroundColourAndARepliesWithoutRows) {
    script({{"title", "红色"}, {"hasMore", 1}, {"style", {{"bg", "ff0000"}}}, {"rows", {row(7), row(9)}}});
    auto page = open("9");
    env.fastForwardBy(1);
    EXPECT_EQ(page->tableView()->backgroundColor(), UIColorEX::colorWithHexValue(0xff0000));
    EXPECT_EQ(page->downloader()->count(), 0u);
    ASSERT_EQ(page->jsonRows().size(), 2u);
    EXPECT_EQ(page->lastSortId(), 9u);

    // No rows: the rows, title and background stay, the position too, and paging stops.
    script({{"title", "另一个"}, {"hasMore", 0}, {"style", {{"bg", "00ff00"}}}, {"rows", base::Json::array()}});
    ASSERT_TRUE(page->loadMoreDataForTableView(*page->tableView()));
    answer(*page, 1);
    env.fastForwardBy(1);
    EXPECT_EQ(sent(1)["position"], 9);
    EXPECT_EQ(page->jsonRows().size(), 2u);
    EXPECT_EQ(page->title(), std::optional<std::string>("红色"));
    EXPECT_EQ(page->tableView()->backgroundColor(), UIColorEX::colorWithHexValue(0xff0000));
    EXPECT_FALSE(page->hasMore());
    EXPECT_EQ(page->lastSortId(), 9u);
}

TEST_F(ShopActivityItemListTest, TrackingRecordTakesTheActivityOnlyForShopActivityLists) {
    struct Case {
        const char* listType;
        bool takesId;
    };
    const Case cases[] = {
        {ShopActivityItemListViewController::kHomeListType, true},
        {ShopActivityItemListViewController::kAccountListType, true},
        {"主页_优选活动", false},
    };
    for (const auto& c : cases) {
        auto record = std::make_shared<UserTrackRecordV2>();
        record->listType = c.listType;
        record->listParam = {"a"};
        auto page = open(std::to_string(sandbox::Catalogue::shared().activities.at(1).id), record);
        if (c.takesId)
            EXPECT_EQ(record->listParam, (std::vector<std::string>{"a", page->activityId})) << c.listType;
        else
            EXPECT_EQ(record->listParam, std::vector<std::string>{"a"}) << c.listType;
        EXPECT_EQ(record->action, "kpv");
        EXPECT_EQ(record->objectType, "list_id");
        navigation->popToRootViewControllerAnimated(false);
        env.runUntilIdle();
    }
}

TEST_F(ShopActivityItemListTest, AFailedListLeavesThePageAfterAMoment) {
    // The sandbox refuses an activity it does not hold.
    auto page = open("999999");
    EXPECT_TRUE(page->jsonRows().empty());
    EXPECT_FALSE(page->isLoading());
    EXPECT_FALSE(page->tableView()->isLoading());
    EXPECT_EQ(navigation->topViewController(), page);
    env.fastForwardBy(ShopActivityItemListViewController::kPopDelay - 0.1);
    EXPECT_EQ(navigation->topViewController(), page);
    env.fastForwardBy(0.2);
    EXPECT_NE(navigation->topViewController(), page);
}

}  // namespace
