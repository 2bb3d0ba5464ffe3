#include "base/Utf16.h"

#include <string>

#include <gtest/gtest.h>

namespace base {
namespace {

// "a中😀b": a (1 unit, 1 byte), 中 (1 unit, 3 bytes), 😀 (2 units, 4 bytes), b.
const std::string kMixed = "a\xE4\xB8\xAD\xF0\x9F\x98\x80" "b";

TEST(Utf16, LengthCountsUtf16Units) {
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("hello"), 5u);
    EXPECT_EQ(utf16Length("中文标题"), 4u);
    EXPECT_EQ(utf16Length(kMixed), 5u);
    EXPECT_EQ(utf16Length("👨‍👩‍👧"), 8u);  // three emoji joined by two ZWJs
    // Ill-formed bytes count as one replacement character each, as conversion gives.
    const std::string broken = "a\xFF\xE4\xB8" "b";
    EXPECT_EQ(utf16Length(broken), utf8ToUtf16(broken).size());
    EXPECT_EQ(utf16Length(broken), 4u);
}

TEST(Utf16, SubstringClampsAndNeverSplitsAPair) {
    struct Case {
        std::size_t location, length;
        std::string expected;
    } cases[] = {
        {0, 5, kMixed},
        {0, 2, "a中"},
        {1, 3, "中😀"},
        {2, 2, "😀"},
        {2, 1, ""},           // only the high half: dropped
        {3, 1, ""},           // only the low half: dropped
        {3, 2, "b"},          // starts inside the pair
        {1, 2, "中"},         // ends inside the pair
        {4, 100, "b"},        // clamped at the end
        {9, 3, ""},           // past the end
        {0, SIZE_MAX, kMixed},
        {1, SIZE_MAX, "中😀b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf16Substring(kMixed, c.location, c.length), c.expected)
            << c.location << "+" << c.length;
}

TEST(Utf16, OffsetAndRangeMapping) {
    // Unit offsets 0..5 fall at bytes 0, 1, 4, (inside pair -> 8), 8, 9.
    const std::size_t bytesForUnits[] = {0, 1, 4, 8, 8, 9, 9};
    for (std::size_t units = 0; units < std::size(bytesForUnits); ++units)
        EXPECT_EQ(utf16ToUtf8Offset(kMixed, units), bytesForUnits[units]) << units;

    // Byte offsets inside a character move forward to its end.
    const std::size_t unitsForBytes[] = {0, 1, 2, 2, 2, 4, 4, 4, 4, 5, 5};
    for (std::size_t bytes = 0; bytes < std::size(unitsForBytes); ++bytes)
        EXPECT_EQ(utf8ToUtf16Offset(kMixed, bytes), unitsForBytes[bytes]) << bytes;

    EXPECT_EQ(utf16RangeToUtf8(kMixed, {1, 3}), (Utf16Range{1, 7}));
    EXPECT_EQ(utf8RangeToUtf16(kMixed, {1, 7}), (Utf16Range{1, 3}));
    EXPECT_EQ(utf16RangeToUtf8(kMixed, {3, 1}), (Utf16Range{8, 0}));
    EXPECT_EQ(utf8RangeToUtf16(kMixed, {2, 7}), (Utf16Range{2, 3}));  // 中 only partly inside: dropped
}

TEST(Utf16, ConversionsRoundTripAndReplaceBadInput) {
    std::u16string units = utf8ToUtf16(kMixed);
    EXPECT_EQ(units, u"a中😀b");
    EXPECT_EQ(utf16ToUtf8(units), kMixed);
    EXPECT_EQ(utf8ToUtf16("x\xC0y"), u"x\uFFFDy");
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"a") + char16_t(0xD83D) + u"b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf8ToUtf16(""), u"");
}

TEST(Utf16, Utf8PrefixNeverSplitsACharacter) {
    // kMixed is "a" (1 byte), 中 (3), 😀 (4), "b" (1).
    const std::pair<std::size_t, std::string_view> cases[] = {
        {0, ""}, {1, "a"}, {3, "a"}, {4, "a中"}, {7, "a中"}, {8, "a中😀"}, {9, kMixed}, {100, kMixed}};
    for (const auto& [limit, expected] : cases)
        EXPECT_EQ(utf8Prefix(kMixed, limit), expected) << limit;
}

}  // namespace
}  // namespace base
