#include "SDK/Calendar/Plan.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/Application.h"

namespace {

// Attribute and dictionary key pairs copied as they stand.
struct PlainKey {
    const char* attribute;
    const char* key;
};
constexpr PlainKey kTextKeys[] = {{"id", "id"},       {"source_id", "source_id"}, {"event_id", "event_id"},
                                  {"type", "type"},   {"title", "title"},         {"des", "description"},
                                  {"url", "url"}};
constexpr const char* kDateKeys[] = {"modified_time", "start_time", "end_time"};

base::Json valueToJson(const store::Value& value) {
    if (value.isDate()) return base::jsonFromDate(value.toDate());
    if (value.isString()) return value.toString();
    if (std::holds_alternative<bool>(value.storage())) return value.toBool();
    if (std::holds_alternative<double>(value.storage())) return value.toDouble();
    return value.toInt64();
}

}  // namespace

base::Json Plan::converToDictionary() const {
    auto& plan = *record_;
    base::Json form = base::Json::object();
    auto put = [&](const char* key, const char* attribute) {
        const auto value = plan.valueForKey(attribute);
        if (!value.isNull()) form[key] = valueToJson(value);
    };
    put("id", "id");
    put("source_id", "source_id");
    put("event_id", "event_id");
    put("type", "type");
    if (auto allDay = plan.valueForKey("is_all_day"); !allDay.isNull()) form["is_all_day"] = allDay.toBool();
    put("modified_time", "modified_time");
    put("title", "title");
    put("description", "des");
    put("start_time", "start_time");
    put("end_time", "end_time");
    put("remind_time", "remind_time");
    base::Json repeat = base::Json::object();
    if (auto unit = plan.valueForKey("repeat_unit"); !unit.isNull()) repeat["unit"] = unit.toString();
    if (auto interval = plan.valueForKey("repeat_interval"); !interval.isNull())
        repeat["interval"] = interval.toInt64();
    form["repeat"] = std::move(repeat);
    base::Json address = base::Json::object();
    if (auto name = plan.valueForKey("address_name"); !name.isNull()) address["name"] = name.toString();
    form["address"] = std::move(address);
    if (auto contacts = plan.valueForKey("contacts"); contacts.isData()) {
        const auto bytes = contacts.toData();
        if (auto parsed = base::parseJson(std::string(bytes.begin(), bytes.end()))) form["contacts"] = *parsed;
    }
    put("url", "url");
    return form;
}

void Plan::convertFromDictionary(const base::Json& dictionary) {
    if (!dictionary.is_object()) return;
    auto& plan = *record_;
    for (const auto& [attribute, key] : kTextKeys) {
        auto found = dictionary.find(key);
        if (found == dictionary.end()) continue;
        if (found->is_null())
            plan.setValueForKey(attribute, nullptr);
        else
            plan.setValueForKey(attribute, found->is_string() ? found->get<std::string>() : found->dump());
    }
    for (const char* key : kDateKeys) {
        auto found = dictionary.find(key);
        if (found == dictionary.end()) continue;
        if (auto date = base::dateFromJson(*found))
            plan.setValueForKey(key, *date);
        else if (found->is_number())
            plan.setValueForKey(key, base::Date(found->get<double>()));
        else
            plan.setValueForKey(key, nullptr);
    }
    if (auto found = dictionary.find("is_all_day"); found != dictionary.end())
        plan.setValueForKey("is_all_day", found->is_boolean() ? found->get<bool>()
                                          : found->is_number()  ? found->get<double>() != 0
                                                                : false);
    if (auto found = dictionary.find("remind_time"); found != dictionary.end() && found->is_number())
        plan.setValueForKey("remind_time", found->get<int64_t>());
    if (auto repeat = dictionary.find("repeat"); repeat != dictionary.end() && repeat->is_object()) {
        if (auto unit = repeat->find("unit"); unit != repeat->end() && unit->is_string())
            plan.setValueForKey("repeat_unit", unit->get<std::string>());
        if (auto interval = repeat->find("interval"); interval != repeat->end() && interval->is_number())
            plan.setValueForKey("repeat_interval", interval->get<int64_t>());
    }
    if (auto address = dictionary.find("address"); address != dictionary.end() && address->is_object()) {
        if (auto name = address->find("name"); name != address->end() && name->is_string())
            plan.setValueForKey("address_name", name->get<std::string>());
    }
    if (auto contacts = dictionary.find("contacts"); contacts != dictionary.end()) {
        const std::string text = base::dumpJson(*contacts);
        plan.setValueForKey("contacts", base::Data(text.begin(), text.end()));
    }
}

