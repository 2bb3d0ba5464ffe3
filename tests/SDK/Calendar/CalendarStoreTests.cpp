// The calendar's store on a real SQLite file, the plan's dictionary form, identifiers, the
// reminder texts and the reminder notifications.
#include <sqlite3.h>

#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "SDK/Calendar/DataManager.h"
#include "SDK/Calendar/Plan.h"
#include "SDK/TestingReset.h"
#include "base/Application.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "support/TestEnvironment.h"

namespace {

const base::TimeZone kShanghai = *base::TimeZone::named("Asia/Shanghai");

base::Date at(int y, int mo, int d, int h = 0, int mi = 0) {
    return base::dateFromFields({y, mo, d, h, mi}, kShanghai);
}

std::shared_ptr<store::ManagedObject> addPlan(const std::string& user, const std::string& source,
                                              const std::string& event, base::Date start) {
    auto record = DataManager::sharedInstance().insertPlan();
    record->setValueForKey("user_id", user);
    record->setValueForKey("source_id", source);
    record->setValueForKey("event_id", event);
    record->setValueForKey("id", event);
    record->setValueForKey("start_time", start);
    return record;
}

class CalendarStore : public ::testing::Test {
protected:
    test::TestEnvironment env;
    std::shared_ptr<base::Application> app = base::Application::shared();
    void SetUp() override { base::Clock::setWall(at(2024, 5, 10, 12).timeIntervalSince1970()); }
};

TEST_F(CalendarStore, SharedOwnerMakesOneContextAndPlansOutliveReopening) {
    auto& manager = DataManager::sharedInstance();
    EXPECT_EQ(&manager, &DataManager::sharedInstance());
    auto context = manager.managedObjectContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(context, manager.managedObjectContext());

    addPlan("shopper-a", kPlanSourceUser, "1001", at(2024, 5, 12));
    addPlan("shopper-a", kPlanSourcePeriodic, "9001-1", at(2024, 5, 11));
    addPlan("shopper-b", kPlanSourceActivity, "2002", at(2024, 5, 13));
    ASSERT_FALSE(manager.saveContext());
    EXPECT_TRUE(base::fileExists(base::appendPath(DataManager::applicationDocumentsDirectory(),
                                                  kCalendarStoreFileName)));

    // As after a restart: a new owner over the same file.
    resetDataManagerForTesting();
    auto& reopened = DataManager::sharedInstance();
    const auto mine = reopened.fetchPlans("user_id = %@", {"shopper-a"});
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0]->stringForKey("event_id"), "9001-1");  // earliest start first
    EXPECT_EQ(reopened.fetchPlans("source_id = %@", {kPlanSourceActivity}).size(), 1u);
    EXPECT_EQ(reopened.fetchPlans("user_id = %@ AND event_id = %@", {"shopper-b", "1001"}).size(), 0u);
    // A value is bound, never read as part of the query.
    EXPECT_TRUE(reopened.fetchPlans("user_id = %@", {"x' OR '1'='1"}).empty());
    EXPECT_FALSE(reopened.saveContext());  // nothing to save
}

TEST_F(CalendarStore, UnreadableFileIsMovedAsideAndANewStoreMade) {
    const std::string path = base::appendPath(DataManager::applicationDocumentsDirectory(), kCalendarStoreFileName);
    ASSERT_TRUE(base::createDirectories(DataManager::applicationDocumentsDirectory()));
    ASSERT_TRUE(base::writeFileAtomically(path, std::string_view("not a store at all, just text")));
    auto& manager = DataManager::sharedInstance();
    ASSERT_TRUE(manager.managedObjectContext());
    addPlan("u", kPlanSourceUser, "1", at(2024, 6, 1));
    EXPECT_FALSE(manager.saveContext());
    EXPECT_EQ(manager.fetchPlans("user_id = %@", {"u"}).size(), 1u);
    EXPECT_EQ(base::readTextFile(path + ".unreadable"), "not a store at all, just text");
}

TEST_F(CalendarStore, DictionaryFormHasRepeatAndAddressAlwaysAndRoundTrips) {
    Plan plan(addPlan("u", kPlanSourceUser, "1", at(2024, 6, 1, 9)));
    auto form = plan.converToDictionary();
    EXPECT_EQ(form["repeat"], base::Json::object());
    EXPECT_EQ(form["address"], base::Json::object());
    EXPECT_FALSE(form.contains("url"));
    EXPECT_FALSE(form.contains("title"));
    EXPECT_FALSE(form.contains("user_id"));
    EXPECT_EQ(base::dateFromJson(form["start_time"]), at(2024, 6, 1, 9));

    plan.convertFromDictionary({{"description", "bring the bags"},
                                {"repeat", {{"unit", "n"}, {"interval", 0}}},
                                {"address", {{"name", "North gate"}}},
                                {"is_all_day", true},
                                {"remind_time", 54000},
                                {"contacts", {{"phone", "555"}}},
                                {"url", "https://shop.example/a"}});
    EXPECT_EQ(plan.record()->stringForKey("des"), "bring the bags");
    EXPECT_EQ(plan.record()->stringForKey("repeat_unit"), "n");
    EXPECT_EQ(plan.record()->stringForKey("address_name"), "North gate");
    // Absent keys leave the attributes as they were.
    EXPECT_EQ(plan.record()->stringForKey("event_id"), "1");
    EXPECT_EQ(base::dateFromJson(plan.converToDictionary()["start_time"]), at(2024, 6, 1, 9));

    const auto again = plan.converToDictionary();
    EXPECT_EQ(again["repeat"], (base::Json{{"unit", "n"}, {"interval", 0}}));
    EXPECT_EQ(again["address"]["name"], "North gate");
    EXPECT_EQ(again["contacts"]["phone"], "555");
    EXPECT_EQ(again["is_all_day"], true);
    EXPECT_EQ(again["remind_time"], 54000);
    EXPECT_EQ(again["description"], "bring the bags");
}

