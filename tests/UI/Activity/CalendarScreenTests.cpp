// The shopping calendar screen on a window: the month grid of the shopper's plans from the
// store file, taps on days, swipes by months and weeks, the week row, today, the day map
// rebuilt on "refreshPlansData", and midnight passing with the screen open.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Calendar/DataManager.h"
#include "SDK/Calendar/Plan.h"
#include "UI/Activity/CalendarViewController.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

const base::TimeZone kZone = base::TimeZone::local();  // the tests run in Asia/Shanghai

base::Date at(int y, int mo, int d, int h = 0, int mi = 0) { return base::dateFromFields({y, mo, d, h, mi}, kZone); }

void addPlan(const std::string& user, const std::string& title, std::optional<base::Date> start,
             const std::string& source = kPlanSourceUser) {
    auto record = DataManager::sharedInstance().insertPlan();
    ASSERT_TRUE(record);
    record->setValueForKey("user_id", user);
    record->setValueForKey("source_id", source);
    record->setValueForKey("title", title);
    record->setValueForKey("url", "action:" + title);
    if (start) record->setValueForKey("start_time", *start);
    record->setValueForKey("is_all_day", start && base::calendarFields(*start, kZone).hour == 0);
}

// What a week row shows: for each of its seven days the number ("" when empty), "*" when
// marked and "()" around a selected day.
std::string rowText(ui::TableViewCell& cell) {
    std::string text;
    for (int tag = 100; tag <= 106; ++tag) {
        auto day = cell.contentView()->viewWithTag(tag);
        std::string number;
        bool marked = false, selected = false;
        for (const auto& sub : day->subviews()) {
            if (sub->tag == 200) marked = true;
            else if (sub->tag == 300) selected = true;
            else if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) number = label->text();
        }
        if (selected) number = "(" + number + ")";
        text += (number.empty() ? "." : number) + (marked ? "*" : "") + (tag < 106 ? " " : "");
    }
    return text;
}

class CalendarScreen : public ::testing::Test {
protected:
    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<CalendarViewController> screen;
    std::vector<std::string> tapped;

    void SetUp() override {
        // Wednesday 12 June 2024, 10:00. June 2024 starts on a Saturday and ends on a Sunday.
        base::Clock::setWall(at(2024, 6, 12, 10).timeIntervalSince1970());
        addPlan("shopper", "Mid-year sale", at(2024, 6, 18));
        addPlan("shopper", "Pick-up", at(2024, 6, 18, 9, 30));
        addPlan("shopper", "Nowhere", std::nullopt);
        addPlan("shopper", "July plan", at(2024, 7, 3));
        addPlan("someone-else", "Not mine", at(2024, 6, 20));
        ASSERT_FALSE(DataManager::sharedInstance().saveContext());
        screen = CalendarViewController::create();
        screen->setUserId("shopper");
        screen->setDetailsClickBlock([this](const std::string& link) { tapped.push_back(link); });
        window->makeKeyAndVisible();
        window->setRootViewController(ui::NavigationController::withRootViewController(screen));
        env.fastForwardBy(0.6);  // the day map is built half a second after loading
    }

    std::vector<std::string> grid() {
        std::vector<std::string> rows;
        auto& table = *screen->calendarTableView;
        for (int row = 0; row < screen->tableViewNumberOfRowsInSection(table, 0); ++row) {
            auto cell = screen->tableViewCellForRowAtIndexPath(table, {0, row});
            rows.push_back(rowText(*cell));
        }
        return rows;
    }
    std::vector<std::string> details() {
        std::vector<std::string> titles;
        if (screen->detailsData)
            for (auto& plan : *screen->detailsData) titles.push_back(plan->stringForKey("title"));
        return titles;
    }
    // A point of the grid, in window coordinates.
    ui::Point gridPoint(double x, double y) {
        return screen->calendarTableView->convertPointToView({x, y}, nullptr);
    }
};

