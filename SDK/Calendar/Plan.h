// One record of the shopping calendar: a shopper's own plan, a delivery of a periodic
// purchase or a marketplace activity, kept in the entity "Plan" of the calendar's store
// (DataManager), with its dictionary form, its reminder notification and the texts of its
// reminder and repeat.
//
// Contract: main thread only (the store's context is the main thread's). A Plan is a handle
// on one record of the context; every value lives in the record.
//
// Dictionary form (converToDictionary): "id", "source_id", "event_id", "type", "is_all_day",
// "modified_time", "title", "description", "start_time", "end_time" (dates as JSON dates),
// "remind_time", "repeat" {"unit", "interval"}, "address" {"name"}, "contacts", "url"; a key is
// absent when its attribute is unset, and "repeat" and "address" are always there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/Json.h"
#include "store/ManagedObject.h"

// Where a plan comes from (`source_id`).
inline constexpr char kPlanSourceUser[] = "1";
inline constexpr char kPlanSourcePeriodic[] = "9001";
inline constexpr char kPlanSourceActivity[] = "9002";
// An activity the shopper added through the plan editor: kept apart from the synced activities,
// which the next activity sync replaces wholesale.
inline constexpr char kPlanSourceAddedActivity[] = "9003";

// `remind_time` of a plan without a reminder.
inline constexpr int64_t kPlanNoReminder = -1;

// The reminder notification's user info.
inline constexpr char kPlanReminderOwnerKey[] = "owner";
inline constexpr char kPlanReminderOwner[] = "CalendarSDK";
inline constexpr char kPlanReminderEventIDKey[] = "eventID";
inline constexpr char kPlanReminderTitleKey[] = "title";
inline constexpr char kPlanReminderLinkKey[] = "link";

class Plan {
public:
    explicit Plan(std::shared_ptr<store::ManagedObject> record) : record_(std::move(record)) {}

    base::Json converToDictionary() const;
    // Sets the attribute of every key present in the form; absent keys change nothing.
    void convertFromDictionary(const base::Json& dictionary);

    const std::shared_ptr<store::ManagedObject>& record() const { return record_; }

    // The identifier a plan made on the phone gets: the source number in decimal followed by
    // the time in whole milliseconds since 1970 ("1" + 13 digits today).
    static std::string makeIdentifier(int source, base::Date now);
    // The reminder text of an offset ("不提醒" for one no control knows).
    static std::string remindText(int64_t remindTime);
    // The text of a repeat ("" for a pair that has none).
    static std::string repeatText(int64_t interval, const std::string& unit);

    // Schedules the reminder of a plan in dictionary form: fired `remind_time` seconds before
    // its start in `zone`, when it has a reminder, a start, and the fire date is not past.
    // True when one was scheduled.
    static bool scheduleReminder(const base::Json& planDictionary, const base::TimeZone& zone);
    // Cancels every scheduled reminder whose "eventID" is `planId`; how many were.
    static int cancelReminder(const std::string& planId);

private:
    std::shared_ptr<store::ManagedObject> record_;
};
