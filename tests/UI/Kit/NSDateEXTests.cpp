// Date helpers: day of the year, weekday texts, the servers' date texts, week bounds by the
// Monday flag, month offsets and days to the sale day across years. Tests run with
// TZ=Asia/Shanghai, so device time and China time agree; the last test moves the device to
// New York, where the two part (and summer time ends in the week it looks at).
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "UI/Kit/NSDateEX.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"

namespace {

base::Date local(int y, int mo, int d, int h = 0, int mi = 0) {
    return base::dateFromFields({y, mo, d, h, mi});
}

TEST(NSDateEX, DayOfYearByTheLeapRules) {
    struct Case {
        int year, month, day, expected;
    };
    for (const Case c : {Case{2012, 3, 1, 61}, Case{2013, 3, 1, 60}, Case{1900, 3, 1, 60}, Case{2000, 3, 1, 61},
                         Case{2013, 13, 1, 2147483647}, Case{2013, -1, 1, 2147483647}, Case{2013, 0, 9, 9},
                         Case{2013, 11, 11, 315}})
        EXPECT_EQ(NSDateEX::dayOfYear(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month;
}

TEST(NSDateEX, WeekdayTextsAndTheDateLine) {
    EXPECT_EQ(NSDateEX::weekdayName(1), "周日");
    EXPECT_EQ(NSDateEX::weekdayName(2), "周一");
    EXPECT_EQ(NSDateEX::weekdayName(7), "周六");
    EXPECT_EQ(NSDateEX::weekdayName(0), "");
    EXPECT_EQ(NSDateEX::weekdayName(8), "");
    EXPECT_EQ(NSDateEX::dateDescription(local(2013, 11, 11, 9)), "2013-11-11（周一）");
}

TEST(NSDateEX, ServerTextsAreChinaTime) {
    auto date = NSDateEX::convertTimeZone8yyyyMMddHHmmssFormatToDate("20131111000000");
    ASSERT_TRUE(date);
    EXPECT_EQ(base::calendarFields(*date, base::TimeZone::utc()), (base::DateFields{2013, 11, 10, 16, 0, 0, 1, 314}));
    EXPECT_FALSE(NSDateEX::convertTimeZone8yyyyMMddHHmmssFormatToDate("2013111100000"));
    EXPECT_FALSE(NSDateEX::convertTimeZone8yyyyMMddHHmmssFormatToDate("201311110000000"));
    auto letter = NSDateEX::convertTimeZone8yyyyMMddHHmmssFormatToDate("2013111100003x");
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->seconds - date->seconds, 3);

    auto ymd = NSDateEX::convertYMDFormatToDate("2013-11-11");
    ASSERT_TRUE(ymd);
    EXPECT_EQ(ymd->seconds, date->seconds);
    EXPECT_FALSE(NSDateEX::convertYMDFormatToDate("2013-11"));
    int y = -1, m = -1, d = -1;
    NSDateEX::extractComponentsFromYMD("2014-x-07", y, m, d);
    EXPECT_EQ(y, 2014);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(d, 7);
}

TEST(NSDateEX, WeekBoundsFollowTheMondayFlag) {
    test::TestEnvironment env;
    base::Clock::setWall(local(2013, 11, 10, 15).seconds);  // a Sunday afternoon
    NSDateEX::setMondayAsFirst(true);
    EXPECT_EQ(NSDateEX::dateStartOfWeek(), local(2013, 11, 4));
    EXPECT_EQ(NSDateEX::dateEndOfWeek(), local(2013, 11, 10));
    EXPECT_EQ(NSDateEX::firstWeekDayInMonth(local(2013, 9, 20)), 7);  // 1 September 2013: a Sunday
    EXPECT_EQ(NSDateEX::firstWeekDayInMonth(local(2013, 7, 20)), 1);  // 1 July 2013: a Monday
    NSDateEX::setMondayAsFirst(false);
    EXPECT_EQ(NSDateEX::dateStartOfWeek(), local(2013, 11, 10));
    EXPECT_EQ(NSDateEX::dateEndOfWeek(), local(2013, 11, 16));
    EXPECT_EQ(NSDateEX::firstWeekDayInMonth(local(2013, 9, 20)), 1);
}

TEST(NSDateEX, OffsetsAndDayComparisons) {
    EXPECT_EQ(NSDateEX::offsetMonth(local(2013, 1, 31, 8), 1), local(2013, 2, 28, 8));
    EXPECT_EQ(NSDateEX::offsetMonth(local(2012, 1, 31), 1), local(2012, 2, 29));
    EXPECT_EQ(NSDateEX::offsetMonth(local(2013, 1, 15), -2), local(2012, 11, 15));
    EXPECT_EQ(NSDateEX::offsetDay(local(2013, 12, 31, 10), 1), local(2014, 1, 1, 10));
    EXPECT_EQ(NSDateEX::offsetHours(local(2013, 12, 31, 23), 2), local(2014, 1, 1, 1));
    EXPECT_FALSE(NSDateEX::isSameDayWith(local(2013, 5, 1, 23, 59), local(2013, 5, 2)));
    EXPECT_TRUE(NSDateEX::isSameDayWith(local(2013, 5, 1, 0, 1), local(2013, 5, 1, 23)));
    EXPECT_EQ(NSDateEX::numDaysInMonth(local(2000, 2, 3)), 29);
    EXPECT_EQ(NSDateEX::dateStartOfDay(local(2013, 5, 1, 13, 5)), local(2013, 5, 1));
}

TEST(NSDateEX, DaysToTheSaleDayCountRealDates) {
    auto at = [](int y, int mo, int d) {
        return static_cast<long>(base::dateFromFields({y, mo, d, 12}, NSDateEX::chinaTime()).seconds);
    };
    EXPECT_EQ(NSDateEX::numberOfDayToGalaDay(at(2013, 11, 10)), 1);
    EXPECT_EQ(NSDateEX::numberOfDayToGalaDay(at(2013, 11, 11)), 0);
    EXPECT_EQ(NSDateEX::numberOfDayToGalaDay(at(2013, 11, 12)), -1);
    EXPECT_EQ(NSDateEX::numberOfDayToGalaDay(at(2014, 1, 1)), -51);  // not 314 again
    EXPECT_TRUE(NSDateEX::isGalaDay(at(2013, 11, 11)));
    EXPECT_FALSE(NSDateEX::isGalaDay(at(2014, 11, 11)));
}

// The device's zone for the life of the guard.
class DeviceZone {
public:
    explicit DeviceZone(const char* zone) {
        if (const char* now = std::getenv("TZ")) saved_ = now;
        setenv("TZ", zone, 1);
    }
    ~DeviceZone() {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
    }

private:
    std::optional<std::string> saved_;
};

TEST(NSDateEX, DeviceFieldsFollowTheDeviceZoneAndServerTextsStayInChinaTime) {
    test::TestEnvironment env;
    DeviceZone zone("America/New_York");
    ASSERT_EQ(base::TimeZone::local().identifier(), "America/New_York");

    // Midnight of the sale day in China is 11:00 of the day before in New York.
    auto saleDay = NSDateEX::convertTimeZone8yyyyMMddHHmmssFormatToDate("20131111000000");
    ASSERT_TRUE(saleDay);
    EXPECT_EQ(*saleDay, local(2013, 11, 10, 11));
    EXPECT_EQ(NSDateEX::convertYMDFormatToDate("2013-11-11"), saleDay);
    EXPECT_EQ(NSDateEX::day(*saleDay), 10);
    EXPECT_EQ(NSDateEX::dateDescription(*saleDay), "2013-11-10（周日）");
    EXPECT_EQ(NSDateEX::toChinaComponents(*saleDay).day, 11);
    // The sale day counts in China time: 20:00 on the 10th in New York is the 11th there.
    const auto evening = static_cast<long>(local(2013, 11, 10, 20).seconds);
    EXPECT_EQ(NSDateEX::numberOfDayToGalaDay(evening), 0);
    EXPECT_TRUE(NSDateEX::isGalaDay(evening));
    EXPECT_EQ(NSDateEX::numberOfDayToGalaDay(static_cast<long>(local(2013, 11, 10, 10).seconds)), 1);

    // Same day on the device, two days in China.
    EXPECT_TRUE(NSDateEX::isSameDayWith(local(2013, 11, 10, 1), local(2013, 11, 10, 23)));
    EXPECT_FALSE(NSDateEX::isSameDayWith(local(2013, 11, 10, 23, 59), local(2013, 11, 11)));
    // Summer time ends on 3 November 2013: a day later is the same hour, 25 hours on.
    const base::Date saturday = local(2013, 11, 2, 10);
    EXPECT_EQ(NSDateEX::offsetDay(saturday, 1), local(2013, 11, 3, 10));
    EXPECT_EQ(NSDateEX::offsetDay(saturday, 1).seconds - saturday.seconds, 25 * 3600);
    EXPECT_EQ(NSDateEX::offsetMonth(local(2013, 10, 31, 10), 1), local(2013, 11, 30, 10));
    EXPECT_EQ(NSDateEX::dateStartOfDay(local(2013, 11, 3, 15)), local(2013, 11, 3));

    // Sunday evening in New York is Monday morning in China: the week is the device's.
    base::Clock::setWall(evening);
    NSDateEX::setMondayAsFirst(true);
    EXPECT_EQ(NSDateEX::dateStartOfWeek(), local(2013, 11, 4));
    EXPECT_EQ(NSDateEX::dateEndOfWeek(), local(2013, 11, 10));
    NSDateEX::setMondayAsFirst(false);
    EXPECT_EQ(NSDateEX::dateStartOfWeek(), local(2013, 11, 10));
}

}  // namespace
