// The label controls: the marquee's chain of slides on the virtual clock, sizing labels to
// their text, and the struck-through price label checked pixel by pixel.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/UIViewEX.h"
#include "UI/Kit/UILabelAutoResize.h"
#include "UI/Kit/ZDDeleteLineLabel.h"
#include "UI/Kit/ZDMarqueeText.h"
#include "support/TestEnvironment.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Snapshot.h"
#include "ui/TextLayout.h"

namespace {

constexpr double kW = 200;
constexpr double kH = 20;

class MarqueeTest : public testing::Test {
protected:
    // The text of the label on show, and whether it sits in the view's bounds.
    std::string shown() const {
        const auto& label = marquee->label(marquee->currentLabel());
        EXPECT_EQ(label->frame(), ui::Rect(0, 0, kW, kH));
        return label->text();
    }

    test::TestEnvironment env;
    std::shared_ptr<ZDMarqueeText> marquee = ZDMarqueeText::create({10, 10, kW, kH});
};

TEST_F(MarqueeTest, ThreeTextsCycleWithPauseAndSlide) {
    marquee->setTexts({"a", "b", "c"});
    EXPECT_EQ(shown(), "a");
    EXPECT_EQ(marquee->label(1)->frame(), ui::Rect(0, kH, kW, kH));  // parked below

    env.fastForwardBy(2.99);
    EXPECT_FALSE(marquee->locked());
    env.fastForwardBy(0.02);  // the first step comes 3 s after setTexts
    EXPECT_TRUE(marquee->locked());
    EXPECT_EQ(marquee->label(1)->text(), "b");
    EXPECT_EQ(marquee->label(0)->frame(), ui::Rect(0, -kH, kW, kH));  // sliding out above
    EXPECT_EQ(marquee->label(1)->frame(), ui::Rect(0, 0, kW, kH));

    env.fastForwardBy(0.57);  // the slide takes 0.6 s
    EXPECT_TRUE(marquee->locked());
    env.fastForwardBy(0.02);
    EXPECT_FALSE(marquee->locked());
    EXPECT_EQ(marquee->currentText(), 1);
    EXPECT_EQ(shown(), "b");
    EXPECT_EQ(marquee->label(0)->frame(), ui::Rect(0, kH, kW, kH));  // parked below again

    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        env.fastForwardBy(3.6);
        EXPECT_FALSE(marquee->locked());
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(MarqueeTest, OneTextNeverSteps) {
    marquee->setTexts({"only"});
    env.fastForwardBy(30);
    EXPECT_EQ(shown(), "only");
    EXPECT_FALSE(marquee->locked());
    EXPECT_EQ(env.pendingTaskCount(), 0u);
}

TEST_F(MarqueeTest, TextsSetDuringASlideAreIgnored) {
    marquee->setTexts({"a", "b"});
    env.fastForwardBy(3.1);
    ASSERT_TRUE(marquee->locked());
    marquee->setTexts({"x", "y", "z"});
    EXPECT_EQ(marquee->texts(), (std::vector<std::string>{"a", "b"}));

    env.fastForwardBy(0.6);
    EXPECT_EQ(shown(), "b");
    env.fastForwardBy(3.6);
    EXPECT_EQ(shown(), "a");  // the chain went on with the old texts
}

TEST_F(MarqueeTest, EmptyListClearsLabelsAndStops) {
    marquee->setTexts({"a", "b"});
    env.fastForwardBy(1);
    marquee->setTexts({});
    EXPECT_EQ(marquee->label(0)->text(), "");
    EXPECT_EQ(marquee->label(1)->text(), "");
    env.fastForwardBy(30);
    EXPECT_FALSE(marquee->locked());
    EXPECT_EQ(marquee->currentText(), 0);
}

TEST_F(MarqueeTest, StopDuringASlideLetsItFinishButEndsTheChain) {
    marquee->setTexts({"a", "b", "c"});
    env.fastForwardBy(3.1);
    ASSERT_TRUE(marquee->locked());
    marquee->stop();
    EXPECT_FALSE(marquee->locked());

    env.fastForwardBy(0.6);
    EXPECT_EQ(shown(), "b");  // the running slide still lands
    env.fastForwardBy(30);
    EXPECT_EQ(shown(), "b");
    EXPECT_FALSE(marquee->locked());
}

TEST_F(MarqueeTest, StopAndNewTextsDuringASlideRunOneChain) {
    marquee->setTexts({"a", "b"});
    env.fastForwardBy(3.1);
    ASSERT_TRUE(marquee->locked());
    marquee->stop();
    marquee->setTexts({"p", "q", "r"});
    EXPECT_EQ(shown(), "p");

    // The old slide completes at +0.5 s: it must neither disturb the new labels nor start a
    // second chain; the one step pending is the new chain's, at +3 s.
    env.fastForwardBy(0.6);
    EXPECT_EQ(shown(), "p");
    EXPECT_FALSE(marquee->locked());
    EXPECT_EQ(env.pendingTaskCount(), 1u) << env.describePendingTasks();
    EXPECT_NEAR(env.nextTaskDelay(), 2.4, 1e-6);

    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        env.fastForwardBy(i == 0 ? 3.05 : 3.6);
        EXPECT_FALSE(marquee->locked());
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"q", "r", "p"}));
}

