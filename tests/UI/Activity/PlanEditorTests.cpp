// The plan editor and the plan detail: adding and changing plans in the calendar store with
// their reminder notifications, the reminder panel's two sets, refused saves and deletes, and
// the detail following the editor's changes.
#include <algorithm>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "SDK/Calendar/DataManager.h"
#include "SDK/Calendar/Plan.h"
#include "UI/Activity/CalendarViewController.h"
#include "UI/Activity/MyPlanDetailViewController.h"
#include "UI/Activity/MyPlanViewController.h"
#include "UI/Kit/ZDViewController.h"
#include "base/Application.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"

namespace {

base::Date planAt(int y, int mo, int d, int h = 0, int mi = 0) {
    return base::dateFromFields({y, mo, d, h, mi}, base::TimeZone::local());
}

std::vector<base::Json> scheduled() { return base::Application::shared()->scheduledLocalNotifications(); }

double fireDate(const base::Json& notification) { return notification[base::kLocalNotificationFireDateKey].get<double>(); }

// Renames the store's table under the open store while `body` runs, so its saves fail.
template <class F>
void withBrokenStore(F body) {
    const std::string path = base::appendPath(DataManager::applicationDocumentsDirectory(), kCalendarStoreFileName);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE \"Plan\" RENAME TO \"Gone\"", nullptr, nullptr, nullptr), SQLITE_OK);
    body();
    ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE \"Gone\" RENAME TO \"Plan\"", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
}

class PlanEditor : public ::testing::Test {
protected:
    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDViewController> root = ZDViewController::create();
    std::shared_ptr<ui::NavigationController> navigation;
    std::vector<base::Json> posted;

    void SetUp() override {
        base::Application::shared()->cancelAllLocalNotifications();
        base::Clock::setWall(planAt(2024, 6, 12, 10).timeIntervalSince1970());
        navigation = ui::NavigationController::withRootViewController(root);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // The store exists before a test breaks it.
        ASSERT_TRUE(DataManager::sharedInstance().managedObjectContext());
        base::NotificationCenter::defaultCenter().addObserverForName(
            kRefreshPlansDataNotification, nullptr, [this](const base::Notification& n) { posted.push_back(n.userInfo); });
    }

    std::shared_ptr<MyPlanViewController> openEditor(std::shared_ptr<store::ManagedObject> plan = nullptr,
                                                     base::Json eventInfo = nullptr) {
        auto editor = MyPlanViewController::create();
        editor->userId = "shopper";
        if (plan) {
            editor->plan = plan;
            editor->completeAction = "update";
        }
        editor->eventInfo = std::move(eventInfo);
        navigation->pushViewController(editor, false);
        env.fastForwardBy(0.5);
        return editor;
    }

    void chooseReminder(MyPlanViewController& editor, int64_t offset) {
        editor.openRemindToolView();
        auto& set = editor.remindView->isAllDay ? editor.remindView->isAllDayButtons : editor.remindView->notAllDayButtons;
        auto button = set.at(std::to_string(offset));
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    }

    std::vector<std::shared_ptr<store::ManagedObject>> plans() {
        return DataManager::sharedInstance().fetchPlans("user_id = %@", {"shopper"});
    }
};

TEST_F(PlanEditor, AddsAnOwnPlanWithItsReminderPostsAndCloses) {
    auto editor = openEditor();
    editor->titleField->setText("取快递");
    editor->titleField->sendActionsForControlEvents(ui::ControlEventEditingChanged);
    editor->saveSelectedDatePicker(planAt(2024, 6, 12, 15), false);
    EXPECT_EQ(editor->planDateFromBtn->currentTitle(), "2024-06-12 下午 03:00");
    chooseReminder(*editor, 1800);
    EXPECT_EQ(editor->planRemindBtn->currentTitle(), "提前 30分钟 提醒");
    EXPECT_TRUE(editor->toolView->isHidden());
    editor->completeClick();
    env.fastForwardBy(1);

    auto stored = plans();
    ASSERT_EQ(stored.size(), 1u);
    const auto form = Plan(stored[0]).converToDictionary();
    EXPECT_TRUE(std::regex_match(form["id"].get<std::string>(), std::regex("1[0-9]{13}")));
    EXPECT_EQ(form["event_id"], form["id"]);
    EXPECT_EQ(form["source_id"], "1");
    EXPECT_EQ(form["title"], "取快递");
    EXPECT_EQ(form["remind_time"], 1800);
    EXPECT_EQ(form["repeat"], (base::Json{{"unit", "n"}, {"interval", 0}}));
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(fireDate(scheduled()[0]), planAt(2024, 6, 12, 14, 30).timeIntervalSince1970());
    EXPECT_EQ(scheduled()[0][base::kLocalNotificationUserInfoKey][kPlanReminderEventIDKey], form["id"]);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]["title"], "取快递");
    EXPECT_EQ(navigation->topViewController(), root);

    // Fired at its time, the reminder carries the plan's title.
    env.fastForwardBy(planAt(2024, 6, 12, 14, 31).timeIntervalSince1970() - base::Date::now().timeIntervalSince1970());
    ASSERT_FALSE(base::Application::shared()->firedLocalNotifications().empty());
    EXPECT_EQ(base::Application::shared()->firedLocalNotifications().back()[base::kLocalNotificationAlertBodyKey], "取快递");
}

