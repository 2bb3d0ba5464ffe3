#include "base/DateFormatter.h"

#include <string>

#include <gtest/gtest.h>

namespace base {
namespace {

// 2023-11-14 22:13:20 UTC = 2023-11-15 06:13:20 in China (ctest pins TZ=Asia/Shanghai).
constexpr Date kInstant(1700000000);

TEST(DateFormatter, AppPatternsFormatAndParseBack) {
    struct Case {
        const char* pattern;
        const char* text;
        bool keepsWholeInstant;  // the pattern holds every field down to seconds
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2023-11-15 06:13:20", true},
        {"yyyyMMddHHmmss", "20231115061320", true},
        {"yyyy.MM.dd", "2023.11.15", false},
        {"yyyy-MM-dd", "2023-11-15", false},
        {"MM-dd HH:mm", "11-15 06:13", false},
        {"HH:mm", "06:13", false},
        {"yyyy-MM-dd a hh:mm", "2023-11-15 AM 06:13", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        DateFormatter formatter(c.pattern);
        EXPECT_EQ(formatter.format(kInstant), c.text);
        std::optional<Date> parsed = formatter.parse(c.text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(formatter.format(*parsed), c.text);
        if (c.keepsWholeInstant) {
            EXPECT_EQ(*parsed, kInstant);
        }
    }
    // Missing fields parse as the start of their period in the formatter's zone.
    EXPECT_EQ(parseDate("2023.11.15", "yyyy.MM.dd"), Date(1699977600));
    EXPECT_EQ(parseDate("06:13", "HH:mm"), Date(-8 * 3600 + 6 * 3600 + 13 * 60));
}

TEST(DateFormatter, ZonesAndFractionalSeconds) {
    EXPECT_EQ(formatDate(kInstant, "yyyy-MM-dd HH:mm", TimeZone::utc()), "2023-11-14 22:13");
    EXPECT_EQ(formatDate(kInstant, "yyyy-MM-dd HH:mm", TimeZone::fixed(8 * 3600)), "2023-11-15 06:13");
    EXPECT_EQ(formatDate(kInstant, "HH:mm zzz", *TimeZone::named("America/New_York")), "17:13 EST");
    EXPECT_EQ(parseDate("2023-11-14 22:13:20", "yyyy-MM-dd HH:mm:ss", TimeZone::utc()), kInstant);
    // Seconds are cut, not rounded.
    EXPECT_EQ(formatDate(kInstant.addingSeconds(0.999), "HH:mm:ss"), "06:13:20");
    EXPECT_EQ(formatDate(Date(-1), "yyyy-MM-dd HH:mm:ss", TimeZone::utc()), "1969-12-31 23:59:59");
}

TEST(DateFormatter, CookieAndHttpDates) {
    DateFormatter cookie(kCookieDatePattern, TimeZone::utc());
    EXPECT_EQ(cookie.format(kInstant), "Tue, 14-Nov-2023 22:13:20 GMT");
    EXPECT_EQ(cookie.parse("Tue, 14-Nov-2023 22:13:20 GMT"), kInstant);
    // The zone written in the text wins over the formatter's own zone.
    EXPECT_EQ(parseDate("Tue, 14-Nov-2023 22:13:20 GMT", kCookieDatePattern), kInstant);

    DateFormatter http(kHttpDatePattern, TimeZone::utc());
    EXPECT_EQ(http.format(kInstant), "Tue, 14 Nov 2023 22:13:20 GMT");
    EXPECT_EQ(http.parse("Tue, 14 Nov 2023 22:13:20 GMT"), kInstant);
    EXPECT_EQ(http.parse("Thu, 01 Jan 1970 00:00:00 GMT"), Date(0));
    EXPECT_EQ(http.parse("Tue, 14-Nov-2023 22:13:20 GMT"), std::nullopt);  // cookie form
}

TEST(DateFormatter, ParsingIsStrict) {
    DateFormatter full("yyyy-MM-dd HH:mm:ss");
    for (const char* bad : {"", "abc", "2023-02-30 00:00:00", "2023-13-01 00:00:00", "2023-11-15 24:00:00",
                            "2023-11-15", "2023-11-15 06:13:20 extra", "2023/11/15 06:13:20"})
        EXPECT_EQ(full.parse(bad), std::nullopt) << bad;
    EXPECT_EQ(parseDate("25:00", "HH:mm"), std::nullopt);
    EXPECT_EQ(parseDate("Xyz, 14 Nov 2023 22:13:20 GMT", kHttpDatePattern), std::nullopt);
}

TEST(DateFormatter, LocaleAndInvalidPattern) {
    DateFormatter chinese("yyyy年M月d日 EEEE", TimeZone::local(), "zh_CN");
    EXPECT_EQ(chinese.format(kInstant), "2023年11月15日 星期三");
    EXPECT_EQ(chinese.parse("2023年11月15日 星期三"), Date(1699977600));

    DateFormatter broken("yyyy-MM-ddTHH");
    EXPECT_EQ(broken.format(kInstant), "");
    EXPECT_EQ(broken.parse("2023-11-15T06"), std::nullopt);
}

}  // namespace
}  // namespace base