TEST_F(MarqueeTest, LabelsFollowTheTemplate) {
    auto& t = *marquee->propertyLabel();
    EXPECT_TRUE(t.isHidden());
    EXPECT_EQ(t.superview(), nullptr);
    t.setFont(ui::Font::boldSystemFont(12));
    t.setTextColor(ui::Color(1, 0, 0, 1));
    t.setTextAlignment(ui::TextAlignment::Center);
    t.setNumberOfLines(2);
    marquee->setTexts({"a"});
    for (int i = 0; i < 2; ++i) {
        const auto& label = marquee->label(i);
        EXPECT_EQ(label->superview().get(), marquee.get());
        EXPECT_EQ(label->font(), t.font());
        EXPECT_EQ(label->textColor(), t.textColor());
        EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
        EXPECT_EQ(label->numberOfLines(), 2);
    }
    EXPECT_EQ(marquee->subviews().size(), 2u);  // rebuilt labels replace the old ones
    marquee->setTexts({"b"});
    EXPECT_EQ(marquee->subviews().size(), 2u);
}

TEST(AutoResizeTest, SizesTheMeasuredSideAndKeepsTheRest) {
    test::TestEnvironment env;
    auto label = ui::Label::create({5, 7, 100, 30});
    const double lineHeight = ui::sizeWithFont("Hg", label->font()).height;

    std::string longText;
    for (int i = 0; i < 120; ++i)
        longText += "word ";
    label->setText(longText);
    UILabelAutoResize::autoResizeHeight(*label);
    EXPECT_EQ(label->frame().origin, ui::Point(5, 7));
    EXPECT_EQ(label->frame().width(), 100);
    EXPECT_LE(label->frame().height(), 500);  // would wrap to far more
    EXPECT_GT(label->frame().height(), 500 - 2 * lineHeight);

    label->setText("Hello there");
    UILabelAutoResize::autoResize(*label);  // one line wide, so one line high
    EXPECT_EQ(label->frame().origin, ui::Point(5, 7));
    EXPECT_GT(label->frame().width(), 0);
    EXPECT_EQ(label->frame().height(), lineHeight);
    const double oneLine = label->frame().width();
    label->setFrame({5, 7, oneLine - 5, 30});
    UILabelAutoResize::autoResizeHeight(*label);
    EXPECT_EQ(label->frame().height(), ui::sizeWithFont("Hg\nHg", label->font()).height);  // narrower wraps

    label->setText("");
    UILabelAutoResize::autoResize(*label);
    EXPECT_EQ(label->frame().size, ui::Size(0, 0));
}

// A line sized to its text is measured through the label, which keeps that layout for its
// drawing: the size is the text's in its font, and the line draws as a label given that
// frame by hand draws it, whatever the alignment, break mode and line count.
TEST(AutoResizeTest, OneLineSizedThroughTheLabelDrawsAsTheTextMeasuredAlone) {
    test::TestEnvironment env;
    struct Case {
        ui::TextAlignment alignment;
        ui::LineBreakMode mode;
        int lines;
        double preferredWidth;
        std::string text;
    };
    const Case cases[] = {
        {ui::TextAlignment::Left, ui::LineBreakMode::TruncateTail, 1, 0, "¥128.00"},
        {ui::TextAlignment::Center, ui::LineBreakMode::TruncateMiddle, 1, 0, "价格 Price"},
        {ui::TextAlignment::Right, ui::LineBreakMode::WordWrap, 0, 0, "one line of words"},
        {ui::TextAlignment::Left, ui::LineBreakMode::WordWrap, 0, 40, "wraps at its preferred width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto configure = [&](ui::Label& label) {
            label.setFont(ui::Font::systemFont(17));
            label.setTextAlignment(c.alignment);
            label.setLineBreakMode(c.mode);
            label.setNumberOfLines(c.lines);
            label.preferredMaxLayoutWidth = c.preferredWidth;
            label.setText(c.text);
        };
        auto sized = ui::Label::create({3, 4, 0, 0});
        configure(*sized);
        UILabelAutoResize::autoResize(*sized);
        EXPECT_EQ(sized->frame(), ui::Rect({3, 4}, ui::sizeWithFont(c.text, sized->font())));
        auto byHand = ui::Label::create(sized->frame());
        configure(*byHand);
        const ui::Bitmap expected = ui::snapshotView(*byHand, 2)->bitmap();
        const ui::Bitmap drawn = ui::snapshotView(*sized, 2)->bitmap();
        ASSERT_EQ(drawn.width, expected.width);
        ASSERT_EQ(drawn.height, expected.height);
        EXPECT_TRUE(drawn.pixels == expected.pixels);
    }
}