std::string Plan::makeIdentifier(int source, base::Date now) {
    const auto millis = static_cast<long long>(std::floor(now.timeIntervalSince1970() * 1000));
    char text[48];
    std::snprintf(text, sizeof text, "%d%lld", source, millis);
    return text;
}

std::string Plan::remindText(int64_t remindTime) {
    switch (remindTime) {
        case 0: return "准点提醒";
        case 900: return "提前 15分钟 提醒";
        case 1800: return "提前 30分钟 提醒";
        case 3600: return "提前 1小时 提醒";
        case 7200: return "提前 2小时 提醒";
        case 86400: return "提前 1天 提醒";
        case -32400: return "当天 提醒";
        case 54000: return "提前 1天 提醒";
        case 140400: return "提前 2天 提醒";
        case 226800: return "提前 3天 提醒";
        case 572400: return "提前 1周 提醒";
        default: return "不提醒";
    }
}

std::string Plan::repeatText(int64_t interval, const std::string& unit) {
    if (interval == 0) return "提醒一次";
    if (interval == 1 && unit == "d") return "每天";
    if (interval == 1 && unit == "w") return "每周";
    if (interval == 2 && unit == "w") return "每两周";
    if (interval == 1 && unit == "m") return "每月";
    if (interval == 1 && unit == "y") return "每年";
    return "";
}

bool Plan::scheduleReminder(const base::Json& plan, const base::TimeZone& zone) {
    if (!plan.is_object()) return false;
    auto remind = plan.find("remind_time");
    if (remind == plan.end() || !remind->is_number()) return false;
    const auto offset = remind->get<int64_t>();
    if (offset == kPlanNoReminder) return false;
    // A plan without a start has no time to remind at.
    auto start = plan.find("start_time");
    if (start == plan.end()) return false;
    const auto startDate = base::dateFromJson(*start);
    if (!startDate) return false;
    const base::Date fire = startDate->addingSeconds(-static_cast<double>(offset));
    if (fire < base::Date::now()) return false;

    auto text = [&](const char* key) -> std::optional<std::string> {
        auto found = plan.find(key);
        if (found == plan.end() || !found->is_string()) return std::nullopt;
        return found->get<std::string>();
    };
    base::Json userInfo = {{kPlanReminderOwnerKey, kPlanReminderOwner}};
    if (auto id = text("id")) userInfo[kPlanReminderEventIDKey] = *id;
    const auto title = text("title");
    if (title) userInfo[kPlanReminderTitleKey] = *title;
    if (auto url = text("url")) userInfo[kPlanReminderLinkKey] = *url;

    base::Json notification = {
        {base::kLocalNotificationFireDateKey, fire.timeIntervalSince1970()},
        {base::kLocalNotificationTimeZoneKey, zone.identifier()},
        {base::kLocalNotificationAlertBodyKey, title && !title->empty() ? *title : std::string("无标题")},
        {base::kLocalNotificationSoundNameKey, base::kLocalNotificationDefaultSoundName},
        {base::kLocalNotificationUserInfoKey, std::move(userInfo)},
    };
    base::Application::shared()->scheduleLocalNotification(notification);
    return true;
}

int Plan::cancelReminder(const std::string& planId) {
    auto application = base::Application::shared();
    // Copied: cancelling changes the list walked.
    const std::vector<base::Json> scheduled = application->scheduledLocalNotifications();
    int cancelled = 0;
    for (const auto& notification : scheduled) {
        auto userInfo = notification.find(base::kLocalNotificationUserInfoKey);
        if (userInfo == notification.end() || !userInfo->is_object()) continue;
        auto eventID = userInfo->find(kPlanReminderEventIDKey);
        if (eventID == userInfo->end() || !eventID->is_string() || eventID->get<std::string>() != planId) continue;
        application->cancelLocalNotification(notification);
        ++cancelled;
    }
    return cancelled;
}
