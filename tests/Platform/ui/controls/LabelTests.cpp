// Labels: text and attributed text, fitting, shrinking and truncation.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/Golden.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Label.h"
#include "ui/Snapshot.h"
#include "ui/TextLayout.h"

namespace {

using namespace ui;

const std::string kLong = "Members save more on every order this week";

class LabelTest : public testing::Test {
protected:
    test::TestEnvironment env;
};

TEST_F(LabelTest, TextAndAttributedTextFollowEachOther) {
    auto label = Label::create({0, 0, 100, 20});
    label->setText("plain");
    EXPECT_EQ(label->attributedText().string(), "plain");
    TextAttributes red;
    red.foregroundColor = Color::rgba(1, 0, 0);
    label->setAttributedText(AttributedString("rich", red));
    EXPECT_EQ(label->text(), "rich");
    EXPECT_EQ(label->dumpText(), "rich");
    EXPECT_FALSE(label->userInteractionEnabled);
}

TEST_F(LabelTest, SizeThatFitsOneLineOrWrapsAtTheWidth) {
    auto label = Label::create({0, 0, 120, 10});
    label->setFont(Font::systemFont(15));
    EXPECT_EQ(label->sizeThatFits({120, 10}), (Size{0, 0}));  // no text

    label->setText(kLong);
    Size oneLine = sizeWithFont(kLong, Font::systemFont(15));
    // One line: as wide as the text, however narrow the label.
    EXPECT_EQ(label->sizeThatFits({120, 10}), oneLine);

    label->setNumberOfLines(0);
    Size wrapped = label->sizeThatFits({120, 10});
    EXPECT_LE(wrapped.width, 120);
    EXPECT_GE(wrapped.height, sizeWithFont("A\nB\nC", Font::systemFont(15)).height);

    label->setNumberOfLines(2);
    EXPECT_EQ(label->sizeThatFits({120, 10}).height, sizeWithFont("A\nB", Font::systemFont(15)).height);

    label->preferredMaxLayoutWidth = 1000;  // wins over the size given
    EXPECT_EQ(label->sizeThatFits({120, 10}).height, oneLine.height);

    label->setNumberOfLines(0);
    label->preferredMaxLayoutWidth = 0;
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, wrapped);
}

TEST_F(LabelTest, ShrinksASingleLineToTheWidthDownToItsMinimum) {
    auto label = Label::create({0, 0, 150, 30});
    label->setFont(Font::systemFont(20));
    label->setText(kLong);
    EXPECT_EQ(label->effectiveFontSize(), 20);  // not asked to shrink
    label->setAdjustsFontSizeToFitWidth(true);

    double size = label->effectiveFontSize();
    EXPECT_LT(size, 12);
    // The largest half-point step that fits.
    EXPECT_LE(sizeWithFont(kLong, Font::systemFont(size)).width, 150);
    EXPECT_GT(sizeWithFont(kLong, Font::systemFont(size + 0.5)).width, 150);

    struct Case {
        double minimumFontSize, minimumScaleFactor, expected;
    };
    for (Case c : {Case{14, 0, 14}, Case{0, 0.8, 16}, Case{14, 0.5, 10}}) {
        label->setMinimumFontSize(c.minimumFontSize);
        label->setMinimumScaleFactor(c.minimumScaleFactor);
        EXPECT_EQ(label->effectiveFontSize(), c.expected) << c.minimumFontSize << " " << c.minimumScaleFactor;
    }

    label->setText("Fits");
    EXPECT_EQ(label->effectiveFontSize(), 20);
    label->setText(kLong);
    label->setNumberOfLines(0);  // only a single line shrinks
    EXPECT_EQ(label->effectiveFontSize(), 20);
}