TEST_F(CalendarScreen, MonthGridMarksTheShoppersDaysAndTapsSelectADay) {
    EXPECT_EQ(screen->dateHeaderLabel->text(), "  2024.06");
    EXPECT_EQ(grid(), (std::vector<std::string>{
                          ". . . . . 1 2",
                          "3 4 5 6 7 8 9",
                          "10 11 (12) 13 14 15 16",
                          "17 18* 19 20 21 22 23",
                          "24 25 26 27 28 29 30",
                      }));
    EXPECT_TRUE(details().empty());

    // A tap on Tuesday 18 June: its plans, all-day ones first; a tap on the empty days of
    // the neighbouring months or below the grid changes nothing.
    ui::TouchDriver finger(window);
    finger.tap(gridPoint(46 * 1 + 20, 38 * 3 + 10));
    env.fastForwardBy(0.5);
    EXPECT_EQ(screen->selectedDate(), at(2024, 6, 18));
    EXPECT_EQ(grid()[3], "17 (18)* 19 20 21 22 23");
    EXPECT_EQ(details(), (std::vector<std::string>{"Mid-year sale", "Pick-up"}));
    finger.tap(gridPoint(10, 10));
    env.fastForwardBy(0.5);
    screen->dayLook({10, 38 * 7});
    EXPECT_EQ(screen->selectedDate(), at(2024, 6, 18));

    // Tapping a plan hands its link to the opener.
    screen->tableViewDidSelectRowAtIndexPath(*screen->detailsTableView, {0, 0});
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0].rfind("action:", 0), 0u);
}

TEST_F(CalendarScreen, SwipesMoveByMonthsAndWeeksAcrossYearEnds) {
    ui::TouchDriver finger(window);
    finger.swipe(gridPoint(300, 60), gridPoint(100, 60), 0.15);
    env.fastForwardBy(1);
    EXPECT_EQ(screen->dateHeaderLabel->text(), "  2024.07");
    EXPECT_EQ(grid()[0], "1 2 3* 4 5 6 7");
    // The selected day stays in June: July shows no circle.
    EXPECT_EQ(screen->selectedDate(), at(2024, 6, 12));

    // To the week row: the selected day is not in July, so week 1.
    screen->toggleType(true);
    EXPECT_EQ(grid(), (std::vector<std::string>{"1 2 3* 4 5 6 7"}));
    screen->swipeDays(false);  // from week 1 to June's last week
    EXPECT_EQ(screen->dateHeaderLabel->text(), "  2024.06");
    EXPECT_EQ(grid(), (std::vector<std::string>{"24 25 26 27 28 29 30"}));
    EXPECT_EQ(screen->currWeekOfMonth(), 5);
    screen->swipeDays(false);
    screen->swipeDays(true);
    EXPECT_EQ(screen->currWeekOfMonth(), 5);
    screen->swipeDays(true);  // from June's last week to July's first
    EXPECT_EQ(screen->currMonth(), 7);
    EXPECT_EQ(screen->currWeekOfMonth(), 1);
    env.fastForwardBy(1);

    // Back to the month grid, then on to December and over the year end.
    screen->toggleType(false);
    for (int i = 0; i < 6; ++i) screen->swipeDays(true);
    EXPECT_EQ(screen->dateHeaderLabel->text(), "  2025.01");
    screen->swipeDays(false);
    EXPECT_EQ(screen->dateHeaderLabel->text(), "  2024.12");
    EXPECT_EQ(grid().size(), 6u);  // December 2024 starts on a Sunday
    EXPECT_EQ(grid()[0], ". . . . . . 1");
    env.fastForwardBy(1);

    // Today comes back to June with today selected; the week row shows today's week.
    screen->backToToday();
    EXPECT_EQ(screen->dateHeaderLabel->text(), "  2024.06");
    screen->toggleType(true);
    EXPECT_EQ(grid(), (std::vector<std::string>{"10 11 (12) 13 14 15 16"}));
}

TEST_F(CalendarScreen, DayMapIsRebuiltOnRefreshAndTodayMovesAtMidnight) {
    addPlan("shopper", "New plan", at(2024, 6, 25, 14));
    ASSERT_FALSE(DataManager::sharedInstance().saveContext());
    EXPECT_EQ(grid()[4], "24 25 26 27 28 29 30");
    base::NotificationCenter::defaultCenter().postNotificationName(kRefreshPlansDataNotification);
    EXPECT_EQ(grid()[4], "24 25* 26 27 28 29 30");
    EXPECT_EQ(grid()[3], "17 18* 19 20 21 22 23");  // not doubled, not lost

    // Midnight passes: today's colour goes to the 13th, the selection stays on the 12th.
    base::Clock::setWall(at(2024, 6, 13, 0, 1).timeIntervalSince1970());
    base::NotificationCenter::defaultCenter().postNotificationName(kSignificantTimeChangeNotification);
    EXPECT_EQ(screen->todayDict()["day"], 13);
    EXPECT_EQ(screen->selectedDate(), at(2024, 6, 12));
}

}  // namespace
