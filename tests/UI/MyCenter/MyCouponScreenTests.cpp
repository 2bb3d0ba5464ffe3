// The shopper's coupons against the sandbox's app server, with scripted pages: a page that
// fails or whose first coupon has a status the screen does not know ends the loading and lets
// the same page be asked again; the rows' ticket colours; the history's used coupons followed
// by the expired ones; a segment chosen again; and the login asked of a logged-out shopper.
#include "UI/MyCenter/MyCouponViewController.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Engine/AppServerSandbox.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "support/TestEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

using Screen = MyCouponViewController;
constexpr char kApi[] = "coupon.getCoupons";

base::Json coupons(const std::vector<int>& statuses) {
    base::Json list = base::Json::array();
    int64_t seller = 7001;
    for (int status : statuses)
        list.push_back({{"status", status}, {"sellerId", seller++}, {"shopName", "青瓷坊"}, {"discount", 5},
                        {"condition", "满50可用"}, {"startTime", "2026-06-01 00:00:00"}, {"endTime", "2026-06-30 00:00:00"}});
    return list;
}

class MyCouponScreenTest : public testing::Test {
protected:
    void SetUp() override {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    void logIn() { sandbox.logIn("coupon_shopper"); }
    // The next page of coupons the server gives.
    void page(const std::vector<int>& statuses, bool hasMore) {
        sandbox.appRoad().script(kApi, {.body = sandbox::AppServerRoad::replyBody(
                                             0, "成功", {{"list", coupons(statuses)}, {"hasMore", hasMore}})});
    }
    void failingPage() {
        sandbox.appRoad().script(kApi, {.body = sandbox::AppServerRoad::replyBody(-1, "服务繁忙")});
    }
    void open() {
        screen = Screen::initWithType(0);
        navigation->pushViewController(screen, false);
        screen->view();
        env.runUntilIdle();
    }
    // The (status, page) of every coupon request so far.
    std::vector<std::pair<int, int>> asked() {
        std::vector<std::pair<int, int>> out;
        for (const auto& call : sandbox.appRoad().calls(kApi))
            out.emplace_back(call.data.value("id", 0), call.data.value("position", 0));
        return out;
    }
    bool settled(int list) {
        return env.runUntil([&] { return !screen->isLoading(list); });
    }
    // Scrolls the list past its end, as a shopper reaching its bottom.
    void scrollToEnd(ui::TableView& table) {
        table.layoutIfNeeded();
        table.setContentOffset({0, table.contentSize().height});
    }
    int shownType(ui::TableView& table, int row) {
        auto cell = std::dynamic_pointer_cast<CouponCell>(table.cellForRowAtIndexPath({0, row}));
        return cell ? cell->shownType : -99;
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation =
        ui::NavigationController::withRootViewController(ZDViewController::create());
    std::shared_ptr<Screen> screen;
};

// A failed page, or one whose first coupon has an unknown status, ends the loading and takes
// the spinner away; the next scroll to the end asks that same page again, the first page too.
TEST_F(MyCouponScreenTest, AFailedOrUnknownPageEndsTheLoadingAndIsAskedAgain) {
    struct Case {
        const char* name;
        int segment;
        int status;  // of the list paged
        bool fails;
        int page;  // the page that goes wrong
    };
    for (const Case& c : {Case{"usable, unknown status", 100, Screen::kUsable, false, 2},
                          Case{"usable, failed", 100, Screen::kUsable, true, 2},
                          Case{"used, unknown status", 101, Screen::kUsed, false, 2},
                          Case{"used, failed", 101, Screen::kUsed, true, 2},
                          Case{"usable first page, unknown status", 100, Screen::kUsable, false, 1},
                          Case{"usable first page, failed", 100, Screen::kUsable, true, 1},
                          Case{"used first page, unknown status", 101, Screen::kUsed, false, 1},
                          Case{"used first page, failed", 101, Screen::kUsed, true, 1}}) {
        SCOPED_TRACE(c.name);
        sandbox.appRoad().clearCalls();
        logIn();
        const auto wrongPage = [&] {
            if (c.fails)
                failingPage();
            else
                page({3, c.status}, true);
        };
        // The usable list is asked on opening.
        if (c.segment == 101) page({Screen::kUsable}, false);
        // A full first page of the list paged, or the first page going wrong.
        if (c.page == 1)
            wrongPage();
        else
            page({c.status, c.status, c.status, c.status, c.status}, true);
        open();
        ASSERT_TRUE(settled(100));
        if (c.segment == 101) {
            screen->setSegIndex(101, 1);
            ASSERT_TRUE(settled(101));
        }
        auto& table = c.segment == 100 ? *screen->currentTableView() : *screen->historyTableView();
        const auto& list = c.segment == 100 ? screen->currentCoupons() : screen->historyCoupons();
        const size_t shown = c.page == 1 ? 0 : 5;
        ASSERT_EQ(list.size(), shown);
        EXPECT_FALSE(table.tableFooterView());

        if (c.page == 2) {
            wrongPage();
            scrollToEnd(table);
            ASSERT_TRUE(screen->isLoading(c.segment)) << "no page was asked at the end of the list";
            ASSERT_TRUE(table.tableFooterView()) << "the spinner";
            ASSERT_TRUE(settled(c.segment));
            EXPECT_FALSE(table.tableFooterView());
            EXPECT_EQ(list.size(), shown);
        }

        // More to come: the history asks no expired coupons on its own.
        page({c.status}, true);
        scrollToEnd(table);
        ASSERT_TRUE(settled(c.segment));
        const auto calls = asked();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.back(), std::make_pair(c.status, c.page));
        EXPECT_EQ(calls[calls.size() - 2], std::make_pair(c.status, c.page));
        EXPECT_EQ(list.size(), shown + 1);
        EXPECT_EQ(table.numberOfRowsInSection(0), static_cast<int>(shown + 1));
        navigation->popToRootViewControllerAnimated(false);
        env.runUntilIdle();
    }
}

// Tickets take four colours in turn by row; an expired one is always drawn grey (type 4).
TEST_F(MyCouponScreenTest, RowsTakeTheirColoursInTurnAndExpiredOnesTheirOwn) {
    logIn();
    page({Screen::kUsable, Screen::kNotStarted, Screen::kUsable, Screen::kUsable, Screen::kUsable}, false);
    open();
    ASSERT_TRUE(settled(100));
    auto& current = *screen->currentTableView();
    current.layoutIfNeeded();
    for (int row = 0; row < 5; ++row) EXPECT_EQ(shownType(current, row), row % 4) << row;

    // The history: the used coupons (a short last page), then the expired ones at once.
    page({Screen::kUsed, Screen::kUsed}, false);
    page({Screen::kExpired, Screen::kExpired, Screen::kExpired, Screen::kExpired, Screen::kExpired}, true);
    screen->setSegIndex(101, 1);
    ASSERT_TRUE(env.runUntil([&] { return screen->historyCoupons().size() == 7 && !screen->isLoading(101); }));
    auto& history = *screen->historyTableView();
    history.layoutIfNeeded();
    EXPECT_EQ(shownType(history, 0), 0);
    EXPECT_EQ(shownType(history, 1), 1);
    EXPECT_EQ(shownType(history, 2), 4);

    // The expired coupons page on; their last page ends the paging and the spinner.
    page({Screen::kExpired}, false);
    scrollToEnd(history);
    ASSERT_TRUE(settled(101));
    EXPECT_EQ(screen->historyCoupons().size(), 8u);
    EXPECT_FALSE(history.tableFooterView());
    EXPECT_EQ(asked(), (std::vector<std::pair<int, int>>{{Screen::kUsable, 1}, {Screen::kUsed, 1},
                                                          {Screen::kExpired, 1}, {Screen::kExpired, 2}}));
    const size_t calls = asked().size();
    scrollToEnd(history);
    env.runUntilIdle();
    EXPECT_EQ(asked().size(), calls) << "nothing is left to ask";
}

// Pushed from a tab (the tab bar hidden for it), both pages end at the bottom of the screen:
// scrolled to its end, the last coupon is whole on screen.
TEST_F(MyCouponScreenTest, PagesEndAtTheScreensBottomSoTheLastCouponIsWhole) {
    logIn();
    page({Screen::kUsable, Screen::kUsable, Screen::kUsable, Screen::kUsable, Screen::kUsable}, false);
    auto tabs = ui::TabBarController::create();
    tabs->setViewControllers({navigation});
    window->setRootViewController(tabs);
    window->layoutIfNeeded();
    open();
    ASSERT_TRUE(settled(100));
    window->layoutIfNeeded();
    const double bottom = window->bounds().size.height;
    for (const auto& table : {screen->currentTableView(), screen->historyTableView()}) {
        const ui::Rect frame = table->convertRectToView(table->bounds(), nullptr);
        EXPECT_NEAR(frame.maxY(), bottom, 0.5);
    }
    auto& current = *screen->currentTableView();
    current.layoutIfNeeded();
    current.setContentOffset({0, std::max(0.0, current.contentSize().height - current.bounds().size.height)});
    current.layoutIfNeeded();
    auto last = current.cellForRowAtIndexPath({0, 4});
    ASSERT_TRUE(last);
    EXPECT_LE(last->convertRectToView(last->bounds(), nullptr).maxY(), bottom + 0.5);
    EXPECT_EQ(screen->mainScroll()->frame().size.height, current.frame().size.height);
}

// The segment shown chosen again asks nothing; going back to a loaded one asks nothing either.
TEST_F(MyCouponScreenTest, TheSameSegmentAgainAsksNothing) {
    logIn();
    page({Screen::kUsable}, false);
    page({Screen::kUsed}, false);
    page({Screen::kExpired}, false);
    open();
    ASSERT_TRUE(settled(100));
    screen->setSegIndex(101, 1);
    ASSERT_TRUE(env.runUntil([&] { return asked().size() == 3 && !screen->isLoading(101); }));
    screen->setSegIndex(101, 1);
    screen->setSegIndex(101, 2);
    screen->setSegIndex(100, 1);
    screen->setSegIndex(101, 1);
    env.runUntilIdle();
    EXPECT_EQ(asked().size(), 3u);
    EXPECT_EQ(screen->currentSegIndex(), 101);
    EXPECT_EQ(screen->mainScroll()->contentOffset().x, 320);
}

// Logged out, the screen asks for the login first: a cancel closes both, a login loads the
// usable coupons.
TEST_F(MyCouponScreenTest, ALoggedOutShopperLogsInFirstOrLeavesOnCancel) {
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "logged in");
        VADODAccountInfo::shareInstance()->clearAccountInfo();
        sandbox.appRoad().clearCalls();
        open();
        auto login = std::dynamic_pointer_cast<ui::NavigationController>(screen->presentedViewController());
        ASSERT_TRUE(login);
        auto form = std::dynamic_pointer_cast<MyDarevLoginViewController>(login->topViewController());
        ASSERT_TRUE(form);
        EXPECT_TRUE(asked().empty());
        if (cancel) {
            screen->myDarevLoginViewControllerLoginCancelled(*form);
            env.fastForwardBy(1);
            EXPECT_FALSE(screen->presentedViewController());
            EXPECT_NE(navigation->topViewController(), screen);
            EXPECT_TRUE(asked().empty());
            continue;
        }
        logIn();
        page({Screen::kUsable}, false);
        screen->myDarevLoginViewControllerLoginSuccess(*form);
        ASSERT_TRUE(env.runUntil([&] { return screen->currentCoupons().size() == 1; }));
        EXPECT_EQ(asked(), (std::vector<std::pair<int, int>>{{Screen::kUsable, 1}}));
    }
}

}  // namespace
