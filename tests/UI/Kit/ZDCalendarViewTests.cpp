// The calendar view: sizes by month and week start, taps that select (limits, selectable
// dates, neighbouring months), navigation with its animations and callbacks on the virtual
// clock, and the drawing of marks, selection and today.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Kit/NSDateEX.h"
#include "UI/Kit/UIViewZDCalendarViewConvenience.h"
#include "UI/Kit/ZDCalendarView.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "support/Golden.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/Snapshot.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

base::Date day(int y, int m, int d) {
    return base::dateFromFields({y, m, d});
}

class Recorder : public ZDCalendarViewDelegate {
public:
    std::vector<std::string> events;
    void calendarViewDateSelected(ZDCalendarView&, base::Date date) override {
        events.push_back("selected " + ZDCalendarView::dateKey(date));
    }
    void calendarViewDateDeselected(ZDCalendarView&, base::Date date) override {
        events.push_back("deselected " + ZDCalendarView::dateKey(date));
    }
    void calendarViewWillResizeFromToInSeconds(ZDCalendarView&, double from, double to, double seconds) override {
        events.push_back("resize " + std::to_string(int(from)) + ">" + std::to_string(int(to)) + " " +
                         std::to_string(int(seconds * 10)));
    }
    void calendarViewAnimationDidStopFor(ZDCalendarView&, const std::string& name) override {
        events.push_back(name);
    }
};

class CalendarTest : public testing::Test {
protected:
    // Today is `today`, and the calendar opens on its month.
    void open(base::Date today) {
        NSDateEX::setMondayAsFirst(false);
        base::Clock::setWall(today.seconds + 10 * 3600);
        window->makeKeyAndVisible();
        calendar = ZDCalendarView::create();
        calendar->delegate = recorder;
        window->addSubview(calendar);
        env.runUntilIdle();
    }
    // Taps the cell at column `col`, row `row` of the grid.
    void tapCell(int col, int row) {
        ui::TouchDriver(window).tap({col * 46.0 + 20, 58 + row * 38.0 + 20});
        env.runUntilIdle();
    }
    std::string shown() const {
        auto m = calendar->getCurrentMonth();
        return std::to_string(m[0]) + "/" + std::to_string(m[1]);
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDCalendarView> calendar;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(CalendarTest, HeightFollowsTheRowsOfTheMonth) {
    open(day(2014, 3, 10));  // 31 days from a Saturday
    EXPECT_EQ(calendar->numRows(), 6);
    EXPECT_EQ(calendar->frame(), ui::Rect(0, 0, 320, 287));
    open(day(2015, 2, 10));  // 28 days from a Sunday
    EXPECT_EQ(calendar->frame().height(), 211);
    calendar->setMondayAsFirstDay(true);
    EXPECT_EQ(calendar->numRows(), 5);
    EXPECT_EQ(calendar->frame().height(), 249);
    EXPECT_EQ(recorder->events, std::vector<std::string>{"resize 211>249 0"});
    EXPECT_EQ(calendar->calendarMinHeight(), 97);
}

TEST_F(CalendarTest, ConfigurationRejectsBadInput) {
    open(day(2015, 2, 10));
    const auto names = calendar->weekdayNames();
    calendar->setWeekdayNames({"a", "b", "c", "d", "e", "f"});
    calendar->setWeekdayNames({"a", "b", "", "d", "e", "f", "g"});
    EXPECT_EQ(calendar->weekdayNames(), names);
    calendar->setWeekdayNames({"S", "M", "T", "W", "T", "F", "S"});
    EXPECT_EQ(calendar->weekdayNames()[1], "M");
    EXPECT_EQ(calendar->getColor("no such key"), ui::Color::black());
    calendar->markDates({day(2015, 2, 3)});
    calendar->markDatesWithProperties({day(2015, 2, 4), day(2015, 2, 5), day(2015, 2, 6)}, {{}, {}});
    ASSERT_EQ(calendar->markedDates().size(), 1u);
    EXPECT_EQ(calendar->markedProperties()[0].mode, 0);
    calendar->setColorForKey(ui::Color::rgba(0, 1, 0), kZDCMonthTitleColor);
    EXPECT_EQ(calendar->labelCurrentMonth()->textColor(), ui::Color::rgba(0, 1, 0));
}

TEST_F(CalendarTest, TapsSelectWithinTheRules) {
    open(day(2015, 2, 10));
    tapCell(2, 1);  // 10 February
    tapCell(2, 1);  // again: reported again
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"selected 2015/2/10", "selected 2015/2/10"}));
    ASSERT_TRUE(calendar->selectedDate());
    recorder->events.clear();
    calendar->setSelectedDate(*calendar->selectedDate());  // equal: nothing
    EXPECT_TRUE(recorder->events.empty());

    calendar->setMultiselect(true);
    EXPECT_FALSE(calendar->selectedDate());
    calendar->multiselectCount = 2;
    tapCell(0, 0);
    tapCell(1, 0);
    tapCell(2, 0);  // a third day: neither kept nor reported
    tapCell(0, 0);  // tapped again: removed
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"selected 2015/2/1", "selected 2015/2/2",
                                                          "deselected 2015/2/1"}));
    ASSERT_EQ(calendar->selectedDates().size(), 1u);

    recorder->events.clear();
    auto allowed = std::make_shared<const std::vector<base::Date>>(std::vector<base::Date>{day(2015, 2, 20)});
    calendar->setSelectMode(1);
    calendar->setSelectableDates(allowed);
    tapCell(3, 2);  // 18 February: not selectable
    tapCell(5, 2);  // 20 February
    EXPECT_EQ(recorder->events, std::vector<std::string>{"selected 2015/2/20"});
    calendar->setSelectableDates(allowed);  // the same list keeps the selection
    EXPECT_EQ(calendar->selectedDates().size(), 1u);
    calendar->setSelectableDates(std::make_shared<const std::vector<base::Date>>(*allowed));
    EXPECT_TRUE(calendar->selectedDates().empty());
}

