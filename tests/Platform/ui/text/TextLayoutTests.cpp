#include "ui/TextLayout.h"

#include <cmath>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "ui/GraphicsContext.h"

namespace {

using namespace ui;

constexpr const char* kCjkFace = "WenQuanYi Micro Hei";
constexpr const char* kLatinFace = "DejaVu Sans";
const std::string kPrice = "\xE4\xBB\xB7\xE6\xA0\xBC Price \xC2\xA5" "128.00";  // "价格 Price ¥128.00"
const std::string kFox = "The quick brown fox jumps over the lazy dog";

TextAttributes inFont(const Font& font) {
    TextAttributes a;
    a.font = font;
    return a;
}

AttributedString text(const std::string& s, double size = 14) { return AttributedString(s, inFont(Font::systemFont(size))); }

std::vector<TextRange> lineRanges(const TextLayout& layout) {
    std::vector<TextRange> ranges;
    for (const TextLine& line : layout.lines())
        ranges.push_back(line.range);
    return ranges;
}

// The layout of a measured string is recorded here once: the same fonts must give the same
// numbers on any machine. Pango units are 1/1024 point, so the values are exact.
TEST(TextLayout, MixedCjkAndLatinMeasureTheSameEverywhere) {
    TextLayout layout(text(kPrice));
    EXPECT_EQ(layout.size().width, 131208 / 1024.0);  // 128.1328125
    EXPECT_EQ(layout.size().height, 16807 / 1024.0);  // 16.4130859375: the CJK face's ascent
    EXPECT_EQ(layout.usedSize(), (Size{129, 17}));
    EXPECT_EQ(sizeWithFont(kPrice, Font::systemFont(14)), (Size{129, 17}));

    // The CJK characters come from the CJK face, one em wide each; the rest from the Latin one.
    ASSERT_EQ(layout.lines().size(), 1u);
    const auto& runs = layout.lines()[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].face, kCjkFace);
    EXPECT_EQ(runs[0].range, (TextRange{0, 3}));
    EXPECT_EQ(runs[1].face, kLatinFace);
    EXPECT_EQ(layout.caretRect(1).x() - layout.caretRect(0).x(), 14);
    EXPECT_EQ(layout.caretRect(2).x() - layout.caretRect(1).x(), 14);
    double latinP = layout.caretRect(4).x() - layout.caretRect(3).x();
    EXPECT_GT(latinP, 0.5 * 14);
    EXPECT_LT(latinP, 0.7 * 14);

    TextLayout again(text(kPrice));
    EXPECT_EQ(again.size(), layout.size());
}

TEST(Font, MetricsOfTheInstalledFaces) {
    struct Case {
        Font font;
        double ascender, descender, lineHeight;
    };
    const Case cases[] = {
        {Font::systemFont(14), 13307 / 1024.0, -3381 / 1024.0, 16688 / 1024.0},
        {Font::systemFont(17), 16159 / 1024.0, -4105 / 1024.0, 20264 / 1024.0},
        {Font::boldSystemFont(14), 13307 / 1024.0, -3381 / 1024.0, 16688 / 1024.0},
        {Font::named("Helvetica", 14), 13307 / 1024.0, -3381 / 1024.0, 16688 / 1024.0},  // unknown: system faces
        {Font::named(kCjkFace, 14), 13426 / 1024.0, -3381 / 1024.0, 16807 / 1024.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font.describe());
        EXPECT_EQ(c.font.ascender(), c.ascender);
        EXPECT_EQ(c.font.descender(), c.descender);
        EXPECT_EQ(c.font.lineHeight(), c.lineHeight);
        // A line of Latin text is exactly as tall as the font's line height.
        EXPECT_EQ(TextLayout(AttributedString("Hg", inFont(c.font))).size().height, c.lineHeight);
    }
    EXPECT_EQ(Font::systemFont(14).describe(), "system 14");
    EXPECT_EQ(Font::boldSystemFont(13.5).describe(), "system 13.5 bold");
    EXPECT_EQ(Font::named("Helvetica", 22).describe(), "Helvetica 22");
}