// 取消 and 完成 stand in the bar at its own margins, their titles clear of the screen's edges.
TEST_F(PlanEditor, TheBarsButtonsKeepClearOfTheScreensEdges) {
    auto editor = openEditor();
    window->layoutIfNeeded();
    const auto& left = editor->navigationItem()->leftBarButtonItems();
    const auto& right = editor->navigationItem()->rightBarButtonItems();
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    const double width = window->bounds().width();
    for (const auto& item : {left.back(), right.back()}) {
        auto button = std::dynamic_pointer_cast<ui::Button>(item->customView());
        ASSERT_TRUE(button && button->window());
        const ui::Rect frame = button->convertRectToView(button->bounds(), nullptr);
        const ui::Rect title = button->titleLabel()->convertRectToView(button->titleLabel()->bounds(), nullptr);
        SCOPED_TRACE(button->currentTitle().value_or(""));
        EXPECT_GE(frame.x(), 8);
        EXPECT_LE(frame.maxX(), width - 8);
        EXPECT_GE(title.x(), 8);
        EXPECT_LE(title.maxX(), width - 8);
    }
}

TEST_F(PlanEditor, UntitledPlansEndsBeforeTheStartAndPastRemindersAreStoredUnscheduled) {
    auto editor = openEditor();
    editor->saveSelectedDatePicker(planAt(2024, 6, 12, 10, 5), false);
    editor->setEndTime(planAt(2024, 6, 1));
    chooseReminder(*editor, 3600);  // 09:05: already past
    editor->completeClick();
    auto stored = plans();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->stringForKey("title"), "未命名事件");
    EXPECT_EQ(stored[0]->valueForKey("end_time").toDate(), planAt(2024, 6, 12, 10, 5));
    EXPECT_EQ(stored[0]->integerForKey("remind_time"), 3600);
    EXPECT_TRUE(scheduled().empty());
}

TEST_F(PlanEditor, AddingAStoredEventChangesIt) {
    const base::Json event{{"id", 42}, {"title", "大促"}, {"start_time", planAt(2024, 6, 18).timeIntervalSince1970()},
                           {"is_all_day", 1}, {"type", "活动"}, {"url", "action:sale"}};
    openEditor(nullptr, event)->completeClick();
    auto second = openEditor(nullptr, event);
    chooseReminder(*second, -32400);
    second->completeClick();
    auto stored = plans();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->stringForKey("event_id"), "42");
    EXPECT_TRUE(std::regex_match(stored[0]->stringForKey("id"), std::regex("9003[0-9]{13}")));
    EXPECT_EQ(stored[0]->stringForKey("source_id"), kPlanSourceAddedActivity);
    EXPECT_EQ(stored[0]->integerForKey("remind_time"), -32400);
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(fireDate(scheduled()[0]), planAt(2024, 6, 18, 9).timeIntervalSince1970());
}

