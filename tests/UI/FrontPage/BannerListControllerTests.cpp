// The activity item list page against the sandbox's app server: the first activity, moving to
// the next and previous ones with the slide, the "no more" ends, the background forms, the
// overscroll hold, failures and going back.
#include "UI/FrontPage/BannerListController.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/UIColorEX.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Gateway/JsonCellData.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDTableView.h"
#include "base/Bundle.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class ActivityBackListener : public BannerListControllerDelegate {
public:
    bool bannerListControllerDidNavigationBack(BannerListController&) override {
        ++backs;
        return true;
    }
    int backs = 0;
};

class BannerListControllerTest : public testing::Test {
protected:
    BannerListControllerTest() {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        env.runUntilIdle();
    }

    const sandbox::CatalogueActivity& activity(size_t index) {
        return sandbox::Catalogue::shared().activities.at(index);
    }

    // Opens the page of the activity and runs until its first reply has been handled.
    std::shared_ptr<BannerListController> open(const std::string& id, bool notNeededRefresh = false) {
        auto page = BannerListController::init(id);
        page->notNeededRefresh = notNeededRefresh;
        navigation->pushViewController(page, false);
        env.runUntil([&] { return !page->isLoading; });
        env.fastForwardBy(1);
        return page;
    }

    // A pull past the top (previous) or bottom (next) edge, released.
    void pull(BannerListController& page, bool previous) {
        auto table = page.tableView();
        const double y = previous ? -70 : std::max(0.0, table->contentSize().height - table->bounds().size.height) + 70;
        table->setContentOffset({0, y});
        page.scrollViewDidEndDragging(*table, false);
    }

    size_t callsOf(const std::string& api) { return sandbox.appRoad().calls(api).size(); }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation =
        ui::NavigationController::withRootViewController(ui::ViewController::create());
};

TEST_F(BannerListControllerTest, FirstActivityShowsTitleRowsAndPullViews) {
    ASSERT_GE(sandbox::Catalogue::shared().activities.size(), 3u);
    const auto& first = activity(1);
    auto page = open(std::to_string(first.id));
    ASSERT_TRUE(page->isViewLoaded());
    EXPECT_FALSE(page->isBeginningBanner);
    ASSERT_TRUE(page->title().has_value());
    EXPECT_EQ(*page->title(), first.title);
    EXPECT_EQ(page->jsonRows.size(), (first.items.size() + 1) / 2);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), static_cast<int>(page->jsonRows.size()));
    ASSERT_FALSE(page->jsonRows.empty());
    EXPECT_DOUBLE_EQ(page->tableView()->rectForRowAtIndexPath({0, 0}).size.height, page->jsonRows[0]->height);

    ASSERT_TRUE(page->prevLoadView());
    ASSERT_TRUE(page->nextLoadView());
    EXPECT_EQ(page->prevLoadView()->frame(), ui::Rect(0, -65, page->tableView()->bounds().size.width, 65));
    const double bottom = std::max(page->tableView()->bounds().size.height, page->tableView()->contentSize().height);
    EXPECT_DOUBLE_EQ(page->nextLoadView()->frame().origin.y, bottom);
    EXPECT_EQ(page->prevLoadView()->statusLabel()->text(),
              base::Bundle::localizedString("banner_down_refresh_normal"));
    auto extra = BannerListController::extraLabelOf(*page->prevLoadView());
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->text(), "");

    // The page's tracking record names the activity.
    ASSERT_TRUE(page->userTrackRecordV2);
    ASSERT_GE(page->userTrackRecordV2->listParam.size(), 3u);
    EXPECT_EQ(page->userTrackRecordV2->listParam[1], std::to_string(first.id));
    EXPECT_EQ(page->userTrackRecordV2->listParam[2], first.title);
    EXPECT_EQ(page->userTrackRecordV2->action, "kpv");
    EXPECT_EQ(page->userTrackRecordV2->objectType, "list_id");

    // The sandbox's style sends a picture: the background downloader fetches it.
    ASSERT_TRUE(page->downloader());
    EXPECT_TRUE(env.runUntil([&] {
        return page->tableView()->backgroundView()->backgroundColor().pattern != nullptr;
    }));
}

TEST_F(BannerListControllerTest, PullUpSlidesInTheNextActivityAndPullDownThePrevious) {
    const auto& middle = activity(1);
    auto page = open(std::to_string(middle.id));
    ASSERT_TRUE(page->nextLoadView());
    const ui::Rect tableFrame = page->tableView()->frame();

    pull(*page, false);
    ASSERT_TRUE(env.runUntil([&] { return callsOf("banner.activeList") == 1; }));
    const auto index = sandbox.appRoad().calls("banner.activeList").front();
    EXPECT_EQ(index.data["position"], middle.id);
    EXPECT_EQ(index.data["direct"], 1);
    EXPECT_EQ(index.data["size"], 1);

    const auto& next = activity(2);
    ASSERT_TRUE(env.runUntil([&] { return page->bannerId == std::to_string(next.id) && !page->isLoading; }));
    ASSERT_TRUE(page->title().has_value());
    EXPECT_EQ(*page->title(), next.title);
    // The slide runs for 0.4 s: the table starts a height lower and interaction is off.
    EXPECT_FALSE(page->tableView()->userInteractionEnabled);
    EXPECT_FALSE(page->prevLoadView() == nullptr);
    EXPECT_DOUBLE_EQ(page->tableView()->contentOffset().y, 0);
    env.fastForwardBy(0.5);
    EXPECT_TRUE(page->tableView()->userInteractionEnabled);
    EXPECT_TRUE(page->view()->userInteractionEnabled);
    EXPECT_EQ(page->tableView()->frame(), tableFrame);

    pull(*page, true);
    ASSERT_TRUE(env.runUntil([&] { return page->bannerId == std::to_string(middle.id) && !page->isLoading; }));
    EXPECT_EQ(sandbox.appRoad().calls("banner.activeList").back().data["direct"], -1);
    env.fastForwardBy(0.5);
    // The previous activity shows its end.
    const double end = std::max(0.0, page->tableView()->contentSize().height - page->tableView()->bounds().size.height);
    EXPECT_DOUBLE_EQ(page->tableView()->contentOffset().y, end);
}

