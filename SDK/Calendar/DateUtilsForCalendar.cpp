#include "SDK/Calendar/DateUtilsForCalendar.h"

#include "base/DateFormatter.h"

namespace {

// Ordinal of the date's day within its week, 1..7 from the calendar's first weekday.
int dayOrdinalInWeek(const CalendarSetting& calendar, base::Date date) {
    const int weekday = base::calendarFields(date, calendar.zone).weekday;
    return (weekday - calendar.firstWeekday + 7) % 7 + 1;
}

int daysInMonth(const CalendarSetting& calendar, int year, int month) {
    // Day 0 of the next month is the last day of this one.
    base::DateFields fields{year, month + 1, 0};
    return base::calendarFields(base::dateFromFields(fields, calendar.zone), calendar.zone).day;
}

int weekOfMonth(const CalendarSetting& calendar, base::Date date) {
    const auto fields = base::calendarFields(date, calendar.zone);
    const int firstOrdinal =
        dayOrdinalInWeek(calendar, base::dateFromFields({fields.year, fields.month, 1}, calendar.zone));
    return (fields.day - 1 + firstOrdinal - 1) / 7 + 1;
}

int weekOfYear(const CalendarSetting& calendar, base::Date date) {
    const auto fields = base::calendarFields(date, calendar.zone);
    const int ordinal = dayOrdinalInWeek(calendar, date);
    // The last days of December whose week holds the next 1 January are in week 1.
    const int daysToNextYear =
        base::daysBetween(date, base::dateFromFields({fields.year + 1, 1, 1}, calendar.zone), calendar.zone);
    if (daysToNextYear <= 7 - ordinal) return 1;
    const int janFirstOrdinal =
        dayOrdinalInWeek(calendar, base::dateFromFields({fields.year, 1, 1}, calendar.zone));
    return (fields.dayOfYear - 1 + janFirstOrdinal - 1) / 7 + 1;
}

base::Date addDays(const CalendarSetting& calendar, base::Date date, int days) {
    auto fields = base::calendarFields(date, calendar.zone);
    fields.day += days;
    return base::dateFromFields(fields, calendar.zone);
}

}  // namespace

base::Date DateUtilsForCalendar::getDateByYMD(const CalendarSetting& calendar, int year, int month, int day) {
    return base::dateFromFields({year, month, day}, calendar.zone);
}

base::Date DateUtilsForCalendar::getDateByDayOffset(const CalendarSetting& calendar, base::Date date,
                                                    int dayOffset) {
    return addDays(calendar, date, dayOffset);
}

base::Date DateUtilsForCalendar::getDateByWeekOffset(const CalendarSetting& calendar, base::Date date,
                                                     int weekOffset) {
    return addDays(calendar, date, 7 * weekOffset);
}

base::Date DateUtilsForCalendar::getDateByMonthOffset(const CalendarSetting& calendar, base::Date date,
                                                      int monthOffset) {
    auto fields = base::calendarFields(date, calendar.zone);
    const int index = fields.year * 12 + (fields.month - 1) + monthOffset;
    fields.year = index >= 0 ? index / 12 : (index - 11) / 12;
    fields.month = index - fields.year * 12 + 1;
    fields.day = std::min(fields.day, daysInMonth(calendar, fields.year, fields.month));
    return base::dateFromFields(fields, calendar.zone);
}

int DateUtilsForCalendar::getLengthOfWeekInMonth(const CalendarSetting& calendar, int month, int year) {
    const int last = daysInMonth(calendar, year, month);
    return weekOfMonth(calendar, base::dateFromFields({year, month, last}, calendar.zone));
}

int DateUtilsForCalendar::getWeekCountsOf2Dates(const CalendarSetting& calendar, base::Date fromDate,
                                                base::Date toDate) {
    return base::daysBetween(fromDate, toDate, calendar.zone) / 7 + 1;
}

int DateUtilsForCalendar::getDayCountsOf2Dates(const CalendarSetting& calendar, base::Date fromDate,
                                               base::Date toDate) {
    return base::daysBetween(fromDate, toDate, calendar.zone) + 1;
}

base::Date DateUtilsForCalendar::getTableStartDate(const CalendarSetting& calendar, base::Date date) {
    const auto moved = base::calendarFields(getDateByMonthOffset(calendar, date, -6), calendar.zone);
    const base::Date first = getDateByYMD(calendar, moved.year, moved.month, 1);
    return addDays(calendar, first, -(dayOrdinalInWeek(calendar, first) - 1));
}

base::Date DateUtilsForCalendar::getTableEndDate(const CalendarSetting& calendar, base::Date date) {
    // Built from the month's last day: its week's Sunday.
    const auto moved = base::calendarFields(getDateByMonthOffset(calendar, date, 6), calendar.zone);
    const base::Date last =
        getDateByYMD(calendar, moved.year, moved.month, daysInMonth(calendar, moved.year, moved.month));
    const base::Date weekStart = addDays(calendar, last, -(dayOrdinalInWeek(calendar, last) - 1));
    return addDays(calendar, weekStart, (1 - calendar.firstWeekday + 7) % 7);
}

int DateUtilsForCalendar::getTableListWeeksCount(const CalendarSetting& calendar, base::Date date) {
    return getWeekCountsOf2Dates(calendar, getTableStartDate(calendar, date), getTableEndDate(calendar, date));
}

base::Json DateUtilsForCalendar::getDateArgs(const CalendarSetting& calendar, base::Date date) {
    const auto fields = base::calendarFields(date, calendar.zone);
    return base::Json{{"year", fields.year},
                      {"month", fields.month},
                      {"day", fields.day},
                      {"weekOfMonth", weekOfMonth(calendar, date)},
                      {"week", weekOfYear(calendar, date)},
                      {"weekday", dayOrdinalInWeek(calendar, date)}};
}

int DateUtilsForCalendar::getWeekOrderOfMonth(const CalendarSetting& calendar, base::Date date) {
    return weekOfMonth(calendar, date);
}

int DateUtilsForCalendar::getFirstWeekOrderOfMonth(const CalendarSetting& calendar, base::Date date) {
    const auto fields = base::calendarFields(date, calendar.zone);
    return weekOfYear(calendar, getDateByYMD(calendar, fields.year, fields.month, 1));
}

bool DateUtilsForCalendar::ifInSameMonth(base::Date dateA, base::Date dateB, const CalendarSetting& calendar) {
    const auto a = base::calendarFields(dateA, calendar.zone);
    const auto b = base::calendarFields(dateB, calendar.zone);
    return a.year == b.year && a.month == b.month;
}

std::string DateUtilsForCalendar::dateToStrByFormat(base::Date date, std::string_view format) {
    return base::formatDate(date, format);
}

std::optional<base::Date> DateUtilsForCalendar::strToDate(std::string_view text, std::string_view format) {
    return base::parseDate(text, format);
}

std::string DateUtilsForCalendar::localizeDayPeriod(std::string text) {
    for (auto [marker, local] : {std::pair{"AM", "上午"}, std::pair{"PM", "下午"}}) {
        for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
            text.replace(at, 2, local);
    }
    return text;
}
