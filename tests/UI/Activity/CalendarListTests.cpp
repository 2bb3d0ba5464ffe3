// The calendar's plan list: rows with their type tags, deleting a plan with the row's own
// button (store, day map and reminder), list mode's sections and their headers, the nearest
// day, and the date header following the list.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "SDK/Calendar/DataManager.h"
#include "SDK/Calendar/Plan.h"
#include "SDK/TestingReset.h"
#include "UI/Activity/CalendarViewController.h"
#include "UI/Activity/DetailsTableCell.h"
#include "base/Application.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

// The labels of a view and its subviews, in order.
void collectLabels(const ui::View& view, std::vector<std::shared_ptr<ui::Label>>& out) {
    for (const auto& sub : view.subviews()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) out.push_back(label);
        collectLabels(*sub, out);
    }
}

base::Date listAt(int y, int mo, int d, int h = 0) {
    return base::dateFromFields({y, mo, d, h}, base::TimeZone::local());
}

void storeListPlan(const std::string& id, base::Date start, bool allDay, const std::string& type, int64_t remind = -1) {
    auto record = DataManager::sharedInstance().insertPlan();
    ASSERT_TRUE(record);
    record->setValueForKey("user_id", "shopper");
    record->setValueForKey("source_id", type == "周期购" ? kPlanSourcePeriodic : kPlanSourceUser);
    record->setValueForKey("id", id);
    record->setValueForKey("event_id", id);
    record->setValueForKey("title", id);
    record->setValueForKey("type", type);
    record->setValueForKey("is_all_day", allDay);
    record->setValueForKey("start_time", start);
    record->setValueForKey("remind_time", remind);
    if (remind != kPlanNoReminder) Plan::scheduleReminder(Plan(record).converToDictionary(), base::TimeZone::local());
}

class CalendarList : public ::testing::Test {
protected:
    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<CalendarViewController> screen;

    void SetUp() override {
        base::Application::shared()->cancelAllLocalNotifications();
        base::Clock::setWall(listAt(2024, 6, 12, 10).timeIntervalSince1970());
        storeListPlan("sale", listAt(2024, 6, 12), true, "活动");
        storeListPlan("pickup", listAt(2024, 6, 12, 15), false, "", 900);
        storeListPlan("rice", listAt(2024, 6, 20), true, "周期购");
        storeListPlan("trip", listAt(2024, 8, 1, 8), false, "旅行");
        ASSERT_FALSE(DataManager::sharedInstance().saveContext());
        ASSERT_EQ(base::Application::shared()->scheduledLocalNotifications().size(), 1u);
        screen = CalendarViewController::create();
        screen->setUserId("shopper");
        window->makeKeyAndVisible();
        window->setRootViewController(ui::NavigationController::withRootViewController(screen));
        env.fastForwardBy(0.6);
    }

    std::shared_ptr<DetailsTableCell> row(int section, int r) {
        return std::dynamic_pointer_cast<DetailsTableCell>(
            screen->tableViewCellForRowAtIndexPath(*screen->detailsTableView, {section, r}));
    }
    std::vector<std::string> titles(int section) {
        std::vector<std::string> out;
        for (int r = 0; r < screen->tableViewNumberOfRowsInSection(*screen->detailsTableView, section); ++r) {
            std::vector<std::shared_ptr<ui::Label>> labels;
            collectLabels(*row(section, r), labels);
            for (const auto& label : labels)
                if (label->frame().size.width >= 200) out.push_back(label->text());
        }
        return out;
    }
};

