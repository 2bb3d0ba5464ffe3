#include "UI/Kit/NSDateEX.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "base/AppSettings.h"
#include "base/DateFormatter.h"

namespace {

std::atomic<bool> gMondayFirst{false};

constexpr int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(int year, int month) {
    return kMonthDays[isLeap(year) ? 1 : 0][month - 1];
}

// The integer value of the leading digits (after an optional sign), as the platform's
// intValue reads it; 0 when there are none.
int leadingInt(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

base::Date galaDay() {
    return NSDateEX::configuredGalaDay().value_or(base::dateFromFields({2013, 11, 11}, NSDateEX::chinaTime()));
}

}  // namespace

int NSDateEX::year(base::Date date) {
    return base::calendarFields(date).year;
}

int NSDateEX::month(base::Date date) {
    return base::calendarFields(date).month;
}

int NSDateEX::day(base::Date date) {
    return base::calendarFields(date).day;
}

bool NSDateEX::isSameDayWith(base::Date date, base::Date other) {
    const auto a = base::calendarFields(date);
    const auto b = base::calendarFields(other);
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

base::Date NSDateEX::offsetDay(base::Date date, int days) {
    auto fields = base::calendarFields(date);
    fields.day += days;
    return base::dateFromFields(fields).addingSeconds(date.seconds - static_cast<long long>(date.seconds));
}

base::Date NSDateEX::offsetHours(base::Date date, int hours) {
    return date.addingSeconds(hours * 3600.0);
}

base::Date NSDateEX::offsetMonth(base::Date date, int months) {
    auto fields = base::calendarFields(date);
    int index = fields.year * 12 + (fields.month - 1) + months;
    fields.year = index >= 0 ? index / 12 : (index - 11) / 12;
    fields.month = index - fields.year * 12 + 1;
    fields.day = std::min(fields.day, daysIn(fields.year, fields.month));
    return base::dateFromFields(fields).addingSeconds(date.seconds - static_cast<long long>(date.seconds));
}

int NSDateEX::firstWeekDayInMonth(base::Date date) {
    auto fields = base::calendarFields(date);
    const auto first = base::calendarFields(base::dateFromFields({fields.year, fields.month, 1, 12}));
    const int firstWeekday = gMondayFirst ? 2 : 1;
    return (first.weekday - firstWeekday + 7) % 7 + 1;
}

int NSDateEX::numDaysInMonth(base::Date date) {
    const auto fields = base::calendarFields(date);
    return daysIn(fields.year, fields.month);
}

std::string NSDateEX::dateDescription(base::Date date) {
    const auto f = base::calendarFields(date);
    char text[48];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", f.year, f.month, f.day);
    return std::string(text) + "（" + weekdayName(f.weekday) + "）";
}

void NSDateEX::setMondayAsFirst(bool mondayFirst) {
    gMondayFirst = mondayFirst;
}

bool NSDateEX::mondayAsFirst() {
    return gMondayFirst;
}

base::Date NSDateEX::dateStartOfDay(base::Date date) {
    return base::startOfDay(date);
}

namespace {

int offsetIntoWeek() {
    const int weekday = base::calendarFields(base::Date::now()).weekday;
    const int first = gMondayFirst ? 2 : 1;
    return (weekday + 7 - first) % 7;
}

}  // namespace

base::Date NSDateEX::dateStartOfWeek() {
    return base::startOfDay(offsetDay(base::Date::now(), -offsetIntoWeek()));
}

base::Date NSDateEX::dateEndOfWeek() {
    return base::startOfDay(offsetDay(base::Date::now(), 6 - offsetIntoWeek()));
}

std::string NSDateEX::weekdayName(int weekday) {
    static const char* const names[] = {"日", "一", "二", "三", "四", "五", "六"};
    if (weekday < 1 || weekday > 7)
        return "";
    return std::string("周") + names[weekday - 1];
}

int NSDateEX::dayOfYear(int year, int month, int day) {
    if (static_cast<unsigned>(month) > 12)
        return 0x7FFFFFFF;
    int total = 0;
    for (int m = 1; m < month; ++m)
        total += daysIn(year, m);
    return total + day;
}

base::DateFields NSDateEX::toChinaComponents(base::Date date) {
    return base::calendarFields(date, chinaTime());
}

void NSDateEX::extractComponentsFromYMD(const std::string& text, int& year, int& month, int& day) {
    const auto parts = split(text, '-');
    year = parts.size() > 0 ? leadingInt(parts[0]) : 0;
    month = parts.size() > 1 ? leadingInt(parts[1]) : 0;
    day = parts.size() > 2 ? leadingInt(parts[2]) : 0;
}

std::optional<base::Date> NSDateEX::convertYMDFormatToDate(const std::string& text) {
    if (split(text, '-').size() < 3)
        return std::nullopt;
    base::DateFields fields;
    extractComponentsFromYMD(text, fields.year, fields.month, fields.day);
    return base::dateFromFields(fields, chinaTime());
}

std::optional<base::Date> NSDateEX::convertTimeZone8yyyyMMddHHmmssFormatToDate(const std::string& text) {
    if (text.size() != 14)
        return std::nullopt;
    auto part = [&](size_t at, size_t length) { return leadingInt(text.substr(at, length)); };
    base::DateFields fields{part(0, 4), part(4, 2), part(6, 2), part(8, 2), part(10, 2), part(12, 2)};
    return base::dateFromFields(fields, chinaTime());
}

bool NSDateEX::isGalaDay(long unixTime) {
    return numberOfDayToGalaDay(unixTime) == 0;
}

std::optional<base::Date> NSDateEX::configuredGalaDay() {
    const base::Json day = base::AppSettings::value("galaDay");
    if (!day.is_string())
        return std::nullopt;
    return base::parseDate(day.get<std::string>(), "yyyy-MM-dd", chinaTime());
}

int NSDateEX::numberOfDayToGalaDay(long unixTime) {
    return base::daysBetween(base::Date(static_cast<double>(unixTime)), galaDay(), chinaTime());
}