TEST_F(CalendarTest, NeighbouringMonthDaysScrollThereFirstOrDoNothing) {
    open(day(2014, 3, 10));  // lead 6: cell 0 is 23 February
    calendar->setShowOtherMonthDays(false);
    tapCell(0, 0);
    EXPECT_TRUE(recorder->events.empty());
    calendar->setShowOtherMonthDays(true);
    tapCell(0, 0);
    EXPECT_EQ(shown(), "2014/2");
    EXPECT_TRUE(calendar->isAnimating());
    env.fastForwardBy(0.3);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"resize 287>249 3", "selected 2014/2/23",
                                                          "showPreviousMonth"}));
    EXPECT_FALSE(calendar->isAnimating());
    EXPECT_EQ(calendar->animationViewA(), nullptr);
    EXPECT_EQ(calendar->subviews().size(), 2u);  // the two labels only
}

TEST_F(CalendarTest, ModesAndStepsAnimateAndReport) {
    open(day(2015, 1, 20));
    calendar->showNextWeek();  // month mode: nothing
    EXPECT_FALSE(calendar->isAnimating());
    calendar->switchToWeekMode(std::nullopt);
    EXPECT_EQ(calendar->viewMode(), 1);
    ui::TouchDriver(window).swipe({250, 150}, {50, 150});  // during the animation: nothing
    env.fastForwardBy(0.3);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"resize 249>97 3", "switchToWeekMode"}));
    EXPECT_EQ(calendar->frame().height(), 97);
    recorder->events.clear();

    calendar->showNextMonth();  // week mode: nothing
    for (int i = 0; i < 3; ++i) {
        calendar->showNextWeek();
        calendar->showNextWeek();  // ignored while the first runs
        env.fastForwardBy(0.3);
    }
    EXPECT_EQ(ZDCalendarView::dateKey(calendar->currentMonth()), "2015/2/10");
    calendar->switchToNormalMode();
    env.fastForwardBy(0.3);
    EXPECT_EQ(shown(), "2015/2");
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"showNextWeek", "showNextWeek", "showNextWeek",
                                                          "resize 97>211 3", "switchToNormalMode"}));
    recorder->events.clear();

    calendar->gotoDate(day(2015, 2, 25));  // the month shown: no resize
    env.fastForwardBy(0.3);
    EXPECT_EQ(recorder->events, std::vector<std::string>{"gotoDate"});
    recorder->events.clear();
    ui::TouchDriver(window).swipe({250, 150}, {50, 150});
    env.fastForwardBy(1);
    EXPECT_EQ(shown(), "2015/3");
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"resize 211>249 3", "showNextMonth"}));
}

TEST_F(CalendarTest, DrawsMarksSelectionTodayAndPassedDays) {
    open(day(2013, 11, 13));
    calendar->setFillShape(1);
    calendar->setMondayAsFirstDay(true);
    calendar->markDatesWithProperties({day(2013, 11, 5), day(2013, 11, 13), day(2013, 11, 20), day(2013, 11, 21)},
                                      {{2, std::nullopt, std::nullopt},
                                       {2, std::nullopt, std::nullopt},
                                       {1, ui::Color::rgba(0, 0.6, 0), std::nullopt},
                                       {0, std::nullopt, std::nullopt}});
    calendar->setSelectedDate(day(2013, 11, 21));  // over its fill mark
    env.fastForwardBy(0.3);
    test::expectMatchesGolden(*ui::snapshotView(*calendar, 1), __FILE__, "calendar_month", 24);
    EXPECT_EQ(calendar->labelCurrentMonth()->text(), "2013.11");
}

TEST(CalendarViewConvenience, EachSetterReplacesOneFrameComponent) {
    test::TestEnvironment env;
    namespace frame = UIViewZDCalendarViewConvenience;
    auto view = ui::View::create({10, 20, 30, 40});
    EXPECT_EQ(frame::frameX(view.get()), 10);
    EXPECT_EQ(frame::frameY(view.get()), 20);
    EXPECT_EQ(frame::frameWidth(view.get()), 30);
    EXPECT_EQ(frame::frameHeight(view.get()), 40);
    frame::setFrameX(view.get(), 1);
    EXPECT_EQ(view->frame(), ui::Rect(1, 20, 30, 40));
    frame::setFrameY(view.get(), 2);
    EXPECT_EQ(view->frame(), ui::Rect(1, 2, 30, 40));
    frame::setFrameWidth(view.get(), 3);
    EXPECT_EQ(view->frame(), ui::Rect(1, 2, 3, 40));
    frame::setFrameHeight(view.get(), 4);
    EXPECT_EQ(view->frame(), ui::Rect(1, 2, 3, 4));
    // A calendar is a view like any other: its height is the month's.
    auto calendar = ZDCalendarView::create();
    EXPECT_EQ(frame::frameHeight(calendar.get()), calendar->calendarHeight());
    // No view: 0, and nothing to change.
    EXPECT_EQ(frame::frameX(nullptr), 0);
    EXPECT_EQ(frame::frameHeight(nullptr), 0);
    frame::setFrameWidth(nullptr, 5);
}

}  // namespace