TEST(TextLayout, WrapsAtWordsOrCharacters) {
    struct Case {
        const char* name;
        std::string text;
        TextContainer container;
        std::vector<TextRange> lines;
        bool truncated;
    };
    const std::string cjk = "\xE4\xBB\xB7\xE6\xA0\xBC\xE4\xBE\xBF\xE5\xAE\x9C\xE8\xB4\xA8\xE9\x87\x8F\xE5\xA5\xBD";
    const Case cases[] = {
        {"words", kFox, {100}, {{0, 10}, {10, 10}, {20, 11}, {31, 12}}, false},
        {"characters", kFox, {100, kUnlimited, 0, LineBreakMode::CharWrap}, {{0, 13}, {13, 13}, {26, 14}, {40, 3}}, false},
        {"cjk breaks anywhere, 3 em in 50", cjk, {50}, {{0, 3}, {3, 3}, {6, 1}}, false},
        {"a word longer than the width", "Supercalifragilistic", {60}, {{0, 7}, {7, 10}, {17, 3}}, false},
        {"line breaks", "ab\ncd\n", {}, {{0, 3}, {3, 3}, {6, 0}}, false},
        {"two lines by count", kFox, {100, kUnlimited, 2}, {{0, 10}, {10, 10}}, true},
        {"two lines by height", kFox, {100, 40}, {{0, 10}, {10, 10}}, true},
        {"at least one line", kFox, {100, 5}, {{0, 10}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout(text(c.text), c.container);
        EXPECT_EQ(lineRanges(layout), c.lines);
        EXPECT_EQ(layout.isTruncated(), c.truncated);
        EXPECT_EQ(layout.visibleRange(), (TextRange{0, c.lines.back().end()}));
        for (const TextLine& line : layout.lines())
            EXPECT_LE(line.rect.maxX(), c.container.width);
        ASSERT_FALSE(layout.lines().empty());
        const TextLine& last = layout.lines().back();
        EXPECT_EQ(layout.size().height, last.rect.maxY());
    }
    // The empty line after a final line break is as tall as the text's font.
    EXPECT_EQ(TextLayout(text("ab\ncd\n")).size().height, 3 * Font::systemFont(14).lineHeight());
}

TEST(TextLayout, TruncationPutsAnEllipsisWhereTheModeSays) {
    const double ellipsisWidth = TextLayout(text("\xE2\x80\xA6")).size().width;  // "…" alone
    struct Case {
        LineBreakMode mode;
        int lines;
        size_t ellipsisRun;  // index in the last line; SIZE_MAX for "last"
    };
    const Case cases[] = {
        {LineBreakMode::TruncateTail, 1, SIZE_MAX},
        {LineBreakMode::TruncateHead, 1, 0},
        {LineBreakMode::TruncateMiddle, 1, 1},
        {LineBreakMode::TruncateTail, 2, SIZE_MAX},
        {LineBreakMode::TruncateHead, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", lines " << c.lines);
        TextLayout layout(text(kFox), {100, kUnlimited, c.lines, c.mode});
        ASSERT_EQ(layout.lines().size(), size_t(c.lines));
        EXPECT_TRUE(layout.isTruncated());
        EXPECT_LE(layout.size().width, 100);
        EXPECT_EQ(layout.visibleRange(), (TextRange{0, kFox.size()}));  // the last line stands for the rest
        const TextLine& last = layout.lines().back();
        size_t at = c.ellipsisRun == SIZE_MAX ? last.runs.size() - 1 : c.ellipsisRun;
        ASSERT_LT(at, last.runs.size());
        const TextRun& ellipsis = last.runs[at];
        EXPECT_TRUE(ellipsis.isEllipsis);
        EXPECT_EQ(ellipsis.rect.width(), ellipsisWidth);
        EXPECT_GT(ellipsis.range.length, 1u);
        for (size_t i = 0; i < last.runs.size(); ++i)
            EXPECT_EQ(last.runs[i].isEllipsis, i == at);
        if (c.mode == LineBreakMode::TruncateTail) {
            EXPECT_EQ(ellipsis.range.end(), kFox.size());
        }
        // The "…" keeps its width and sits next to the text: the line is no wider than its runs.
        EXPECT_EQ(last.rect.width(), last.runs.back().rect.maxX() - last.runs.front().rect.minX());
        // The kept lines before the last one are the word-wrapped ones.
        for (size_t i = 0; i + 1 < layout.lines().size(); ++i)
            EXPECT_EQ(layout.lines()[i].range, lineRanges(TextLayout(text(kFox), {100}))[i]);
    }

    TextLayout fits(text("The quick"), {100, kUnlimited, 1, LineBreakMode::TruncateTail});
    EXPECT_FALSE(fits.isTruncated());
    ASSERT_EQ(fits.lines().size(), 1u);
    ASSERT_FALSE(fits.lines()[0].runs.empty());
    EXPECT_FALSE(fits.lines()[0].runs.back().isEllipsis);
}

// A container that keeps one line gets the line the wrapped layout leads to: the text's only
// line when it wraps to one line (even one too wide that nothing can break), else its first
// paragraph elided, as when another paragraph follows it.
TEST(TextLayout, OneKeptLineIsCutAsWhenWrappedFirst) {
    // "新款 Wireless 蓝牙 Pro 1024mAh"
    const std::string mixed = "\xE6\x96\xB0\xE6\xAC\xBE Wireless \xE8\x93\x9D\xE7\x89\x99 Pro 1024mAh";
    struct Case {
        const char* name;
        std::string text;
        double width;
        bool truncated;
    };
    auto justOver = [](const std::string& s) { return TextLayout(text(s)).size().width + 1; };
    const Case cases[] = {
        {"fits", "The quick", 100, false},
        {"mixed faces, cut", mixed, 120, true},
        {"mixed faces, fits", mixed, 400, false},
        {"white space hanging past the width", "The quick ", justOver("The quick"), false},
        {"one glyph wider than the width", "W", 5, false},
        {"one cluster wider than the width", "e\xCC\x81", 4, false},
        {"an emoji and a word", "\xF0\x9F\x98\x80 abc", 20, true},
        {"ideographic space at the end", "\xE4\xBB\xB7\xE6\xA0\xBC\xE3\x80\x80", justOver("\xE4\xBB\xB7\xE6\xA0\xBC"),
         false},
    };
    const double oneLine = 17;  // less than two lines of the 14-point faces
    for (const Case& c : cases) {
        for (LineBreakMode mode :
             {LineBreakMode::TruncateTail, LineBreakMode::TruncateHead, LineBreakMode::TruncateMiddle}) {
            TextLayout wrapped(text(c.text), {c.width, kUnlimited, 0, mode});
            ASSERT_EQ(wrapped.lines().size() > 1, c.truncated) << c.name;
            TextLayout followed(text(c.text + "\nnext"), {c.width, kUnlimited, 1, mode});
            const TextLayout& expected = c.truncated ? followed : wrapped;
            for (TextContainer container :
                 {TextContainer{c.width, kUnlimited, 1, mode}, TextContainer{c.width, oneLine, 0, mode}}) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", mode " << int(mode) << ", lines " << container.maximumNumberOfLines);
                TextLayout layout(text(c.text), container);
                EXPECT_EQ(layout.isTruncated(), c.truncated);
                ASSERT_EQ(layout.lines().size(), 1u);
                const TextLine& a = layout.lines()[0];
                const TextLine& b = expected.lines()[0];
                EXPECT_EQ(a.range, b.range);
                EXPECT_EQ(a.origin, b.origin);
                EXPECT_EQ(a.rect, b.rect);
                ASSERT_EQ(a.runs.size(), b.runs.size());
                for (size_t i = 0; i < a.runs.size(); ++i) {
                    EXPECT_EQ(a.runs[i].range, b.runs[i].range);
                    EXPECT_EQ(a.runs[i].rect, b.runs[i].rect);
                    EXPECT_EQ(a.runs[i].isEllipsis, b.runs[i].isEllipsis);
                }
            }
        }
    }
    // A height of exactly two lines of the Latin face keeps two of them.
    TextLayout two(text(kFox), {100, 2 * Font::systemFont(14).lineHeight(), 0, LineBreakMode::TruncateTail});
    ASSERT_EQ(two.lines().size(), 2u);
    EXPECT_EQ(two.lines()[0].range, (TextRange{0, 10}));
    EXPECT_TRUE(two.lines()[1].runs.back().isEllipsis);
}

