#include "base/Regex.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Regex, RangesAreUtf16UnitsOfCjkAndEmojiText) {
    // 😀 takes two units, so the price starts at unit 5 (byte 13).
    const std::string text = "价格😀：¥128.50，原价¥200";
    Regex price("¥(\\d+)(?:\\.(\\d+))?");
    ASSERT_TRUE(price.isValid());
    EXPECT_EQ(price.numberOfCaptureGroups(), 2u);

    std::vector<RegexMatch> found = price.allMatches(text);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].range(), (Utf16Range{5, 7}));
    EXPECT_EQ(found[0].ranges[1], (Utf16Range{6, 3}));
    EXPECT_EQ(found[0].ranges[2], (Utf16Range{10, 2}));
    EXPECT_EQ(found[0].text(text), "¥128.50");
    EXPECT_EQ(found[0].text(text, 1), "128");
    EXPECT_EQ(found[0].text(text, 2), "50");

    EXPECT_EQ(found[1].range(), (Utf16Range{15, 4}));
    EXPECT_EQ(found[1].ranges[2], std::nullopt);  // no decimals
    EXPECT_EQ(found[1].text(text, 2), "");
    EXPECT_EQ(found[1].text(text, 7), "");
    EXPECT_EQ(found[1].text(text), "¥200");

    auto first = price.firstMatch(text);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ranges, found[0].ranges);
    EXPECT_EQ(price.firstMatch("免费"), std::nullopt);
}

// The byte ranges of every match are those a walk of the text gives for each, in the
// rounding of utf16RangeToUtf8 where a group cuts a character.
TEST(Regex, ByteRangesOfEveryMatchAgreeWithAWalkOfTheText) {
    const std::string text = "a😀b价\xff😀x😀";
    Regex any("(.)(.)?");
    for (const RegexMatch& match : any.allMatches(text)) {
        for (size_t group = 0; group < match.ranges.size(); ++group) {
            SCOPED_TRACE(group);
            ASSERT_EQ(match.ranges[group].has_value(), match.utf8Ranges[group].has_value());
            if (match.ranges[group]) {
                EXPECT_EQ(*match.utf8Ranges[group], utf16RangeToUtf8(text, *match.ranges[group]));
            }
        }
    }
    Utf16Index index(text);
    for (size_t location = 0; location <= 12; ++location) {
        for (size_t length = 0; length <= 12; ++length)
            EXPECT_EQ(index.toUtf8({location, length}), utf16RangeToUtf8(text, {location, length}))
                << location << "+" << length;
    }
    EXPECT_EQ(index.toUtf8({3, SIZE_MAX}), utf16RangeToUtf8(text, {3, SIZE_MAX}));
}

TEST(Regex, WholeMatchAndOptions) {
    Regex phone("1[3-9]\\d{9}");
    EXPECT_TRUE(phone.matches("13812345678"));
    EXPECT_FALSE(phone.matches("tel 13812345678"));
    EXPECT_TRUE(phone.firstMatch("tel 13812345678"));

    EXPECT_FALSE(Regex("^abc$").matches("ABC"));
    EXPECT_TRUE(Regex("^abc$", Regex::CaseInsensitive).matches("ABC"));

    const std::string lines = "one\ntwo\nthree";
    EXPECT_EQ(Regex("^t\\w+$").allMatches(lines).size(), 0u);
    EXPECT_EQ(Regex("^t\\w+$", Regex::Multiline).allMatches(lines).size(), 2u);

    EXPECT_FALSE(Regex("one.two").firstMatch(lines));
    EXPECT_TRUE(Regex("one.two", Regex::DotAll).firstMatch(lines));
    EXPECT_TRUE(Regex("ONE.TWO", Regex::DotAll | Regex::CaseInsensitive).firstMatch(lines));
}

TEST(Regex, EmptyMatchesAdvance) {
    auto found = Regex("x*").allMatches("a中b");
    ASSERT_EQ(found.size(), 4u);  // before a, 中, b and at the end
    EXPECT_EQ(found[3].range(), (Utf16Range{3, 0}));
}

TEST(Regex, ReplaceAllWithGroupTemplates) {
    Regex date("(\\d{4})-(\\d{2})-(\\d{2})");
    EXPECT_EQ(date.replaceAll("从2023-01-05到2024-12-31", "$3/$2/$1"), "从05/01/2023到31/12/2024");
    EXPECT_EQ(Regex("\\s+").replaceAll(" a  b ", " "), " a b ");
    EXPECT_EQ(Regex("\\d").replaceAll("a1b2", "\\$"), "a$b$");
    EXPECT_EQ(Regex("z").replaceAll("abc", "y"), "abc");
    EXPECT_EQ(date.replaceAll("2023-01-05", "$7"), "2023-01-05");  // no group 7
}

TEST(Regex, InvalidPatternMatchesNothing) {
    Regex broken("(unclosed");
    EXPECT_FALSE(broken.isValid());
    EXPECT_FALSE(broken.matches("(unclosed"));
    EXPECT_FALSE(broken.firstMatch("(unclosed"));
    EXPECT_TRUE(broken.allMatches("(unclosed").empty());
    EXPECT_EQ(broken.replaceAll("keep", "x"), "keep");
    EXPECT_EQ(broken.numberOfCaptureGroups(), 0u);
}

}  // namespace
}  // namespace base
