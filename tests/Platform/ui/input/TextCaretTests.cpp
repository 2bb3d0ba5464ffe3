// The caret of an editing text field or text view, as it shows in the screen's pixels: where
// it stands, that it blinks and stands still while typing, and that it goes with editing.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Snapshot.h"
#include "ui/TextCaret.h"
#include "ui/TextField.h"
#include "ui/TextLayout.h"
#include "ui/TextView.h"

namespace {

using ui::Keyboard;
using ui::TextField;

// The columns (in points, at scale 1) and rows where the window shows the caret's colour.
struct CaretPixels {
    std::vector<int> columns;
    int top = -1, bottom = -1;
    bool shown() const { return !columns.empty(); }
    double middle() const { return (columns.front() + columns.back() + 1) / 2.0; }
};

CaretPixels caretPixels(ui::Window& window) {
    CaretPixels found;
    auto image = ui::snapshotView(window, 1);
    if (!image)
        return found;
    const ui::Bitmap bitmap = image->bitmap();
    for (int x = 0; x < bitmap.width; ++x) {
        for (int y = 0; y < bitmap.height; ++y) {
            const ui::Rgba p = bitmap.pixel(x, y);
            if (p.r < 40 && p.g > 100 && p.g < 150 && p.b > 220) {
                if (found.columns.empty() || found.columns.back() != x)
                    found.columns.push_back(x);
                found.top = found.top < 0 ? y : std::min(found.top, y);
                found.bottom = std::max(found.bottom, y);
            }
        }
    }
    return found;
}

class TextCaretTest : public testing::Test {
protected:
    void SetUp() override {
        window = inputtest::visibleWindow();
        window->setBackgroundColor(ui::Color::whiteColor());
        field = TextField::create({20, 100, 200, 30});
        window->addSubview(field);
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<TextField> field;
};

TEST_F(TextCaretTest, EditingFieldBlinksItsCaretAfterTheTextAndHoldsItWhileTyping) {
    field->setText("ab");
    EXPECT_FALSE(caretPixels(*window).shown());

    ASSERT_TRUE(field->becomeFirstResponder());
    CaretPixels caret = caretPixels(*window);
    ASSERT_TRUE(caret.shown());
    const double afterAb = 20 + ui::TextLayout(field->attributedText()).size().width;
    EXPECT_NEAR(caret.middle(), afterAb, 1.5);
    EXPECT_LE(caret.columns.size(), 3u);
    // As tall as the line, within the field.
    EXPECT_GE(caret.top, 100);
    EXPECT_LE(caret.bottom, 130);
    EXPECT_GE(caret.bottom - caret.top, 15);

    // Hidden, then shown again, every half second.
    env.fastForwardBy(ui::TextCaret::kBlinkInterval);
    EXPECT_FALSE(caretPixels(*window).shown());
    env.fastForwardBy(ui::TextCaret::kBlinkInterval);
    EXPECT_TRUE(caretPixels(*window).shown());
    env.fastForwardBy(ui::TextCaret::kBlinkInterval);
    ASSERT_FALSE(caretPixels(*window).shown());

    // A typed character shows it at once, after the character, and restarts the blink.
    ASSERT_TRUE(Keyboard::typeText("c"));
    caret = caretPixels(*window);
    ASSERT_TRUE(caret.shown());
    EXPECT_NEAR(caret.middle(), 20 + ui::TextLayout(field->attributedText()).size().width, 1.5);
    EXPECT_GT(caret.middle(), afterAb);
    env.fastForwardBy(ui::TextCaret::kBlinkInterval - 0.1);
    EXPECT_TRUE(caretPixels(*window).shown());

    // Editing ends: no caret, and nothing of its blink is left on the run loop.
    ASSERT_TRUE(field->resignFirstResponder());
    EXPECT_FALSE(caretPixels(*window).shown());
    env.fastForwardUntilNoTasksRemain(60);
    EXPECT_FALSE(caretPixels(*window).shown());
}

TEST_F(TextCaretTest, CaretStandsWhereTheShownTextEnds) {
    const double bullets = ui::TextLayout(ui::AttributedString("\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2",
                                                               {.font = field->font()})).size().width;
    struct Case {
        const char* name;
        std::string text;
        ui::TextAlignment alignment;
        bool secure;
        double expected;  // the caret's x on the screen
    } cases[] = {
        {"empty, left", "", ui::TextAlignment::Left, false, 21},
        {"empty, centred", "", ui::TextAlignment::Center, false, 120},
        {"empty, right", "", ui::TextAlignment::Right, false, 219},
        // Three characters, one of them outside the BMP: three bullets.
        {"secure", "a\xF0\x9F\x98\x80" "b", ui::TextAlignment::Left, true, 20 + bullets},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->setPlaceholder("placeholder");
        field->setText(c.text);
        field->setTextAlignment(c.alignment);
        field->setSecureTextEntry(c.secure);
        ASSERT_TRUE(field->becomeFirstResponder());
        const CaretPixels caret = caretPixels(*window);
        ASSERT_TRUE(caret.shown());
        EXPECT_NEAR(caret.middle(), c.expected, 1.5);
        ASSERT_TRUE(field->resignFirstResponder());
    }
}

TEST_F(TextCaretTest, TextWiderThanTheFieldMovesLeftToKeepTheCaretInside) {
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(Keyboard::typeText(std::string(40, 'w')));
    const CaretPixels caret = caretPixels(*window);
    ASSERT_TRUE(caret.shown());
    EXPECT_LE(caret.columns.back(), 219);
    EXPECT_GE(caret.columns.front(), 210);
    // The text's end shows just before the caret: ink in the last ten points of the field.
    auto image = ui::snapshotView(*window, 1);
    ASSERT_TRUE(image);
    const ui::Bitmap bitmap = image->bitmap();
    bool ink = false;
    for (int x = caret.columns.front() - 10; x < caret.columns.front(); ++x)
        for (int y = 105; y < 125; ++y)
            ink = ink || bitmap.pixel(x, y).r < 100;
    EXPECT_TRUE(ink);
}

TEST_F(TextCaretTest, TextViewCaretFollowsTheTextOntoItsLastLine) {
    auto view = ui::TextView::create({20, 200, 200, 120});
    view->setText("one");
    window->addSubview(view);
    ASSERT_TRUE(view->becomeFirstResponder());
    const CaretPixels first = caretPixels(*window);
    ASSERT_TRUE(first.shown());
    ASSERT_TRUE(Keyboard::typeText("\nsecond"));
    const CaretPixels second = caretPixels(*window);
    ASSERT_TRUE(second.shown());
    EXPECT_GT(second.top, first.bottom - 2);
    const ui::Rect expected = view->caretRectForPosition(view->selectedRange().location);
    EXPECT_NEAR(second.middle(), 20 + expected.x(), 1.5);
    EXPECT_NEAR(second.top, 200 + expected.y(), 1.5);
    ASSERT_TRUE(view->resignFirstResponder());
    EXPECT_FALSE(caretPixels(*window).shown());
}

}  // namespace