TEST(TextLayout, ClipKeepsTheRestOfTheParagraphOnTheLastLine) {
    TextLayout layout(text(kFox + "\nnext"), {100, kUnlimited, 1, LineBreakMode::Clip});
    ASSERT_EQ(layout.lines().size(), 1u);
    EXPECT_GT(layout.lines()[0].rect.width(), 300);
    EXPECT_EQ(layout.lines()[0].range, (TextRange{0, kFox.size()}));
    EXPECT_EQ(layout.size().width, 100);
    EXPECT_TRUE(layout.isTruncated());
}

TEST(TextLayout, PlaceholderReservesItsBox) {
    const Placeholder box{20, 16, 4};
    auto build = [&](const char* placeholderCharacter) {
        AttributedString s = text("a");
        if (placeholderCharacter) {
            TextAttributes p = inFont(Font::systemFont(14));
            p.placeholder = box;
            p.foregroundColor = Color::clear();
            s.append(placeholderCharacter, p);
        }
        s.append(text("bc"));
        return TextLayout(s);
    };
    TextLayout plain = build(nullptr);
    const double plainBcX = plain.caretRect(1).x();

    for (const char* character : {kPlaceholderCharacter, "."}) {
        SCOPED_TRACE(character);
        TextLayout layout = build(character);
        ASSERT_EQ(layout.lines().size(), 1u);
        const TextLine& line = layout.lines()[0];
        ASSERT_EQ(line.runs.size(), 3u);
        const TextRun& a = line.runs[0];
        const TextRun& placeholder = line.runs[1];
        const TextRun& bc = line.runs[2];
        EXPECT_TRUE(placeholder.isPlaceholder);
        EXPECT_EQ(placeholder.range, (TextRange{1, 1}));
        EXPECT_EQ(placeholder.rect, Rect(a.rect.maxX(), line.origin.y - 16, 20, 20));
        EXPECT_EQ(bc.range, (TextRange{2, 2}));
        EXPECT_EQ(bc.rect.x() - plainBcX, 20);
        // The box is taller than the font, so the line grows to hold it.
        EXPECT_EQ(line.ascent, 16);
        EXPECT_EQ(line.descent, 4);
        EXPECT_EQ(layout.size().width - plain.size().width, 20);
    }

    // Adjacent placeholders each get their own box.
    AttributedString two = text("x");
    TextAttributes p;
    p.placeholder = box;
    two.append(std::string(kPlaceholderCharacter) + kPlaceholderCharacter, p);
    const TextLayout twoLayout(two);  // the runs below belong to it
    ASSERT_FALSE(twoLayout.lines().empty());
    const auto& runs = twoLayout.lines()[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].rect.x() - runs[1].rect.x(), 20);
    EXPECT_EQ(runs[2].range, (TextRange{2, 1}));
}

