#include "sandbox/RoadSupport.h"

#include <cstdint>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

namespace {

using sandbox::PageSpan;

TEST(RoadSupportTest, PageSpanStaysWithinTheList) {
    struct Case {
        size_t total;
        int64_t page, size;
        size_t first, end;
    };
    const Case cases[] = {
        {25, 1, 10, 0, 10},   {25, 3, 10, 20, 25},  {25, 4, 10, 25, 25},  {0, 1, 10, 0, 0},
        {23, 1, 23, 0, 23},   {23, 2, 23, 23, 23},
        // A page number far past the end (as a shopper may type one) neither overflows nor
        // reaches outside the list.
        {5, 999'999'999'999'999'999, 100, 5, 5},
        {5, 2, std::numeric_limits<int64_t>::max(), 5, 5},
    };
    for (const Case& c : cases) {
        const PageSpan span = sandbox::pageSpan(c.total, c.page, c.size);
        EXPECT_EQ(span.first, c.first) << c.total << " " << c.page << " " << c.size;
        EXPECT_EQ(span.end, c.end) << c.total << " " << c.page << " " << c.size;
    }
}

TEST(RoadSupportTest, DecimalTakesOnlyPlainDigits) {
    EXPECT_EQ(sandbox::decimal("0"), 0);
    EXPECT_EQ(sandbox::decimal("007"), 7);
    EXPECT_EQ(sandbox::decimal("999999999999999999"), 999'999'999'999'999'999);
    EXPECT_EQ(sandbox::decimal("1234", 3), std::nullopt);
    EXPECT_EQ(sandbox::decimal("9999999999999999999", 19), std::nullopt);  // past 64 bits' reach
    for (const char* text : {"", "-1", "+1", " 1", "1 ", "1.5", "12a", "０"})
        EXPECT_EQ(sandbox::decimal(text), std::nullopt) << text;
}

TEST(RoadSupportTest, IdValueTakesIntegersAndDigitTexts) {
    const std::pair<base::Json, int64_t> cases[] = {
        {base::Json(41000000001LL), 41000000001}, {base::Json("41000000001"), 41000000001},
        {base::Json("007"), 7},  {base::Json(""), 0},   {base::Json("12a"), 0},
        {base::Json("-3"), 0},   {base::Json(2.5), 0},  {base::Json(nullptr), 0},
        {base::Json(true), 0},   {base::Json("1234567890123456789"), 0},
    };
    for (const auto& [value, id] : cases)
        EXPECT_EQ(sandbox::idValue(value), id) << value.dump();
}

TEST(RoadSupportTest, MarketTimeIsUtcPlusEight) {
    EXPECT_EQ(sandbox::marketTime(0), "1970-01-01 08:00:00");
    EXPECT_EQ(sandbox::marketTime(1'700'000'000.9), "2023-11-15 06:13:20");
}

}  // namespace