TEST_F(CalendarList, RowsShowTagsTimesAndTitles) {
    ASSERT_EQ(titles(0), (std::vector<std::string>{"sale", "pickup"}));
    auto allDay = row(0, 0);
    auto tag = allDay->viewWithTag(DetailsTableCell::kTypeTag);
    EXPECT_EQ(tag->frame(), (ui::Rect{15, 12.5, 45, 20}));
    EXPECT_EQ(tag->backgroundColor(), ui::Color::rgba(0.37, 0.69, 0.95, 1));  // "活动" from the map
    EXPECT_FALSE(tag->isHidden());
    EXPECT_EQ(allDay->viewWithTag(DetailsTableCell::kDeleteTag)->frame(), (ui::Rect{250, 10, 50, 25}));
    EXPECT_EQ(allDay->viewWithTag(DetailsTableCell::kDeleteTag)->alpha(), 0);
    // A timed plan shows its time and a narrower title; the shopper's own, of no type, no tag.
    auto timed = row(0, 1);
    EXPECT_TRUE(timed->viewWithTag(DetailsTableCell::kTypeTag)->isHidden());
    std::vector<std::shared_ptr<ui::Label>> labels;
    collectLabels(*timed, labels);
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](auto& l) { return l->text() == "15:00"; }));

    // Tag colours: deliveries red, known types the map's colour (also when highlighted), others blue.
    const std::map<std::string, ui::Color> map{{"旅行", ui::Color::black()}};
    EXPECT_EQ(DetailsTableCell::tagColor("周期购", map), ui::Color::rgba(0.85, 0.27, 0.33));
    EXPECT_EQ(DetailsTableCell::tagColor("旅行", map), ui::Color::black());
    EXPECT_EQ(DetailsTableCell::tagColor("其他", map), ui::Color::rgba(0.37, 0.69, 0.95));
    auto cell = DetailsTableCell::create();
    cell->colorMap = map;
    cell->create({{"type", "旅行"}, {"title", "t"}, {"is_all_day", 1}}, base::Json::object());
    cell->setHighlighted(true, false);
    EXPECT_EQ(cell->viewWithTag(DetailsTableCell::kTypeTag)->backgroundColor(), ui::Color::black());
}

TEST_F(CalendarList, DeleteWithTheRowsButtonRemovesPlanAndReminderAndSwipesMoveTheButton) {
    auto& table = *screen->detailsTableView;
    // A swipe on the first row shows its button; one on the second moves it there.
    EXPECT_EQ(screen->tableViewEditingStyleForRowAtIndexPath(table, {0, 0}), ui::TableViewCellEditingStyle::None);
    env.fastForwardBy(0.5);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->viewWithTag(DetailsTableCell::kDeleteTag)->alpha(), 1);
    screen->tableViewEditingStyleForRowAtIndexPath(table, {0, 1});
    env.fastForwardBy(0.5);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->viewWithTag(DetailsTableCell::kDeleteTag)->alpha(), 0);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 1})->viewWithTag(DetailsTableCell::kDeleteTag)->alpha(), 1);

    // Deleting "pickup": gone from the list, the store and its reminder with it.
    screen->delBtnClick();
    env.fastForwardBy(0.5);
    EXPECT_EQ(titles(0), (std::vector<std::string>{"sale"}));
    EXPECT_TRUE(base::Application::shared()->scheduledLocalNotifications().empty());
    // The stored row no longer names a plan: nothing more happens.
    screen->delBtnClick();
    EXPECT_EQ(titles(0), (std::vector<std::string>{"sale"}));
    // Written to the file: a new owner over it (the screen, holding the old one's records, goes first).
    screen.reset();
    window->setRootViewController(nullptr);
    env.fastForwardBy(1);
    resetDataManagerForTesting();
    EXPECT_TRUE(DataManager::sharedInstance().fetchPlans("id = %@", {"pickup"}).empty());
    EXPECT_EQ(DataManager::sharedInstance().fetchPlans("user_id = %@", {"shopper"}).size(), 3u);
}

// By finger: a swipe across a row shows the row's own button and opens no plan; the button
// then deletes the plan with its reminder.
TEST_F(CalendarList, AFingerSwipeOnARowShowsItsButtonAndOpensNothing) {
    std::vector<std::string> opened;
    screen->setDetailsClickBlock([&](const std::string& url) { opened.push_back(url); });
    auto& table = *screen->detailsTableView;
    auto cell = table.cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    const ui::Rect shown = cell->convertRectToView(cell->bounds(), nullptr);
    ui::TouchDriver finger(window);
    finger.swipe({shown.midX() + 60, shown.midY()}, {shown.midX() - 60, shown.midY()});
    env.fastForwardBy(0.5);
    EXPECT_TRUE(opened.empty()) << "a swipe is no tap";
    cell = table.cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    auto button = cell->viewWithTag(DetailsTableCell::kDeleteTag);
    ASSERT_TRUE(button);
    ASSERT_EQ(button->alpha(), 1);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->viewWithTag(DetailsTableCell::kDeleteTag)->alpha(), 0);

    finger.tap(button->convertPointToView({button->bounds().midX(), button->bounds().midY()}, nullptr));
    env.fastForwardBy(0.5);
    EXPECT_EQ(titles(0), (std::vector<std::string>{"sale"}));
    EXPECT_TRUE(base::Application::shared()->scheduledLocalNotifications().empty());
    EXPECT_TRUE(opened.empty());
}