TEST(TextLayout, HitTestingFindsUtf16Indexes) {
    // "😀价A b" / "第二": the emoji is units 0-1, the newline unit 6.
    const std::string s = "\xF0\x9F\x98\x80\xE4\xBB\xB7" "A b\n\xE7\xAC\xAC\xE4\xBA\x8C";
    TextLayout layout(text(s));
    ASSERT_EQ(layout.lines().size(), 2u);
    const TextLine& first = layout.lines()[0];
    const TextLine& second = layout.lines()[1];
    ASSERT_GE(first.runs.size(), 2u);
    const TextRun& cjk = first.runs[1];
    ASSERT_EQ(cjk.range, (TextRange{2, 1}));
    ASSERT_EQ(cjk.face, kCjkFace);

    auto mid = [&](size_t from, size_t to) { return (layout.caretRect(from).x() + layout.caretRect(to).x()) / 2; };
    double y1 = first.origin.y - 2, y2 = second.origin.y - 2;
    struct Case {
        Point point;
        std::optional<size_t> character;
    };
    const Case cases[] = {
        {{mid(0, 2), y1}, 0}, {{cjk.rect.midX(), y1}, 2}, {{mid(3, 4), y1}, 3}, {{mid(4, 5), y1}, 4},
        {{mid(5, 6), y1}, 5}, {{second.rect.minX() + 20, y2}, 8}, {{first.rect.maxX() + 1, y1}, std::nullopt},
        {{-1, y1}, std::nullopt}, {{mid(3, 4), second.rect.maxY() + 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.point));
        EXPECT_EQ(layout.characterIndexAtPoint(c.point), c.character);
    }
    EXPECT_EQ(layout.caretRect(2).x(), cjk.rect.minX());
    EXPECT_EQ(layout.caretRect(3).x(), cjk.rect.maxX());
    EXPECT_EQ(layout.caretRect(3).height(), first.rect.height());
    EXPECT_EQ(layout.caretRect(7), Rect(second.rect.minX(), second.rect.minY(), 0, second.rect.height()));

    EXPECT_EQ(layout.caretIndexAtPoint({cjk.rect.minX() + 3, y1}), 2u);
    EXPECT_EQ(layout.caretIndexAtPoint({cjk.rect.maxX() - 3, y1}), 3u);
    EXPECT_EQ(layout.caretIndexAtPoint({1000, y1}), 6u);  // before the line break
    EXPECT_EQ(layout.caretIndexAtPoint({-50, -50}), 0u);
    EXPECT_EQ(layout.caretIndexAtPoint({1000, 1000}), 9u);  // the end of the text
}

