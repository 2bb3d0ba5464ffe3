// The calendar arithmetic of the calendar screens, on Monday-first weeks in a fixed zone.
#include <string>

#include <gtest/gtest.h>

#include "SDK/Calendar/DateUtilsForCalendar.h"
#include "base/Calendar.h"
#include "base/Json.h"

namespace {

const CalendarSetting kCalendar{*base::TimeZone::named("Asia/Shanghai"), 2};

base::Date ymd(int y, int m, int d, int h = 0, int mi = 0) {
    return base::dateFromFields({y, m, d, h, mi}, kCalendar.zone);
}

using D = DateUtilsForCalendar;

TEST(DateUtilsForCalendar, DateArgsCountWeeksFromMonday) {
    // Sunday 2 June 2024: the last day of its week; June begins on a Saturday.
    EXPECT_EQ(D::getDateArgs(kCalendar, ymd(2024, 6, 2)),
              (base::Json{{"year", 2024}, {"month", 6}, {"day", 2}, {"weekOfMonth", 1}, {"week", 22}, {"weekday", 7}}));
    EXPECT_EQ(D::getDateArgs(kCalendar, ymd(2024, 6, 3))["weekOfMonth"], 2);
    EXPECT_EQ(D::getDateArgs(kCalendar, ymd(2024, 6, 3))["weekday"], 1);
    // 30 December 2024 (a Monday) is in the week that holds 1 January 2025: week 1.
    EXPECT_EQ(D::getDateArgs(kCalendar, ymd(2024, 12, 30))["week"], 1);
    EXPECT_EQ(D::getDateArgs(kCalendar, ymd(2024, 12, 29))["week"], 52);
    EXPECT_EQ(D::getFirstWeekOrderOfMonth(kCalendar, ymd(2024, 6, 20)), 22);
    EXPECT_EQ(D::getWeekOrderOfMonth(kCalendar, ymd(2024, 6, 30)), 5);
    // With Sunday-first weeks the same Sunday is the first day.
    EXPECT_EQ(D::getDateArgs(CalendarSetting{kCalendar.zone, 1}, ymd(2024, 6, 2))["weekday"], 1);
}

TEST(DateUtilsForCalendar, WeekRowsOfMonths) {
    struct Case {
        int year, month, rows;
    };
    // September 2024 starts on a Sunday and ends on a Monday: six rows. February 2021 starts on
    // a Monday and has 28 days: four.
    for (auto [year, month, rows] : {Case{2024, 9, 6}, Case{2021, 2, 4}, Case{2024, 6, 5}, Case{2024, 2, 5}})
        EXPECT_EQ(D::getLengthOfWeekInMonth(kCalendar, month, year), rows) << year << "-" << month;
}

TEST(DateUtilsForCalendar, TableRunsFromSixMonthsBeforeToSixMonthsAfter) {
    // From 15 March 2025: September 2024 starts on a Sunday, so the grid starts on the Monday
    // six days earlier; September 2025 ends on a Tuesday, whose week ends on Sunday 5 October.
    const auto today = ymd(2025, 3, 15, 13, 45);
    EXPECT_EQ(D::getTableStartDate(kCalendar, today), ymd(2024, 8, 26));
    EXPECT_EQ(D::getTableEndDate(kCalendar, today), ymd(2025, 10, 5));
    EXPECT_EQ(D::getTableListWeeksCount(kCalendar, today), 58);
    // Across a year end: from 10 July 2024 the grid ends in January 2025.
    EXPECT_EQ(D::getTableEndDate(kCalendar, ymd(2024, 7, 10)), ymd(2025, 2, 2));
}

TEST(DateUtilsForCalendar, OffsetsAndCounts) {
    EXPECT_EQ(D::getDateByDayOffset(kCalendar, ymd(2024, 3, 1, 8), -1), ymd(2024, 2, 29, 8));
    EXPECT_EQ(D::getDateByWeekOffset(kCalendar, ymd(2024, 12, 28), 1), ymd(2025, 1, 4));
    EXPECT_EQ(D::getDateByMonthOffset(kCalendar, ymd(2024, 1, 31), 1), ymd(2024, 2, 29));
    EXPECT_EQ(D::getDateByMonthOffset(kCalendar, ymd(2024, 2, 10), -14), ymd(2022, 12, 10));
    EXPECT_EQ(D::getDayCountsOf2Dates(kCalendar, ymd(2024, 2, 27), ymd(2024, 3, 1)), 4);
    EXPECT_EQ(D::getWeekCountsOf2Dates(kCalendar, ymd(2024, 6, 3), ymd(2024, 6, 16)), 2);
    EXPECT_EQ(D::getDateByYMD(kCalendar, 2024, 13, 1), ymd(2025, 1, 1));
}

TEST(DateUtilsForCalendar, SameMonthComparesTheYearToo) {
    EXPECT_FALSE(D::ifInSameMonth(ymd(2013, 3, 15), ymd(2014, 3, 15), kCalendar));
    EXPECT_TRUE(D::ifInSameMonth(ymd(2014, 3, 1), ymd(2014, 3, 31, 23, 59), kCalendar));
}

TEST(DateUtilsForCalendar, TextsInTheScreensPatterns) {
    // The tests run with TZ=Asia/Shanghai, the system zone these texts use.
    const auto afternoon = ymd(2024, 6, 2, 14, 30);
    EXPECT_EQ(D::localizeDayPeriod(D::dateToStrByFormat(afternoon, "yyyy-MM-dd a hh:mm")), "2024-06-02 下午 02:30");
    EXPECT_EQ(D::localizeDayPeriod(D::dateToStrByFormat(ymd(2024, 6, 2, 9, 5), "yyyy-MM-dd a hh:mm")),
              "2024-06-02 上午 09:05");
    EXPECT_EQ(D::dateToStrByFormat(afternoon, "yyyy-MM-dd 全天"), "2024-06-02 全天");
    EXPECT_EQ(D::dateToStrByFormat(afternoon, "HH:mm"), "14:30");
    EXPECT_EQ(D::strToDate("2024-06-02", "yyyy-MM-dd"), ymd(2024, 6, 2));
    EXPECT_FALSE(D::strToDate("2024/06/02", "yyyy-MM-dd"));
}

}  // namespace