// A delete the store refuses keeps the plan listed and stored with its reminder, and says so.
TEST_F(CalendarList, ARefusedDeleteFromTheListShowsATipAndKeepsThePlan) {
    const std::string path = base::appendPath(DataManager::applicationDocumentsDirectory(), kCalendarStoreFileName);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE \"Plan\" RENAME TO \"Gone\"", nullptr, nullptr, nullptr), SQLITE_OK);
    screen->tableViewEditingStyleForRowAtIndexPath(*screen->detailsTableView, {0, 1});
    env.fastForwardBy(0.5);
    screen->delBtnClick();
    env.fastForwardBy(0.5);
    ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE \"Gone\" RENAME TO \"Plan\"", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "删除失败");
    EXPECT_EQ(titles(0), (std::vector<std::string>{"sale", "pickup"}));
    EXPECT_EQ(base::Application::shared()->scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(screen->detailsTableView->cellForRowAtIndexPath({0, 1})->viewWithTag(DetailsTableCell::kDeleteTag)->alpha(), 0);
    EXPECT_FALSE(DataManager::sharedInstance().managedObjectContext()->hasChanges());
    alert->dismissWithClickedButtonIndex(0, false);
    // What the file holds: a new owner over it (the screen, holding the old one's records, goes first).
    screen.reset();
    window->setRootViewController(nullptr);
    env.fastForwardBy(1);
    resetDataManagerForTesting();
    EXPECT_EQ(DataManager::sharedInstance().fetchPlans("id = %@", {"pickup"}).size(), 1u);
}

TEST_F(CalendarList, ListModeSectionsFollowTheDaysAndTheHeaderFollowsTheList) {
    // The last plan of the 20th is deleted in grid mode: list mode gives that day no section.
    screen->dayLook({46 * 3 + 10, 38 * 3 + 10});
    ASSERT_EQ(screen->selectedDate(), listAt(2024, 6, 20));
    screen->tableViewEditingStyleForRowAtIndexPath(*screen->detailsTableView, {0, 0});
    screen->delBtnClick();
    env.fastForwardBy(0.5);

    screen->switchShowType();
    EXPECT_EQ(screen->showType, "list");
    EXPECT_EQ(screen->darevDataKeys, (std::vector<std::string>{"2024-06-12", "2024-08-01"}));
    EXPECT_TRUE(screen->calendarTableView->isHidden());
    env.fastForwardBy(0.5);
    EXPECT_EQ(screen->calendarContainer->frame().size.height, 45);
    auto header = screen->tableViewViewForHeaderInSection(*screen->detailsTableView, 1);
    ASSERT_TRUE(header);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(header->subviews().front())->text(), "周四    2024.08.01");
    EXPECT_EQ(titles(1), (std::vector<std::string>{"trip"}));

    struct Case {
        const char* day;
        const char* nearest;
    };
    for (auto [day, nearest] : {Case{"2024-06-01", "2024-06-12"}, Case{"2024-07-07", "2024-06-12"},
                                Case{"2024-07-08", "2024-08-01"}, Case{"2025-01-01", "2024-08-01"}})
        EXPECT_EQ(screen->caculateNearestDate(day), nearest) << day;

    // Scrolled to August and back to the grid: August, with the 1st selected. (The list is
    // made short enough to scroll.)
    auto frame = screen->detailsTableView->frame();
    frame.size.height = 60;
    screen->detailsTableView->setFrame(frame);
    screen->detailsTableView->scrollToRowAtIndexPath({1, 0}, ui::TableViewScrollPosition::Top, false);
    screen->adjustDateHeader();
    EXPECT_EQ(screen->dateHeaderLabel->text(), "  2024.08");
    screen->switchShowType();
    EXPECT_EQ(screen->showType, "single");
    EXPECT_EQ(screen->selectedDate(), listAt(2024, 8, 1));
    EXPECT_FALSE(screen->calendarTableView->isHidden());
    ASSERT_TRUE(screen->detailsData);
    EXPECT_EQ(screen->detailsData->size(), 1u);
}

TEST(CalendarNearestDay, EqualDistancesKeepTheEarlierDay) {
    test::TestEnvironment env;
    auto screen = CalendarViewController::create();
    EXPECT_FALSE(screen->caculateNearestDate("2013-09-02"));
    screen->darevDataKeys = {"2013-09-01", "2013-09-03"};
    EXPECT_EQ(screen->caculateNearestDate("2013-09-02"), "2013-09-01");
    EXPECT_EQ(screen->caculateNearestDate("2013-09-05"), "2013-09-03");
}

}  // namespace
