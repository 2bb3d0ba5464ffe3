// Text helpers: splitting keeps empty pieces; replacing never looks inside what it put in.
#include "base/StringUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(StringUtilTest, ReplaceAllGoesLeftToRightOverWhatItPutIn) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    const Case cases[] = {
        {"a,b,,c", ",", "%2C", "a%2Cb%2C%2Cc"},
        {"aaa", "a", "aa", "aaaaaa"},   // the replacement is not searched again
        {"aaaa", "aa", "a", "aa"},      // left to right, no overlaps
        {"<span class=H>x</span>", "<span class=H>", "", "x</span>"},
        {"abc", "", "x", "abc"},        // an empty pattern changes nothing
        {"", "a", "b", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base::replaceAll(c.text, c.from, c.to), c.expected) << c.text << " / " << c.from;
}

TEST(StringUtilTest, SplitKeepsEmptyPieces) {
    EXPECT_EQ(base::split("a||b||", "||"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(base::split("", ","), (std::vector<std::string>{""}));
}

}  // namespace