TEST(TextLayout, ParagraphStyleAlignsIndentsAndSpacesLines) {
    auto styled = [](const std::string& s, const ParagraphStyle& style) {
        TextAttributes a = inFont(Font::systemFont(14));
        a.paragraphStyle = style;
        return AttributedString(s, a);
    };
    const double width = 200;
    const double abcWidth = TextLayout(text("abc")).size().width;

    TextLayout centred(styled("abc", {TextAlignment::Center}), {width});
    ASSERT_EQ(centred.lines().size(), 1u);
    EXPECT_NEAR(centred.lines()[0].origin.x, (width - abcWidth) / 2, 1 / 1024.0);
    EXPECT_EQ(centred.size().width, abcWidth);  // the text's width, not the container's
    TextLayout right(styled("abc", {TextAlignment::Right}), {width});
    ASSERT_EQ(right.lines().size(), 1u);
    EXPECT_EQ(right.lines()[0].origin.x, width - abcWidth);

    TextLayout justified(styled(kFox, {TextAlignment::Justified}), {width});
    ASSERT_EQ(justified.lines().size(), 2u);
    EXPECT_NEAR(justified.lines()[0].rect.width(), width, 0.01);
    EXPECT_LT(justified.lines()[1].rect.width(), width - 20);  // the last line is not stretched

    struct Indents {
        double first, head;
    };
    for (Indents in : {Indents{10, 20}, Indents{20, 0}}) {
        SCOPED_TRACE(testing::Message() << in.first << "/" << in.head);
        ParagraphStyle style;
        style.firstLineHeadIndent = in.first;
        style.headIndent = in.head;
        TextLayout indented(styled(kFox + "\n" + kFox, style), {width});
        ASSERT_EQ(indented.lines().size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const TextLine& line = indented.lines()[i];
            double indent = i % 2 == 0 ? in.first : in.head;  // each paragraph starts again
            EXPECT_EQ(line.origin.x, indent);
            EXPECT_LE(line.rect.maxX(), width);
        }
    }

    ParagraphStyle spaced;
    spaced.lineSpacing = 5;
    TextLayout lines(styled("a\nb", spaced));
    ASSERT_EQ(lines.lines().size(), 2u);
    EXPECT_EQ(lines.lines()[1].rect.minY(), lines.lines()[0].rect.maxY() + 5);
    EXPECT_EQ(lines.size().height, 2 * Font::systemFont(14).lineHeight() + 5);

    // The mode given to the layout wins over the paragraph's.
    ParagraphStyle tail;
    tail.lineBreakMode = LineBreakMode::TruncateTail;
    TextLayout byParagraph(styled(kFox, tail), {100, kUnlimited, 1});
    TextLayout byLayout(styled(kFox, tail), {100, kUnlimited, 1, LineBreakMode::WordWrap});
    for (const TextLayout* layout : {&byParagraph, &byLayout}) {
        ASSERT_EQ(layout->lines().size(), 1u);
        ASSERT_FALSE(layout->lines()[0].runs.empty());
    }
    EXPECT_TRUE(byParagraph.lines()[0].runs.back().isEllipsis);
    EXPECT_FALSE(byLayout.lines()[0].runs.back().isEllipsis);
}

