#include "ui/AttributedString.h"

#include <gtest/gtest.h>

namespace {

using ui::AttributedString;
using ui::Color;
using ui::Font;
using ui::TextAttribute;
using ui::TextAttributes;
using ui::TextRange;

TextAttributes fontOnly(double size) {
    TextAttributes a;
    a.font = Font::systemFont(size);
    return a;
}

TextAttributes colourOnly(const Color& c) {
    TextAttributes a;
    a.foregroundColor = c;
    return a;
}

std::vector<TextRange> ranges(const AttributedString& s) {
    std::vector<TextRange> all;
    for (const auto& run : s.runs())
        all.push_back(run.range);
    return all;
}

// "a😀b价": the emoji takes two UTF-16 units, so the CJK character is unit 4 of 5.
const std::string kMixed = "a\xF0\x9F\x98\x80" "b\xE4\xBB\xB7";

TEST(AttributedString, AttributeRunsCountUtf16Units) {
    AttributedString s(kMixed, fontOnly(14));
    EXPECT_EQ(s.length(), 5u);
    EXPECT_EQ(s.string(), kMixed);

    s.addAttributes(colourOnly(Color::hex(0xFF0000)), {1, 2});  // exactly the emoji
    EXPECT_EQ(ranges(s), (std::vector<TextRange>{{0, 1}, {1, 2}, {3, 2}}));
    TextRange effective;
    TextAttributes at = s.attributesAtIndex(2, &effective);
    EXPECT_EQ(effective, (TextRange{1, 2}));
    EXPECT_EQ(at.foregroundColor, Color::hex(0xFF0000));
    EXPECT_EQ(at.font, Font::systemFont(14));  // added, not replaced
    EXPECT_EQ(s.attributesAtIndex(4).foregroundColor, std::nullopt);
}

TEST(AttributedString, SetAddAndRemoveKeepRunsMaximal) {
    AttributedString s(kMixed, fontOnly(14));
    s.setAttributes(colourOnly(Color::black()), {0, 1});
    EXPECT_EQ(s.attributesAtIndex(0).font, std::nullopt);  // set replaces everything

    // Making the first unit equal to its neighbour again joins the runs.
    s.setAttributes(fontOnly(14), {0, 1});
    EXPECT_EQ(ranges(s), (std::vector<TextRange>{{0, 5}}));

    TextAttributes both = colourOnly(Color::gray());
    both.underline = ui::UnderlineStyle::Single;
    s.addAttributes(both, {3, 2});
    s.removeAttribute(TextAttribute::Underline, {4, 1});
    EXPECT_EQ(ranges(s), (std::vector<TextRange>{{0, 3}, {3, 1}, {4, 1}}));
    EXPECT_EQ(s.attributesAtIndex(4).underline, std::nullopt);
    EXPECT_EQ(s.attributesAtIndex(4).foregroundColor, Color::gray());
    EXPECT_EQ(s.attributesAtIndex(3).underline, ui::UnderlineStyle::Single);
}

TEST(AttributedString, RangesAreClampedToTheText) {
    AttributedString s(kMixed);
    s.addAttributes(colourOnly(Color::gray()), {3, 100});
    EXPECT_EQ(ranges(s), (std::vector<TextRange>{{0, 3}, {3, 2}}));
    s.addAttributes(colourOnly(Color::black()), {100, 5});  // wholly outside: nothing
    EXPECT_EQ(ranges(s), (std::vector<TextRange>{{0, 3}, {3, 2}}));

    TextRange effective{7, 7};
    EXPECT_TRUE(s.attributesAtIndex(5, &effective).empty());
    EXPECT_EQ(effective, (TextRange{5, 0}));
}

TEST(AttributedString, AppendShiftsTheAppendedRuns) {
    AttributedString s("\xE4\xBB\xB7", fontOnly(12));
    AttributedString tail("\xF0\x9F\x98\x80" "x", colourOnly(Color::gray()));
    tail.addAttributes(fontOnly(20), {2, 1});
    s.append(tail);
    s.append("", colourOnly(Color::black()));  // nothing to attribute
    s.append("y", fontOnly(12));
    EXPECT_EQ(s.string(), "\xE4\xBB\xB7\xF0\x9F\x98\x80xy");
    EXPECT_EQ(ranges(s), (std::vector<TextRange>{{0, 1}, {1, 2}, {3, 1}, {4, 1}}));
    EXPECT_EQ(s.attributesAtIndex(3).font, Font::systemFont(20));
    EXPECT_EQ(s.attributesAtIndex(3).foregroundColor, Color::gray());
}

TEST(AttributedString, SubstringKeepsAttributesAndWholeCharacters) {
    AttributedString s(kMixed, fontOnly(14));
    s.addAttributes(colourOnly(Color::gray()), {3, 1});

    AttributedString cut = s.substring({2, 3});  // starts inside the emoji: it is dropped
    EXPECT_EQ(cut.string(), "b\xE4\xBB\xB7");
    EXPECT_EQ(ranges(cut), (std::vector<TextRange>{{0, 1}, {1, 1}}));
    EXPECT_EQ(cut.attributesAtIndex(0).foregroundColor, Color::gray());
    EXPECT_EQ(cut.attributesAtIndex(1).foregroundColor, std::nullopt);

    EXPECT_EQ(s.substring({1, 2}).string(), "\xF0\x9F\x98\x80");
    EXPECT_TRUE(s.substring({1, 1}).empty());
}

TEST(AttributedString, IllFormedUtf8KeepsItsUtf16Length) {
    const std::string bad = "a\xFF\xC3" "b";
    AttributedString s(bad);
    EXPECT_EQ(s.length(), base::utf16Length(bad));
    EXPECT_EQ(s.string(), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

}  // namespace