TEST_F(PlanEditor, AnAddedActivityOutlivesTheActivitySyncWithItsReminder) {
    const double start = planAt(2024, 6, 18, 20).timeIntervalSince1970();
    const base::Json synced{{"id", "77"}, {"title", "大促"}, {"start_time", start}, {"remind_time", 900}};
    auto calendar = CalendarViewController::create();
    calendar->setUserId("shopper");
    calendar->setActivityData(base::Json::array({synced}));
    ASSERT_EQ(plans().size(), 1u);

    // The shopper adds the same activity: a plan of its own beside the synced copy.
    auto editor = openEditor(nullptr, base::Json{{"id", 77}, {"title", "大促"}, {"start_time", start}});
    chooseReminder(*editor, 3600);
    editor->completeClick();
    auto sources = [&] {
        std::vector<std::string> out;
        for (auto& plan : plans()) out.push_back(plan->stringForKey("source_id") + ":" + plan->stringForKey("event_id"));
        std::sort(out.begin(), out.end());
        return out;
    };
    ASSERT_EQ(sources(), (std::vector<std::string>{"9002:77", "9003:77"}));
    auto fireDates = [] {
        std::vector<double> out;
        for (auto& n : scheduled()) out.push_back(fireDate(n));
        std::sort(out.begin(), out.end());
        return out;
    };
    ASSERT_EQ(fireDates(), (std::vector<double>{start - 3600, start - 900}));

    // Syncs that renew the activity, then drop it, leave the shopper's plan and its reminder.
    calendar->setActivityData(base::Json::array({synced}));
    EXPECT_EQ(sources(), (std::vector<std::string>{"9002:77", "9003:77"}));
    EXPECT_EQ(fireDates(), (std::vector<double>{start - 3600, start - 900}));
    calendar->setActivityData(base::Json::array());
    EXPECT_EQ(sources(), (std::vector<std::string>{"9003:77"}));
    EXPECT_EQ(fireDates(), (std::vector<double>{start - 3600}));
    EXPECT_FALSE(DataManager::sharedInstance().managedObjectContext()->hasChanges());
}

TEST_F(PlanEditor, EditingMovesTheReminderWithTheStartAndUnchangedClosesWithoutSaving) {
    auto editor = openEditor();
    editor->titleField->setText("看房");
    editor->titleField->sendActionsForControlEvents(ui::ControlEventEditingChanged);
    editor->saveSelectedDatePicker(planAt(2024, 6, 14, 20), false);
    editor->completeClick();
    auto plan = plans().at(0);
    ASSERT_TRUE(scheduled().empty());

    // Nothing changed: posted, closed, nothing written.
    posted.clear();
    openEditor(plan)->completeClick();
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_FALSE(DataManager::sharedInstance().managedObjectContext()->hasChanges());
    EXPECT_EQ(navigation->topViewController(), root);

    // "不提醒" to 30 minutes schedules one; back to "不提醒" cancels it.
    auto edit = openEditor(plan);
    EXPECT_EQ(edit->planDateFromBtn->currentTitle(), "2024-06-14 下午 08:00");
    chooseReminder(*edit, 1800);
    edit->completeClick();
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(fireDate(scheduled()[0]), planAt(2024, 6, 14, 19, 30).timeIntervalSince1970());
    auto off = openEditor(plan);
    chooseReminder(*off, -1);
    off->completeClick();
    EXPECT_TRUE(scheduled().empty());

    // To all-day with "当天": the start moves to 00:00 and the reminder follows it to 09:00.
    auto allDay = openEditor(plan);
    allDay->saveSelectedDatePicker(planAt(2024, 6, 14, 20), true);
    EXPECT_EQ(allDay->planDateFromBtn->currentTitle(), "2024-06-14 全天");
    chooseReminder(*allDay, -32400);
    EXPECT_EQ(allDay->remindView->selectedButton->remindStr, "当天");
    allDay->completeClick();
    EXPECT_EQ(plan->valueForKey("start_time").toDate(), planAt(2024, 6, 14));
    EXPECT_TRUE(plan->boolForKey("is_all_day"));
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(fireDate(scheduled()[0]), planAt(2024, 6, 14, 9).timeIntervalSince1970());
}