// A line laid out without a width, moved by lineShiftInWidth, is the line laid out in that
// width: the same origin and runs, to the engine's unit, for every alignment and break mode,
// in whole, odd and fractional widths and in one exactly as wide as the line.
TEST(TextLayout, AnUnlimitedLineShiftedIsTheLineInAWidth) {
    auto styled = [](const std::string& s, TextAlignment alignment, LineBreakMode mode, double size) {
        TextAttributes a = inFont(Font::systemFont(size));
        a.paragraphStyle = ParagraphStyle{alignment, 0, mode, 0, 0};
        return AttributedString(s, a);
    };
    const TextAlignment alignments[] = {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right};
    const LineBreakMode modes[] = {LineBreakMode::TruncateTail, LineBreakMode::Clip, LineBreakMode::WordWrap};
    const std::string texts[] = {kPrice, "abc ", "\xE6\x9C\x88\xE9\x94\x80\xE9\x87\x8F"};  // "月销量"
    for (const std::string& s : texts)
        for (double size : {12.0, 14.0, 17.0})
            for (TextAlignment alignment : alignments)
                for (LineBreakMode mode : modes) {
                    TextContainer unlimited;
                    unlimited.maximumNumberOfLines = 1;
                    const AttributedString t = styled(s, alignment, mode, size);
                    const TextLayout measured(t, unlimited);
                    const double lineWidth = measured.size().width;
                    for (double extra : {0.0, 1 / 1024.0, 1.0, 7.0, 12.3, 30.0, 0.5}) {
                        for (double width : {lineWidth + extra, std::ceil(lineWidth) + extra}) {
                            SCOPED_TRACE(testing::Message() << s << " " << size << "pt, alignment "
                                                            << int(alignment) << ", mode " << int(mode) << ", width "
                                                            << width);
                            TextContainer in = unlimited;
                            in.width = width;
                            const TextLayout fresh(t, in);
                            const std::optional<double> shift = measured.lineShiftInWidth(width);
                            ASSERT_TRUE(shift);
                            ASSERT_EQ(fresh.lines().size(), 1u);
                            EXPECT_EQ(fresh.size(), measured.size());
                            const TextLine& a = fresh.lines()[0];
                            const TextLine& b = measured.lines()[0];
                            EXPECT_EQ(a.origin.x, b.origin.x + *shift);
                            EXPECT_EQ(a.origin.y, b.origin.y);
                            ASSERT_EQ(a.runs.size(), b.runs.size());
                            for (size_t r = 0; r < a.runs.size(); ++r)
                                EXPECT_EQ(a.runs[r].rect, b.runs[r].rect.offsetBy(*shift, 0));
                        }
                    }
                }
    // More than a move: a width the line does not fit, text that breaks, justified text, and a
    // layout that was made in a width.
    TextContainer unlimited;
    unlimited.maximumNumberOfLines = 1;
    const TextLayout price(styled(kPrice, TextAlignment::Center, LineBreakMode::TruncateTail, 14), unlimited);
    EXPECT_FALSE(price.lineShiftInWidth(price.size().width - 1 / 1024.0));
    EXPECT_FALSE(price.lineShiftInWidth(kUnlimited));
    EXPECT_FALSE(TextLayout(styled("a\nb", TextAlignment::Center, LineBreakMode::WordWrap, 14)).lineShiftInWidth(300));
    EXPECT_FALSE(TextLayout(styled(kPrice, TextAlignment::Justified, LineBreakMode::WordWrap, 14)).lineShiftInWidth(300));
    EXPECT_FALSE(
        TextLayout(styled(kPrice, TextAlignment::Center, LineBreakMode::WordWrap, 14), {200}).lineShiftInWidth(300));
}

