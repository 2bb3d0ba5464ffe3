// The calendar's replacement of the stored deliveries and activities: only the shopper's
// plans of that source go, with their reminders; entries become plans with their defaults.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SDK/Calendar/DataManager.h"
#include "SDK/Calendar/Plan.h"
#include "SDK/TestingReset.h"
#include "UI/Activity/CalendarViewController.h"
#include "base/Application.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"

namespace {

base::Date syncAt(int y, int mo, int d, int h = 0) { return base::dateFromFields({y, mo, d, h}, base::TimeZone::local()); }

std::shared_ptr<store::ManagedObject> storePlan(const std::string& user, const std::string& source,
                                                const std::string& id, int64_t remind, base::Date start) {
    auto record = DataManager::sharedInstance().insertPlan();
    for (auto [key, value] : {std::pair{"user_id", user}, std::pair{"source_id", source}, std::pair{"id", id},
                              std::pair{"event_id", id}, std::pair{"title", id}})
        record->setValueForKey(key, value);
    record->setValueForKey("remind_time", remind);
    record->setValueForKey("start_time", start);
    if (remind != kPlanNoReminder) Plan::scheduleReminder(Plan(record).converToDictionary(), base::TimeZone::local());
    return record;
}

std::vector<std::string> ids(const std::string& format, std::vector<store::Value> args) {
    std::vector<std::string> out;
    for (auto& plan : DataManager::sharedInstance().fetchPlans(format, std::move(args)))
        out.push_back(plan->stringForKey("id"));
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> remindedIds() {
    std::vector<std::string> out;
    for (auto& n : base::Application::shared()->scheduledLocalNotifications())
        out.push_back(n[base::kLocalNotificationUserInfoKey].value("eventID", ""));
    std::sort(out.begin(), out.end());
    return out;
}

class CalendarSync : public ::testing::Test {
protected:
    test::TestEnvironment env;
    std::shared_ptr<CalendarViewController> screen = CalendarViewController::create();

    void SetUp() override {
        base::Application::shared()->cancelAllLocalNotifications();
        base::Clock::setWall(syncAt(2024, 6, 12, 10).timeIntervalSince1970());
        storePlan("me", kPlanSourcePeriodic, "old-delivery", 3600, syncAt(2024, 6, 20, 12));
        storePlan("me", kPlanSourceActivity, "old-activity", 3600, syncAt(2024, 6, 21, 12));
        storePlan("me", kPlanSourceUser, "own", 3600, syncAt(2024, 6, 22, 12));
        storePlan("other", kPlanSourcePeriodic, "others-delivery", 3600, syncAt(2024, 6, 23, 12));
        ASSERT_FALSE(DataManager::sharedInstance().saveContext());
        ASSERT_EQ(remindedIds().size(), 4u);
        screen->setUserId("me");
    }
};

TEST_F(CalendarSync, DeliveriesReplaceOnlyTheShoppersOwnOfTheirSource) {
    screen->setZhouqigouData(base::Json::array({
        {{"id", 70001}, {"title", "首次到货  Rice"}, {"start_time", syncAt(2024, 6, 30).timeIntervalSince1970()},
         {"remind_time", -1}, {"url", "periodicOrder:7_70001"}, {"type", "ignored"}, {"is_all_day", false}},
        {{"id", "70002"}, {"title", "第2次到货  Rice"}, {"start_time", syncAt(2024, 7, 30).timeIntervalSince1970()}},
    }));
    EXPECT_EQ(ids("source_id = %@ AND user_id = %@", {kPlanSourcePeriodic, "me"}),
              (std::vector<std::string>{"70001", "70002"}));
    // Another account's deliveries, the own plans and the activities stay, with their reminders.
    EXPECT_EQ(ids("user_id = %@", {"other"}), (std::vector<std::string>{"others-delivery"}));
    EXPECT_EQ(ids("source_id = %@", {kPlanSourceUser}), (std::vector<std::string>{"own"}));
    EXPECT_EQ(remindedIds(), (std::vector<std::string>{"old-activity", "others-delivery", "own"}));

    // Saved: a new owner over the same file reads them with their defaults.
    resetDataManagerForTesting();
    auto plans = DataManager::sharedInstance().fetchPlans("event_id = %@", {"70001"});
    ASSERT_EQ(plans.size(), 1u);
    const auto form = Plan(plans[0]).converToDictionary();
    EXPECT_EQ(form["type"], "周期购");
    EXPECT_EQ(form["is_all_day"], true);
    EXPECT_EQ(form["remind_time"], -1);
    EXPECT_EQ(form["repeat"], (base::Json{{"unit", "n"}, {"interval", 0}}));
    EXPECT_EQ(form["url"], "periodicOrder:7_70001");
    EXPECT_EQ(Plan(DataManager::sharedInstance().fetchPlans("event_id = %@", {"70002"})[0])
                  .converToDictionary()["remind_time"], -1);
}

TEST_F(CalendarSync, ActivitiesTakeTheirDefaultsAndRemindersOnlyWhenTheyCan) {
    screen->setActivityData(base::Json::array({
        {{"id", "act_0"}, {"title", "Past reminder"}, {"start_time", syncAt(2024, 6, 12, 10).timeIntervalSince1970()},
         {"remind_time", 3600}},
        {{"id", "act_1"}, {"title", "No start"}, {"remind_time", 900}},
        {{"id", "act_2"}, {"title", "Fair"}, {"start_time", syncAt(2024, 6, 15).timeIntervalSince1970()},
         {"remind_time", -32400}, {"type", "会场"}, {"is_all_day", true}},
    }));
    EXPECT_EQ(ids("source_id = %@", {kPlanSourceActivity}), (std::vector<std::string>{"act_0", "act_2"}));
    auto past = DataManager::sharedInstance().fetchPlans("id = %@", {"act_0"})[0];
    EXPECT_EQ(past->stringForKey("type"), "活动");
    EXPECT_FALSE(past->boolForKey("is_all_day"));
    // The old activity's reminder went; the fair reminds at 09:00 on its day.
    EXPECT_EQ(remindedIds(), (std::vector<std::string>{"act_2", "old-delivery", "others-delivery", "own"}));
    EXPECT_EQ(screen->colorMap().size(), 1u);

    // An empty list removes them all.
    screen->setActivityData(base::Json::array(), std::map<std::string, ui::Color>{{"会场", ui::Color::black()}});
    EXPECT_TRUE(ids("source_id = %@", {kPlanSourceActivity}).empty());
    EXPECT_EQ(remindedIds(), (std::vector<std::string>{"old-delivery", "others-delivery", "own"}));
    EXPECT_EQ(screen->colorMap().count("会场"), 1u);
    EXPECT_FALSE(DataManager::sharedInstance().managedObjectContext()->hasChanges());
}

}  // namespace