TEST_F(PlanEditor, ARefusedSaveIsShownLosesNothingAndKeepsTheOldReminder) {
    auto editor = openEditor();
    editor->saveSelectedDatePicker(planAt(2024, 6, 14, 20), false);
    chooseReminder(*editor, 900);
    editor->completeClick();
    auto plan = plans().at(0);
    ASSERT_EQ(scheduled().size(), 1u);
    const double before = fireDate(scheduled()[0]);

    auto edit = openEditor(plan);
    chooseReminder(*edit, 86400);
    posted.clear();
    withBrokenStore([&] { edit->completeClick(); });
    ASSERT_TRUE(ui::AlertView::visibleAlert());
    EXPECT_EQ(ui::AlertView::visibleAlert()->title(), "保存失败");
    EXPECT_EQ(navigation->topViewController(), edit);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(plan->integerForKey("remind_time"), 900);
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(fireDate(scheduled()[0]), before);
    // What was chosen is still there; a second try is written.
    ui::AlertView::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    edit->completeClick();
    EXPECT_EQ(plan->integerForKey("remind_time"), 86400);
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST(ReminderPanel, TwoSetsOfSixButtonsMadeOnce) {
    test::TestEnvironment env;
    auto panel = ReminderToolView::create({0, 0, 320, 260});
    auto texts = [&] {
        std::vector<std::string> out;
        for (const auto& sub : panel->subviews())
            if (auto button = std::dynamic_pointer_cast<ReminderButton>(sub)) out.push_back(button->remindStr);
        return out;
    };
    panel->displayWithIsAllDay(true, -32400);
    auto allDay = texts();
    std::sort(allDay.begin(), allDay.end());
    std::vector<std::string> expected{"不提醒", "当天", "1天", "2天", "3天", "1周"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(allDay, expected);
    EXPECT_EQ(panel->selectedButton->remindStr, "当天");
    EXPECT_EQ(panel->selectedButton->backgroundColor(), ui::Color::rgba(0.69, 0.09, 0, 1));
    const auto first = panel->isAllDayButtons.at("-1");
    panel->displayWithIsAllDay(false, 7200);
    EXPECT_FALSE(panel->selectedButton);  // no button for two hours
    EXPECT_EQ(panel->notAllDayButtons.at("900")->frame(), (ui::Rect{165, 70, 67.5, 32}));
    panel->displayWithIsAllDay(true, -1);
    EXPECT_EQ(panel->isAllDayButtons.at("-1"), first);
    EXPECT_EQ(texts().size(), 6u);
}

class PlanDetail : public PlanEditor {
protected:
    std::shared_ptr<store::ManagedObject> storePlan(const std::string& id, base::Date start, bool allDay, int64_t remind) {
        auto record = DataManager::sharedInstance().insertPlan();
        record->setValueForKey("user_id", "shopper");
        record->setValueForKey("source_id", kPlanSourceUser);
        record->setValueForKey("id", id);
        record->setValueForKey("event_id", id);
        record->setValueForKey("title", id);
        record->setValueForKey("url", "action:" + id);
        record->setValueForKey("is_all_day", allDay);
        record->setValueForKey("start_time", start);
        record->setValueForKey("remind_time", remind);
        if (remind != kPlanNoReminder) Plan::scheduleReminder(Plan(record).converToDictionary(), base::TimeZone::local());
        EXPECT_FALSE(DataManager::sharedInstance().saveContext());
        return record;
    }
    std::shared_ptr<MyPlanDetailViewController> openDetail(const std::shared_ptr<store::ManagedObject>& plan,
                                                           std::function<void(const std::string&)> opener = nullptr) {
        auto detail = MyPlanDetailViewController::create();
        detail->plan = plan;
        detail->userId = "shopper";
        detail->detailsClickBlock = std::move(opener);
        navigation->pushViewController(detail, false);
        env.fastForwardBy(0.5);
        return detail;
    }
};

TEST_F(PlanDetail, ShowsThePlanAndFollowsTheEditor) {
    auto sale = storePlan("sale", planAt(2013, 12, 12), true, -1);
    auto visit = storePlan("visit", planAt(2024, 6, 20, 14, 30), false, 900);
    EXPECT_EQ(MyPlanDetailViewController::startText(Plan(sale).converToDictionary()), "2013-12-12");
    auto detail = openDetail(visit);
    EXPECT_EQ(detail->planTitle->currentTitle(), "visit");
    EXPECT_EQ(detail->planStartTime->currentTitle(), "2024-06-20 下午 02:30");
    EXPECT_EQ(detail->planRemind->currentTitle(), "提前 15分钟 提醒");

    // The event button without a callback does nothing more, and does not show; with one it
    // hands the link.
    EXPECT_TRUE(detail->detailsBtn->isHidden());
    detail->detailsLook();
    std::string opened;
    detail->detailsClickBlock = [&](const std::string& url) { opened = url; };
    detail->detailsLook();
    EXPECT_EQ(opened, "action:visit");

    detail->editPlan();
    env.fastForwardBy(0.5);
    auto editor = std::dynamic_pointer_cast<MyPlanViewController>(navigation->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->completeAction, "update");
    chooseReminder(*editor, 86400);
    editor->completeClick();
    env.fastForwardBy(0.5);
    EXPECT_EQ(navigation->topViewController(), detail);
    EXPECT_EQ(detail->planRemind->currentTitle(), "提前 1天 提醒");
}

// The event-page button shows only when a tap on it opens a page: a plan with a link, from an
// opener that opens links. Without it the delete button moves up into its place.
TEST_F(PlanDetail, TheEventButtonShowsOnlyWhenItOpensAPage) {
    auto linked = storePlan("sale", planAt(2024, 6, 20, 9), false, kPlanNoReminder);
    auto own = storePlan("own", planAt(2024, 6, 21, 9), false, kPlanNoReminder);
    own->setValueForKey("url", store::Value());
    ASSERT_FALSE(DataManager::sharedInstance().saveContext());
    struct Case {
        const char* name;
        std::shared_ptr<store::ManagedObject> plan;
        bool withOpener, shown;
    } cases[] = {
        {"a link and an opener", linked, true, true},
        {"the shopper's own plan", own, true, false},
        {"no opener", linked, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> opened;
        std::function<void(const std::string&)> opener;
        if (c.withOpener) opener = [&](const std::string& url) { opened.push_back(url); };
        auto detail = openDetail(c.plan, opener);
        EXPECT_EQ(detail->detailsBtn->isHidden(), !c.shown);
        EXPECT_EQ(detail->planDeleteBtn->frame().y(), c.shown ? detail->detailsBtn->frame().maxY() + 16
                                                                : detail->detailsBtn->frame().y());
        if (c.shown) {
            detail->detailsBtn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
            EXPECT_EQ(opened, (std::vector<std::string>{"action:sale"}));
        }
        navigation->popViewControllerAnimated(false);
        env.fastForwardBy(0.5);
    }
}

// The shopper's copy of an activity has an id of its own: deleting it leaves the synced
// activity's reminder, and a reminder of either opens that very plan.
TEST_F(PlanDetail, AnAddedActivityAndItsSyncedCopyKeepTheirOwnReminders) {
    const double start = planAt(2024, 6, 18, 20).timeIntervalSince1970();
    auto calendar = CalendarViewController::create();
    calendar->setUserId("shopper");
    calendar->setActivityData(base::Json::array({base::Json{{"id", "77"}, {"title", "大促"}, {"start_time", start},
                                                            {"remind_time", 900}}}));
    auto editor = openEditor(nullptr, base::Json{{"id", 77}, {"title", "大促"}, {"start_time", start}});
    chooseReminder(*editor, 3600);
    editor->completeClick();
    env.fastForwardBy(1);
    auto added = DataManager::sharedInstance().fetchPlans("source_id = %@", {kPlanSourceAddedActivity});
    auto synced = DataManager::sharedInstance().fetchPlans("source_id = %@", {kPlanSourceActivity});
    ASSERT_EQ(added.size(), 1u);
    ASSERT_EQ(synced.size(), 1u);
    EXPECT_NE(added[0]->stringForKey("id"), synced[0]->stringForKey("id"));
    ASSERT_EQ(scheduled().size(), 2u);
    for (const auto& reminder : scheduled()) {
        const auto planId = reminder[base::kLocalNotificationUserInfoKey][kPlanReminderEventIDKey].get<std::string>();
        const auto& owner = fireDate(reminder) == start - 3600 ? added[0] : synced[0];
        EXPECT_EQ(planId, owner->stringForKey("id"));
    }

    openDetail(added[0])->deletePlan();
    env.fastForwardBy(1);
    EXPECT_EQ(plans().size(), 1u);
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(fireDate(scheduled()[0]), start - 900);
    EXPECT_EQ(scheduled()[0][base::kLocalNotificationUserInfoKey][kPlanReminderEventIDKey], "77");
}

TEST_F(PlanDetail, DeleteCancelsOnlyItsRemindersAndARefusedDeleteStays) {
    auto keep = storePlan("keep", planAt(2024, 6, 20, 9), false, 900);
    auto gone = storePlan("gone", planAt(2024, 6, 21, 9), false, 1800);
    ASSERT_EQ(scheduled().size(), 2u);
    auto detail = openDetail(gone);

    withBrokenStore([&] { detail->deletePlan(); });
    ASSERT_TRUE(ui::AlertView::visibleAlert());
    EXPECT_EQ(ui::AlertView::visibleAlert()->title(), "删除失败");
    ui::AlertView::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(navigation->topViewController(), detail);
    EXPECT_EQ(plans().size(), 2u);
    EXPECT_EQ(scheduled().size(), 2u);

    posted.clear();
    detail->deletePlan();
    env.fastForwardBy(1);
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_EQ(posted.size(), 1u);
    auto left = plans();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->stringForKey("id"), "keep");
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(scheduled()[0][base::kLocalNotificationUserInfoKey][kPlanReminderEventIDKey], "keep");
    (void)keep;
}

}  // namespace