TEST(TextLayout, RunsFollowTheAttributes) {
    AttributedString s = text("Hello World");
    TextAttributes red;
    red.foregroundColor = Color::hex(0xFF0000);
    s.addAttributes(red, {6, 5});
    TextAttributes link;
    link.link = "http://example.com/w";
    s.addAttributes(link, {6, 3});
    TextLayout layout(s);
    ASSERT_EQ(layout.lines().size(), 1u);
    const auto& runs = layout.lines()[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].range, (TextRange{0, 6}));
    EXPECT_EQ(runs[1].range, (TextRange{6, 3}));
    EXPECT_EQ(runs[1].attributes.link, "http://example.com/w");
    EXPECT_EQ(runs[2].range, (TextRange{9, 2}));
    EXPECT_EQ(runs[2].attributes.foregroundColor, Color::hex(0xFF0000));
    // Splitting changes no position: the runs tile the unsplit line.
    EXPECT_EQ(runs[1].rect.minX(), runs[0].rect.maxX());
    EXPECT_EQ(runs[2].rect.minX(), runs[1].rect.maxX());
    EXPECT_EQ(runs[2].rect.maxX(), TextLayout(text("Hello World")).size().width);

    // A bigger font makes its own run and a taller line; kerning spaces the characters.
    AttributedString big = text("ab");
    big.addAttributes(inFont(Font::systemFont(28)), {1, 1});
    TextLayout tall(big);
    ASSERT_EQ(tall.lines().size(), 1u);
    EXPECT_EQ(tall.lines()[0].runs.size(), 2u);
    EXPECT_EQ(tall.size().height, Font::systemFont(28).lineHeight());
    TextAttributes kerned = inFont(Font::systemFont(14));
    kerned.kern = 2;
    EXPECT_EQ(TextLayout(AttributedString("abc", kerned)).size().width - TextLayout(text("abc")).size().width, 4);
}

// Each run is shaped on its own, as the platform does: no kerning pair reaches across a change
// of colour, between runs of one font, with or without placeholders among them (pango is
// given fewer attributes for runs in the layout's font; their edges must stay item edges).
TEST(TextLayout, RunsAreShapedApartWhereTheAttributesChange) {
    TextAttributes red = inFont(Font::systemFont(20)), blue = red;
    red.foregroundColor = Color::hex(0xFF0000);
    blue.foregroundColor = Color::hex(0x0000FF);
    TextAttributes box = inFont(Font::systemFont(12));
    box.placeholder = Placeholder{20, 16, 4};
    const double pair = TextLayout(AttributedString("AV", red)).size().width;
    ASSERT_LT(TextLayout(AttributedString("AVAV", red)).size().width, 2 * pair) << "the face kerns V and A";

    AttributedString twoColours("AV", red);
    twoColours.append("AV", blue);
    EXPECT_EQ(TextLayout(twoColours).size().width, 2 * pair);

    AttributedString withBoxes("AV", red);
    withBoxes.append(".", box);
    withBoxes.append("AV", blue);
    withBoxes.append("AV", red);
    withBoxes.append(".", box);
    withBoxes.append("AV", blue);
    const TextLayout layout(withBoxes);
    EXPECT_EQ(layout.size().width, 4 * pair + 40);
    ASSERT_EQ(layout.lines().size(), 1u);
    const auto& runs = layout.lines()[0].runs;
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[3].rect.x(), 2 * pair + 20);
    EXPECT_EQ(runs[3].attributes.foregroundColor, Color::hex(0xFF0000));
    EXPECT_TRUE(runs[4].isPlaceholder);
    EXPECT_EQ(runs[5].attributes.font, Font::systemFont(20));
}