// Pixel rows (at the screen's scale) that hold a red pixel in column `x`.
std::vector<int> redRows(const ui::Image& image, int x) {
    const ui::Bitmap bitmap = image.bitmap();
    std::vector<int> rows;
    for (int y = 0; y < bitmap.height; ++y) {
        const ui::Rgba p = bitmap.pixel(x, y);
        if (p.a > 200 && p.r > 200 && p.g < 50)
            rows.push_back(y);
    }
    return rows;
}

class DeleteLineTest : public testing::Test {
protected:
    test::TestEnvironment env;
    const double scale = 2;  // the test screen's
};

TEST_F(DeleteLineTest, LineCrossesTheMiddleOnePixelHigh) {
    ASSERT_EQ(UIViewEX::getOnePixelLineHeight(), 0.5);
    struct Case {
        double height;
        int lineY;
    };
    for (const Case c : {Case{20, 10}, Case{17, 8}}) {
        auto label = ZDDeleteLineLabel::create({0, 0, 60, c.height});
        label->setDeleteLineColor(ui::Color(1, 0, 0, 1));
        auto image = ui::snapshotView(*label, scale);
        ASSERT_TRUE(image);
        EXPECT_EQ(redRows(*image, 5), std::vector<int>{static_cast<int>(c.lineY * scale)}) << c.height;
        EXPECT_EQ(redRows(*image, 119), std::vector<int>{static_cast<int>(c.lineY * scale)});
    }
}

TEST_F(DeleteLineTest, LineFollowsTheRectsOrigin) {
    auto label = ZDDeleteLineLabel::create({0, 0, 60, 20});
    label->setDeleteLineColor(ui::Color(1, 0, 0, 1));
    auto context = ui::GraphicsContext::imageContext({60, 80}, ui::Opacity::Transparent, scale);
    label->drawTextInRect(*context, {10, 30, 40, 20});
    auto image = context->makeImage();
    EXPECT_EQ(redRows(*image, 30), std::vector<int>{80});  // y 30 + 10
    EXPECT_TRUE(redRows(*image, 15).empty());              // left of the rect: x 10 starts it
    EXPECT_EQ(redRows(*image, 21), std::vector<int>{80});
}

TEST_F(DeleteLineTest, TextColourByDefaultAndNoLineWhenDisabled) {
    auto label = ZDDeleteLineLabel::create({0, 0, 80, 20});
    label->setText("¥99");
    label->setTextColor(ui::Color(1, 0, 0, 1));
    auto image = ui::snapshotView(*label, scale);
    // The line runs past the text to the right edge, in the text's colour.
    EXPECT_EQ(redRows(*image, 150), std::vector<int>{20});

    label->setDisableDeleteLine(true);
    image = ui::snapshotView(*label, scale);
    EXPECT_TRUE(redRows(*image, 150).empty());
    bool textDrawn = false;
    for (int x = 0; x < 60 && !textDrawn; ++x)
        textDrawn = !redRows(*image, x).empty();
    EXPECT_TRUE(textDrawn);

    // A colour set later shows at the next redraw only.
    label->setDisableDeleteLine(false);
    ui::snapshotView(*label, scale);
    label->setDeleteLineColor(ui::Color(0, 0, 1, 1));
    EXPECT_EQ(redRows(*ui::snapshotView(*label, scale), 150), std::vector<int>{20});
    label->setNeedsDisplay();
    EXPECT_TRUE(redRows(*ui::snapshotView(*label, scale), 150).empty());
}

}  // namespace