TEST_F(LabelTest, TextRectIsTheTextWithinTheBounds) {
    auto label = Label::create({0, 0, 100, 60});
    label->setFont(Font::systemFont(15));
    label->setText(kLong);
    Size line = sizeWithFont("A", Font::systemFont(15));
    Size twoLines = sizeWithFont("A\nB", Font::systemFont(15));
    Rect oneLine = label->textRectForBounds({5, 5, 100, 60}, 1);
    EXPECT_EQ(oneLine.origin, (Point{5, 5}));
    EXPECT_LE(oneLine.width(), 100);
    EXPECT_EQ(oneLine.height(), line.height);
    // Three lines would be taller than the bounds allow: cut to whole lines that fit.
    Rect limited = label->textRectForBounds({0, 0, 100, twoLines.height + 3}, 0);
    EXPECT_EQ(limited.height(), twoLines.height);
}

// One picture of the drawing features: tail and middle truncation, centred and right
// aligned text, the highlighted colour, a shrunk line, a shadow and vertical centring.
TEST_F(LabelTest, DrawsTruncatedAlignedShrunkAndShadowedText) {
    auto root = View::create({0, 0, 200, 190});
    root->setBackgroundColor(Color::whiteColor());
    auto add = [&](double y, double height, const std::string& text) {
        auto label = Label::create({10, y, 180, height});
        label->setBackgroundColor(Color::white(0.9));
        label->setFont(Font::systemFont(14));
        label->setText(text);
        root->addSubview(label);
        return label;
    };
    add(5, 24, kLong);
    add(34, 24, kLong)->setLineBreakMode(LineBreakMode::TruncateMiddle);
    auto centred = add(63, 40, "Two lines\ncentred");
    centred->setNumberOfLines(0);
    centred->setTextAlignment(TextAlignment::Center);
    auto right = add(108, 20, "Right, highlighted");
    right->setTextAlignment(TextAlignment::Right);
    right->setHighlightedTextColor(Color::rgba(1, 0, 0));
    right->setHighlighted(true);
    auto shrunk = add(133, 20, kLong);
    shrunk->setAdjustsFontSizeToFitWidth(true);
    auto shadowed = add(158, 26, "Shadow");
    shadowed->setTextColor(Color::rgba(0, 0, 0.8));
    shadowed->shadowColor = Color::rgba(0, 0.7, 0);
    shadowed->shadowOffset = {2, 2};
    auto image = snapshotView(*root, 1);
    ASSERT_TRUE(image);
    test::expectMatchesGolden(*image, __FILE__, "labels", 16);
}

// A label keeps the layout it last made: each change that makes another layout (text, font,
// width, lines, truncation, shrinking) must be drawn as a label made with it afresh.
TEST_F(LabelTest, ARedrawFollowsEveryChangeItsLayoutDependsOn) {
    using Change = std::function<void(Label&)>;
    const std::vector<std::pair<const char*, Change>> changes = {
        {"text", [](Label& l) { l.setText("Members save less"); }},
        {"same length", [](Label& l) { l.setText(std::string(kLong).replace(0, 7, "Buyers ")); }},
        {"font", [](Label& l) { l.setFont(Font::boldSystemFont(14)); }},
        {"width", [](Label& l) { l.setFrame({0, 0, 90, 40}); }},
        {"lines", [](Label& l) { l.setNumberOfLines(2); }},
        {"truncation", [](Label& l) { l.setLineBreakMode(LineBreakMode::TruncateHead); }},
        {"shrinking", [](Label& l) { l.setAdjustsFontSizeToFitWidth(true); }},
        {"attributes", [](Label& l) {
             TextAttributes big;
             big.font = Font::systemFont(18);
             l.setAttributedText(AttributedString(kLong, big));
         }},
    };
    auto make = [] {
        auto label = Label::create({0, 0, 160, 40});
        label->setBackgroundColor(Color::whiteColor());
        label->setFont(Font::systemFont(14));
        label->setText(kLong);
        return label;
    };
    auto pixels = [](Label& label) {
        auto image = snapshotView(label, 1);
        return image ? image->bitmap().pixels : std::vector<uint8_t>{};
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        auto drawn = make();
        const auto before = pixels(*drawn);
        ASSERT_FALSE(before.empty());
        change(*drawn);
        auto fresh = make();
        change(*fresh);
        const auto after = pixels(*fresh);
        EXPECT_NE(after, before) << "the change draws nothing new: no test of it";
        EXPECT_EQ(pixels(*drawn), after);
    }
}