// Any size is safe: giant fonts, containers, indents and placeholders give finite, ordered
// lines (lines past what pango's positions can hold are left out like lines past a height).
TEST(TextLayout, AnySizeGivesFiniteOrderedLines) {
    std::string many;
    for (int i = 0; i < 600; ++i)
        many += "W\n";
    struct Case {
        const char* name;
        double fontSize;
        TextContainer container;
        ParagraphStyle style;
    };
    ParagraphStyle wild;
    wild.firstLineHeadIndent = 1e300;
    wild.headIndent = -1e300;
    wild.lineSpacing = 1e12;
    const Case cases[] = {
        {"huge font, many lines", 1e9, {1e12, 1e12}, {}},
        {"huge font, unlimited", 4096, {}, {}},
        {"wild paragraph", 14, {300, kUnlimited}, wild},
        {"nan container", 14, {std::nan(""), std::nan("")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextAttributes a = inFont(Font::systemFont(c.fontSize));
        a.paragraphStyle = c.style;
        AttributedString s(many, a);
        TextAttributes box;
        box.placeholder = Placeholder{1e12, 1e12, 1e12};
        s.append(kPlaceholderCharacter, box);
        TextLayout layout(s, c.container);
        ASSERT_FALSE(layout.lines().empty());
        EXPECT_TRUE(std::isfinite(layout.size().width));
        EXPECT_TRUE(std::isfinite(layout.size().height));
        double previous = -kUnlimited;
        for (const TextLine& line : layout.lines()) {
            EXPECT_TRUE(std::isfinite(line.origin.x) && std::isfinite(line.origin.y));
            EXPECT_GE(line.rect.minY(), previous);
            previous = line.rect.minY();
        }
    }
}

TEST(TextLayout, SizeWithFontMeasuresLikeThePlatform) {
    const std::string title = "\xE6\x96\xB0\xE5\x93\x81\xE4\xB8\x8A\xE5\xB8\x82 Spring collection: "
                              "light jackets, shirts and shoes for the whole family";
    struct Case {
        const char* name;
        std::string text;
        Font font;
        Size constrained;
        LineBreakMode mode;
        int lines;  // expected line count of the same layout
    };
    const Case cases[] = {
        {"empty", "", Font::systemFont(14), {kUnlimited, kUnlimited}, LineBreakMode::WordWrap, 0},
        {"one line", kPrice, Font::systemFont(14), {kUnlimited, kUnlimited}, LineBreakMode::WordWrap, 1},
        {"wrapped", title, Font::boldSystemFont(16), {282, kUnlimited}, LineBreakMode::WordWrap, 3},
        {"height limit", title, Font::boldSystemFont(16), {282, 45}, LineBreakMode::WordWrap, 2},
        {"single line tail", title, Font::systemFont(12), {90, 14}, LineBreakMode::TruncateTail, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Size size = sizeWithFont(c.text, c.font, c.constrained, c.mode);
        TextLayout layout(AttributedString(c.text, inFont(c.font)),
                          {c.constrained.width, c.constrained.height, 0, c.mode});
        EXPECT_EQ(layout.lines().size(), size_t(c.lines));
        EXPECT_EQ(size, (Size{std::ceil(layout.size().width), std::ceil(layout.size().height)}));
        EXPECT_LE(size.width, c.constrained.width);
        if (c.lines > 1) {
            EXPECT_LE(size.height, c.constrained.height);
        }
        if (c.lines == 0) {
            EXPECT_EQ(size, (Size{0, 0}));
        }
    }
}

// Measuring runs on worker threads as well as the main one.
TEST(TextLayout, MeasuresAndDrawsFromSeveralThreadsAtOnce) {
    const std::vector<std::string> samples = {kPrice, kFox, "\xE4\xBB\xB7\xE6\xA0\xBC\xE4\xBE\xBF\xE5\xAE\x9C abc"};
    std::vector<Size> expected;
    for (const std::string& s : samples)
        expected.push_back(TextLayout(text(s), {120}).size());
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            auto context = GraphicsContext::imageContext({120, 60}, Opacity::Opaque, 1);
            ASSERT_NE(context, nullptr);
            for (int round = 0; round < 20; ++round) {
                size_t i = size_t(round + t) % samples.size();
                TextLayout layout(text(samples[i], 14), {120});
                if (layout.size() != expected[i])
                    ++mismatches[size_t(t)];
                layout.draw(*context, {0, 0});
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
