#include "base/Calendar.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "base/Clock.h"

namespace base {
namespace {

// 2023-11-14 22:13:20 UTC, a Tuesday; already Wednesday in China.
constexpr Date kInstant(1700000000);

TEST(Calendar, FieldsInLocalFixedNamedAndUtcZones) {
    // ctest pins TZ=Asia/Shanghai.
    EXPECT_EQ(TimeZone::local().identifier(), "Asia/Shanghai");
    const DateFields china{2023, 11, 15, 6, 13, 20, /*weekday=*/4, /*dayOfYear=*/319};
    EXPECT_EQ(calendarFields(kInstant), china);
    EXPECT_EQ(calendarFields(kInstant, TimeZone::fixed(8 * 3600)), china);
    EXPECT_EQ(calendarFields(kInstant, TimeZone::utc()), (DateFields{2023, 11, 14, 22, 13, 20, 3, 318}));
    EXPECT_EQ(calendarFields(kInstant, TimeZone::fixed(-5 * 3600 - 30 * 60)),
              (DateFields{2023, 11, 14, 16, 43, 20, 3, 318}));

    auto newYork = TimeZone::named("America/New_York");
    ASSERT_TRUE(newYork);
    EXPECT_EQ(calendarFields(kInstant, *newYork).hour, 17);                // EST
    EXPECT_EQ(calendarFields(Date(1688212800), *newYork).hour, 8);         // 2023-07-01 12:00Z, EDT
    EXPECT_EQ(newYork->secondsFromGMT(kInstant), -5 * 3600);
    EXPECT_EQ(newYork->secondsFromGMT(Date(1688212800)), -4 * 3600);
    EXPECT_EQ(TimeZone::local().secondsFromGMT(kInstant), 8 * 3600);

    // Before 1970 too.
    EXPECT_EQ(calendarFields(Date(-2208988800), TimeZone::utc()), (DateFields{1900, 1, 1, 0, 0, 0, 2, 1}));
}

TEST(Calendar, ZoneIdentifiers) {
    EXPECT_EQ(TimeZone::utc().identifier(), "GMT");
    EXPECT_EQ(TimeZone::fixed(8 * 3600).identifier(), "GMT+0800");
    EXPECT_EQ(TimeZone::fixed(-(3 * 3600 + 30 * 60)).identifier(), "GMT-0330");
    EXPECT_EQ(TimeZone::fixed(0), TimeZone::utc());
    EXPECT_EQ(TimeZone::named("Asia/Tokyo")->identifier(), "Asia/Tokyo");
    EXPECT_EQ(TimeZone::named("Not/AZone"), std::nullopt);
    EXPECT_EQ(TimeZone::named(""), std::nullopt);
}

TEST(Calendar, LocalZoneFollowsTz) {
    const std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
    const TimeZone local = TimeZone::local();
    ASSERT_EQ(calendarFields(kInstant, local).hour, 6);
    setenv("TZ", "Europe/London", 1);
    EXPECT_EQ(local.identifier(), "Europe/London");
    EXPECT_EQ(calendarFields(kInstant, local).hour, 22);
    EXPECT_EQ(startOfDay(kInstant, local), Date(1699920000));  // 2023-11-14 00:00 GMT
    setenv("TZ", saved.c_str(), 1);
    EXPECT_EQ(calendarFields(kInstant, local).hour, 6);
}

TEST(Calendar, DateFromFieldsRollsOverLikeThePlatform) {
    EXPECT_EQ(dateFromFields({2023, 11, 15, 6, 13, 20}), kInstant);
    EXPECT_EQ(dateFromFields({2023, 11, 14, 22, 13, 20}, TimeZone::utc()), kInstant);
    EXPECT_EQ(dateFromFields({2023, 11, 14, 17, 13, 20}, *TimeZone::named("America/New_York")), kInstant);
    // Weekday and day of year are ignored on input.
    EXPECT_EQ(dateFromFields({2023, 11, 15, 6, 13, 20, 1, 1}), kInstant);

    EXPECT_EQ(calendarFields(dateFromFields({2023, 13, 1})).year, 2024);
    EXPECT_EQ(calendarFields(dateFromFields({2023, 13, 1})).month, 1);
    DateFields lastOfFebruary = calendarFields(dateFromFields({2024, 3, 0}));
    EXPECT_EQ(lastOfFebruary.month, 2);
    EXPECT_EQ(lastOfFebruary.day, 29);
    EXPECT_EQ(calendarFields(dateFromFields({2023, 1, 1, 25, 0, 0})).day, 2);
}

TEST(Calendar, StartOfDayAndCalendarDaysBetween) {
    EXPECT_EQ(startOfDay(kInstant), Date(1699977600));  // 2023-11-15 00:00 China
    EXPECT_EQ(startOfDay(kInstant, TimeZone::utc()), Date(1699920000));
    EXPECT_EQ(startOfDay(Date(1699977600)), Date(1699977600));

    const Date lateEvening = dateFromFields({2023, 12, 31, 23, 59, 0});
    const Date justAfterMidnight = dateFromFields({2024, 1, 1, 0, 1, 0});
    EXPECT_EQ(daysBetween(lateEvening, justAfterMidnight), 1);
    EXPECT_EQ(daysBetween(justAfterMidnight, lateEvening), -1);
    EXPECT_EQ(daysBetween(lateEvening, lateEvening.addingSeconds(30)), 0);
    EXPECT_EQ(daysBetween(dateFromFields({2024, 2, 1}), dateFromFields({2024, 3, 1})), 29);
    // The same two instants are on one UTC day (15:59 and 16:01).
    EXPECT_EQ(daysBetween(lateEvening, justAfterMidnight, TimeZone::utc()), 0);

    // Across a daylight-saving change the days still count whole.
    const auto zone = TimeZone::named("America/New_York");
    ASSERT_TRUE(zone);
    const TimeZone newYork = *zone;
    const Date before = dateFromFields({2023, 3, 11, 12, 0, 0}, newYork);
    const Date after = dateFromFields({2023, 3, 13, 12, 0, 0}, newYork);
    EXPECT_EQ(after.timeIntervalSince(before), 47 * 3600);
    EXPECT_EQ(daysBetween(before, after, newYork), 2);
    EXPECT_EQ(startOfDay(after, newYork).timeIntervalSince(startOfDay(before, newYork)), 47 * 3600);
}

TEST(Date, NowFollowsTheClock) {
    Clock::setVirtual(true);
    Clock::setWall(1700000000);
    EXPECT_EQ(Date::now(), kInstant);
    EXPECT_EQ(Date(1700000090).timeIntervalSinceNow(), 90);
    Clock::advance(30);
    EXPECT_EQ(Date(1700000090).timeIntervalSinceNow(), 60);
    Clock::setVirtual(false);
}

}  // namespace
}  // namespace base