// Sizing a label keeps its layout for the drawing that follows when the drawing would lay the
// text out the same: whatever frame the label ends with, it draws as a label never sized.
TEST_F(LabelTest, ASizedLabelDrawsAsOneNeverSized) {
    struct Case {
        const char* name;
        std::string text;
        int lines;
        TextAlignment alignment;
        Size grow;  // added to the fitting size
        LineBreakMode mode = LineBreakMode::TruncateTail;
    };
    // "新款 Wireless 蓝牙 Pro"
    const std::string mixed = "\xE6\x96\xB0\xE6\xAC\xBE Wireless \xE8\x93\x9D\xE7\x89\x99 Pro";
    const Case cases[] = {
        {"one line, fitted", mixed, 1, TextAlignment::Left, {0, 0}},
        {"one line, wider", mixed, 1, TextAlignment::Left, {30, 6}},
        {"one line, narrower: cut", mixed, 1, TextAlignment::Left, {-25, 0}},
        {"one line, centred in more room", mixed, 1, TextAlignment::Center, {30, 0}},
        {"one line, right in more room", mixed, 1, TextAlignment::Right, {30, 0}},
        {"one line, centred in an odd amount more room", mixed, 1, TextAlignment::Center, {7, 0}},
        {"one line, centred in a fractional width", mixed, 1, TextAlignment::Center, {12.3, 3}},
        {"one line, right in a fractional width", mixed, 1, TextAlignment::Right, {9.7, 0}},
        {"one line, centred, narrower: cut", mixed, 1, TextAlignment::Center, {-25, 0}},
        {"one line clipped, centred in more room", mixed, 1, TextAlignment::Center, {30, 0}, LineBreakMode::Clip},
        {"one line wrapping, centred in more room", mixed, 1, TextAlignment::Center, {30, 0}, LineBreakMode::WordWrap},
        {"wrapped, fitted", kLong, 0, TextAlignment::Left, {0, 0}},
        {"wrapped, taller", kLong, 0, TextAlignment::Left, {0, 20}},
        {"wrapped, narrower", kLong, 0, TextAlignment::Left, {-30, 0}},
        {"wrapped, shorter: a line left out", kLong, 0, TextAlignment::Left, {0, -10}},
        {"two paragraphs, wider", "Members\nsave more", 0, TextAlignment::Left, {40, 0}},
        {"two lines at most, centred", kLong, 2, TextAlignment::Center, {0, 0}},
    };
    auto setUp = [](Label& label, const Case& c) {
        label.setBackgroundColor(Color::whiteColor());
        label.setFont(Font::systemFont(14));
        label.setNumberOfLines(c.lines);
        label.setTextAlignment(c.alignment);
        label.setLineBreakMode(c.mode);
        label.setText(c.text);
    };
    // At the screen's two densities: a line placed anew must land on the same device pixels.
    auto pixels = [](Label& label) {
        std::vector<uint8_t> all;
        for (double scale : {1.0, 2.0}) {
            auto image = snapshotView(label, scale);
            if (!image)
                return std::vector<uint8_t>{};
            const auto& bytes = image->bitmap().pixels;
            all.insert(all.end(), bytes.begin(), bytes.end());
        }
        return all;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sized = Label::create({0, 0, 150, 60});
        setUp(*sized, c);
        sized->sizeToFit();
        const Size fitted = sized->frame().size;
        ASSERT_GT(fitted.width, 30);
        const Rect frame(0, 0, fitted.width + c.grow.width, fitted.height + c.grow.height);
        sized->setFrame(frame);
        auto fresh = Label::create(frame);
        setUp(*fresh, c);
        const auto expected = pixels(*fresh);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(pixels(*sized), expected);
        // Sized again after drawing, it answers the same size and still draws the same.
        EXPECT_EQ(sized->sizeThatFits({150, 60}), fitted);
        sized->setNeedsDisplay();
        EXPECT_EQ(pixels(*sized), expected);
    }
}

}  // namespace
