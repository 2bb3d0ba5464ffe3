// Calendar arithmetic on dates that the screens share: fields, day comparisons, offsets, week
// bounds, weekday names, and the readers of the servers' two date texts (meant in China time).
//
// Contract: any thread. Fields are Gregorian in the device's (process's) time zone unless a
// function says China time (a fixed UTC+8 zone). The Monday-first flag is process-wide and
// decides where weeks begin for the week bounds, offsets and the first weekday of a month.
#pragma once

#include <optional>
#include <string>

#include "base/Calendar.h"
#include "base/Date.h"

class NSDateEX {
public:
    static int year(base::Date date);
    static int month(base::Date date);
    static int day(base::Date date);
    static bool isSameDayWith(base::Date date, base::Date other);
    // Calendar addition: a month later than 31 January is the last day of February.
    static base::Date offsetDay(base::Date date, int days);
    static base::Date offsetHours(base::Date date, int hours);
    static base::Date offsetMonth(base::Date date, int months);
    // Position 1 to 7 of the month's first day within its week (weeks as the flag says).
    static int firstWeekDayInMonth(base::Date date);
    static int numDaysInMonth(base::Date date);
    // "2013-11-11（周一）".
    static std::string dateDescription(base::Date date);

    static void setMondayAsFirst(bool mondayFirst);
    static bool mondayAsFirst();
    static base::Date dateStartOfDay(base::Date date);
    // 00:00 of the first and of the last day of the current week.
    static base::Date dateStartOfWeek();
    static base::Date dateEndOfWeek();
    // "周日" for 1 to "周六" for 7; "" otherwise.
    static std::string weekdayName(int weekday);
    // 2147483647 for a month outside 0 to 12.
    static int dayOfYear(int year, int month, int day);
    static base::DateFields toChinaComponents(base::Date date);
    // Splits "yyyy-MM-dd" at "-"; missing or non-numeric parts give 0.
    static void extractComponentsFromYMD(const std::string& text, int& year, int& month, int& day);
    // 00:00 China time of that day; nullopt when the text has fewer than three parts.
    static std::optional<base::Date> convertYMDFormatToDate(const std::string& text);
    // "yyyyMMddHHmmss" in China time; nullopt unless exactly 14 characters.
    static std::optional<base::Date> convertTimeZone8yyyyMMddHHmmssFormatToDate(const std::string& text);
    // The sale day: the package settings' "galaDay" ("yyyy-MM-dd", China time) when it names
    // one, else 11 November 2013.
    static bool isGalaDay(long unixTime);
    // Calendar days from that moment's day to the sale day, in China time (negative after).
    static int numberOfDayToGalaDay(long unixTime);
    // The sale day the package settings name; nullopt when they name none.
    static std::optional<base::Date> configuredGalaDay();

    static base::TimeZone chinaTime() { return base::TimeZone::fixed(8 * 3600); }
};