TEST_F(CalendarStore, FailedSaveReportsAndLeavesNothingForTheNextSave) {
    auto& manager = DataManager::sharedInstance();
    auto record = addPlan("u", kPlanSourceUser, "1", at(2024, 6, 1));
    ASSERT_FALSE(manager.saveContext());
    manager.managedObjectContext()->deleteObject(record);
    // Another program breaks the table under the open store: the delete cannot be written.
    const std::string path = base::appendPath(DataManager::applicationDocumentsDirectory(), kCalendarStoreFileName);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE \"Plan\" RENAME TO \"Gone\"", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto error = manager.saveContext();
    ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE \"Gone\" RENAME TO \"Plan\"", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, store::kStoreErrorSQLite);
    // The failed delete is forgotten: a later save by another screen does not commit it.
    EXPECT_FALSE(manager.managedObjectContext()->hasChanges());
    addPlan("u", kPlanSourceUser, "2", at(2024, 6, 2));
    ASSERT_FALSE(manager.saveContext());
    resetDataManagerForTesting();
    EXPECT_EQ(DataManager::sharedInstance().fetchPlans("user_id = %@", {"u"}).size(), 2u);
}

TEST(PlanTexts, IdentifiersAndReminderAndRepeatTexts) {
    const base::Date now(1715313600.1234);
    EXPECT_EQ(Plan::makeIdentifier(1, now), "11715313600123");
    EXPECT_TRUE(std::regex_match(Plan::makeIdentifier(9002, now), std::regex("9002[0-9]{13}")));

    const std::pair<int64_t, const char*> reminders[] = {
        {-1, "不提醒"},           {0, "准点提醒"},         {900, "提前 15分钟 提醒"},
        {1800, "提前 30分钟 提醒"}, {3600, "提前 1小时 提醒"}, {7200, "提前 2小时 提醒"},
        {86400, "提前 1天 提醒"},   {-32400, "当天 提醒"},     {54000, "提前 1天 提醒"},
        {140400, "提前 2天 提醒"},  {226800, "提前 3天 提醒"}, {572400, "提前 1周 提醒"},
        {12345, "不提醒"},
    };
    for (const auto& [offset, text] : reminders) EXPECT_EQ(Plan::remindText(offset), text) << offset;

    EXPECT_EQ(Plan::repeatText(0, "w"), "提醒一次");
    EXPECT_EQ(Plan::repeatText(2, "w"), "每两周");
    EXPECT_EQ(Plan::repeatText(1, "y"), "每年");
    EXPECT_EQ(Plan::repeatText(3, "d"), "");
}

TEST_F(CalendarStore, RemindersFireAtTheirOffsetOnlyWhenNotPastAndCancelByPlan) {
    app->cancelAllLocalNotifications();
    const base::Json allDay = {{"id", "1a"}, {"title", "Sale"}, {"url", "https://shop.example/s"},
                               {"start_time", base::jsonFromDate(at(2024, 5, 20))}};
    struct Case {
        int64_t offset;
        base::Date fires;
    };
    // 00:00 plans: 09:00 that day, and 09:00 seven days before.
    for (auto [offset, fires] : {Case{-32400, at(2024, 5, 20, 9)}, Case{572400, at(2024, 5, 13, 9)}}) {
        auto plan = allDay;
        plan["remind_time"] = offset;
        ASSERT_TRUE(Plan::scheduleReminder(plan, kShanghai));
        const auto& scheduled = app->scheduledLocalNotifications().back();
        EXPECT_EQ(scheduled[base::kLocalNotificationFireDateKey].get<double>(), fires.timeIntervalSince1970());
    }
    const auto& first = app->scheduledLocalNotifications().front();
    EXPECT_EQ(first[base::kLocalNotificationAlertBodyKey], "Sale");
    EXPECT_EQ(first[base::kLocalNotificationSoundNameKey], "default");
    EXPECT_EQ(first[base::kLocalNotificationUserInfoKey],
              (base::Json{{"owner", "CalendarSDK"}, {"eventID", "1a"}, {"title", "Sale"},
                          {"link", "https://shop.example/s"}}));

    // No reminder, a past fire date, or no start: nothing. Exactly now: scheduled.
    const base::Date now = base::Date::now();
    EXPECT_FALSE(Plan::scheduleReminder({{"id", "2"}, {"remind_time", -1}, {"start_time", base::jsonFromDate(now.addingSeconds(3600))}}, kShanghai));
    EXPECT_FALSE(Plan::scheduleReminder({{"id", "2"}, {"remind_time", 900}, {"start_time", base::jsonFromDate(now.addingSeconds(899))}}, kShanghai));
    EXPECT_FALSE(Plan::scheduleReminder({{"id", "2"}, {"remind_time", 900}}, kShanghai));
    ASSERT_TRUE(Plan::scheduleReminder({{"id", "2"}, {"title", ""}, {"remind_time", 900}, {"start_time", base::jsonFromDate(now.addingSeconds(900))}}, kShanghai));
    EXPECT_EQ(app->scheduledLocalNotifications().back()[base::kLocalNotificationAlertBodyKey], "无标题");
    ASSERT_EQ(app->scheduledLocalNotifications().size(), 3u);

    EXPECT_EQ(Plan::cancelReminder("1a"), 2);
    ASSERT_EQ(app->scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(app->scheduledLocalNotifications()[0][base::kLocalNotificationUserInfoKey]["eventID"], "2");
    EXPECT_EQ(Plan::cancelReminder("1"), 0);  // no prefix match
}

}  // namespace
