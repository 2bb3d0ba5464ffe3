// Calendar arithmetic and date texts of the shopping calendar's screens.
//
// Contract: class operations only, any thread. Each takes the calendar to compute in (its
// zone and the weekday its weeks start on); days, weeks and months are that calendar's. Weeks
// of a month and of a year are numbered from 1 for the week holding the month's or the year's
// 1st day. Texts are formatted with fixed English names in the system zone; the screens
// replace the day-period markers with localizeDayPeriod.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/Json.h"

struct CalendarSetting {
    base::TimeZone zone = base::TimeZone::local();
    int firstWeekday = 2;  // 1 = Sunday, 2 = Monday, ... 7 = Saturday
};

class DateUtilsForCalendar {
public:
    // The calendar screens' calendar: the system zone, weeks starting on Monday.
    static CalendarSetting mondayFirst() { return CalendarSetting{}; }

    static base::Date getDateByYMD(const CalendarSetting& calendar, int year, int month, int day);
    static base::Date getDateByDayOffset(const CalendarSetting& calendar, base::Date date, int dayOffset);
    static base::Date getDateByWeekOffset(const CalendarSetting& calendar, base::Date date, int weekOffset);
    // Moves by whole months; a day past the end of the target month becomes its last day.
    static base::Date getDateByMonthOffset(const CalendarSetting& calendar, base::Date date, int monthOffset);
    // Week rows of the month.
    static int getLengthOfWeekInMonth(const CalendarSetting& calendar, int month, int year);
    // Whole weeks (days) from `fromDate` to `toDate`, plus 1.
    static int getWeekCountsOf2Dates(const CalendarSetting& calendar, base::Date fromDate, base::Date toDate);
    static int getDayCountsOf2Dates(const CalendarSetting& calendar, base::Date fromDate, base::Date toDate);
    // The first day of the week holding the 1st of the month six months before `date`.
    static base::Date getTableStartDate(const CalendarSetting& calendar, base::Date date);
    // The Sunday of the last week of the month six months after `date` (with Monday-first
    // weeks the last day of that week).
    static base::Date getTableEndDate(const CalendarSetting& calendar, base::Date date);
    static int getTableListWeeksCount(const CalendarSetting& calendar, base::Date date);
    // {"year", "month", "day", "weekOfMonth", "week", "weekday"}: "weekday" counts from the
    // calendar's first weekday (1 = Monday for the calendar screens).
    static base::Json getDateArgs(const CalendarSetting& calendar, base::Date date);
    static int getWeekOrderOfMonth(const CalendarSetting& calendar, base::Date date);
    static int getFirstWeekOrderOfMonth(const CalendarSetting& calendar, base::Date date);
    // Same year and month.
    static bool ifInSameMonth(base::Date dateA, base::Date dateB, const CalendarSetting& calendar);

    static std::string dateToStrByFormat(base::Date date, std::string_view format);
    static std::optional<base::Date> strToDate(std::string_view text, std::string_view format);
    // "AM" and "PM" of a formatted text as "上午" and "下午".
    static std::string localizeDayPeriod(std::string text);
};