TEST_F(BannerListControllerTest, AnExhaustedSideSaysSoAndCanBeAskedAgain) {
    auto page = open(std::to_string(activity(0).id));  // the first of the index
    pull(*page, true);
    ASSERT_TRUE(env.runUntil([&] { return page->prevBannerId == page->bannerId; }));
    env.runUntilIdle();
    EXPECT_EQ(page->prevBannerId, page->bannerId);
    ASSERT_TRUE(page->prevLoadView());
    ASSERT_TRUE(page->nextLoadView());
    EXPECT_EQ(BannerListController::extraLabelOf(*page->prevLoadView())->text(),
              base::Bundle::localizedString("banner_down_refresh_no_banner"));
    EXPECT_EQ(BannerListController::extraLabelOf(*page->nextLoadView())->text(), "");

    pull(*page, true);
    EXPECT_TRUE(env.runUntil([&] { return callsOf("banner.activeList") == 2; }));
}

TEST_F(BannerListControllerTest, NotNeededRefreshShowsExactlyOneActivity) {
    auto page = open(std::to_string(activity(1).id), true);
    ASSERT_FALSE(page->jsonRows.empty());
    EXPECT_FALSE(page->prevLoadView());
    EXPECT_FALSE(page->nextLoadView());
}

TEST_F(BannerListControllerTest, BackgroundFormsAndEmptyActivities) {
    struct Case {
        const char* bg;
        bool hasRows;
        std::optional<ui::Color> tableColor;
    };
    const Case cases[] = {
        {"ff0000", true, UIColorEX::colorWithHexValue(0xff0000)},
        {"", true, std::nullopt},
        {"ff0000", false, std::nullopt},  // no rows: nothing changes, no pull views
    };
    for (const auto& c : cases) {
        base::Json rows = base::Json::array();
        if (c.hasRows)
            rows.push_back({{"type", 1}, {"cells", {{{"text", "hello"}, {"action", "item:id=1"}}}}});
        sandbox.appRoad().script("banner.getBannerItem",
                                 {.body = sandbox::AppServerRoad::replyBody(
                                      0, "成功", {{"title", "T"}, {"style", {{"bg", c.bg}}}, {"rows", rows}})});
        auto page = open("9");
        const auto before = page->tableView()->backgroundColor();
        EXPECT_EQ(page->jsonRows.size(), c.hasRows ? 1u : 0u) << c.bg;
        if (c.tableColor)
            EXPECT_EQ(page->tableView()->backgroundColor(), *c.tableColor) << c.bg;
        else
            EXPECT_EQ(page->tableView()->backgroundColor(), before) << c.bg;
        EXPECT_EQ(page->prevLoadView() != nullptr, c.hasRows) << c.bg;
        EXPECT_FALSE(page->downloader()) << c.bg;
        navigation->popToRootViewControllerAnimated(false);
        env.runUntilIdle();
    }
}

TEST_F(BannerListControllerTest, OverscrollAtTheTopIsHeldAt66Points) {
    auto page = open(std::to_string(activity(1).id));
    ASSERT_TRUE(page->prevLoadView());
    auto table = page->tableView();
    table->setContentOffset({0, -120});
    EXPECT_DOUBLE_EQ(table->contentOffset().y, -66);
    table->setContentOffset({0, -40});
    EXPECT_DOUBLE_EQ(table->contentOffset().y, -40);
    const double top = page->nextLoadView()->frame().origin.y;
    table->setContentOffset({0, top - table->bounds().size.height + 120});
    EXPECT_DOUBLE_EQ(table->contentOffset().y, top - table->bounds().size.height + 66);
}

TEST_F(BannerListControllerTest, FailuresShowTheErrorAndDropThePullViews) {
    auto page = open(std::to_string(activity(1).id));
    ASSERT_TRUE(page->prevLoadView());
    sandbox.appRoad().script("banner.activeList", {.body = sandbox::AppServerRoad::replyBody(-1, "活动索引不可用")});
    pull(*page, false);
    ASSERT_TRUE(env.runUntil([&] { return callsOf("banner.activeList") == 1 && !page->prevLoadView(); }));
    EXPECT_FALSE(page->nextLoadView());
    EXPECT_FALSE(page->tableView()->bounces);
    EXPECT_FALSE(page->isLoading);
    auto tips = ZDTipsManager::sharedManager();
    ASSERT_TRUE(tips->HUD);
    EXPECT_EQ(tips->HUD->labelText(), "活动索引不可用");

    // A failed first activity leaves an empty page that can only go back.
    auto missing = open("999999");
    EXPECT_TRUE(missing->jsonRows.empty());
    EXPECT_FALSE(missing->prevLoadView());
    EXPECT_FALSE(missing->tableView()->bounces);
}

TEST_F(BannerListControllerTest, BackTellsTheDelegateOrPops) {
    auto page = open(std::to_string(activity(1).id));
    auto listener = std::make_shared<ActivityBackListener>();
    page->delegate = listener;
    page->actionBack();
    EXPECT_EQ(listener->backs, 1);
    EXPECT_EQ(navigation->topViewController(), page);

    page->delegate.reset();
    page->actionBack();
    env.fastForwardBy(1);
    EXPECT_NE(navigation->topViewController(), page);
}

}  // namespace
