// The quantity box: stepping to multiples within the bounds, mending set-ups and bounds,
// typing (clamping, saturating, refused characters, other fields), the return key, and the
// skins' geometry.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Kit/ZDQuantityInputBox.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

class Counter : public ZDQuantityInputBoxDelegate {
public:
    int changed = 0;
    int began = 0;
    void didQuantityInputBoxChanged(ZDQuantityInputBox&) override { ++changed; }
    void didQuantityInputBoxBeginEditing(ZDQuantityInputBox&) override { ++began; }
};

class QuantityTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        box->delegate = counter;
        window->addSubview(box);
    }
    std::vector<uint32_t> press(bool plus, int times) {
        std::vector<uint32_t> seen;
        for (int i = 0; i < times; ++i) {
            plus ? box->increaseButtonEvent() : box->decreaseButtonEvent();
            seen.push_back(box->quantityValue());
        }
        return seen;
    }
    void edit() {
        ASSERT_TRUE(box->textField()->becomeFirstResponder());
        while (!box->textField()->text().empty())
            ui::Keyboard::deleteBackward();
    }
    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDQuantityInputBox> box = ZDQuantityInputBox::create({10, 10, 80, 30});
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
};

TEST_F(QuantityTest, ButtonsStepToMultiplesWithinTheBounds) {
    box->setMinValue(1);
    box->setMaxValue(5);
    box->setStepValue(2);
    box->setStepValue(0);  // ignored
    EXPECT_EQ(press(true, 3), (std::vector<uint32_t>{2, 4, 4}));
    EXPECT_EQ(press(false, 2), (std::vector<uint32_t>{2, 2}));
    EXPECT_EQ(counter->changed, 3);
    EXPECT_EQ(box->textField()->text(), "2");

    box->decreaseButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    box->increaseButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(box->quantityValue(), 4);

    box->setupWithValue(7, 1, 5, 3);
    EXPECT_EQ(box->minValue(), 3);
    EXPECT_EQ(box->maxValue(), 5);
    EXPECT_EQ(box->textField()->text(), "7");
    EXPECT_EQ(press(true, 1), std::vector<uint32_t>{5});
    EXPECT_EQ(press(false, 1), std::vector<uint32_t>{3});

    box->setValidValues(std::vector<uint32_t>{2, 6, 9});
    EXPECT_EQ(box->quantityValue(), 2);
    EXPECT_EQ(press(true, 3), (std::vector<uint32_t>{6, 9, 9}));
    EXPECT_EQ(press(false, 3), (std::vector<uint32_t>{6, 2, 2}));
}

TEST_F(QuantityTest, BoundsMoveTheQuantityAndTellOnce) {
    box->setMaxValue(0);
    EXPECT_EQ(box->maxValue(), 1);
    EXPECT_EQ(box->quantityValue(), 1);
    EXPECT_EQ(counter->changed, 1);
    box->setMaxValue(10);
    box->setQuantityValue(8);
    box->setMinValue(20);  // above the maximum: both become 10
    EXPECT_EQ(box->minValue(), 10);
    EXPECT_EQ(box->quantityValue(), 10);
    EXPECT_EQ(counter->changed, 2);
}

TEST_F(QuantityTest, TypingClampsSaturatesAndKeepsToItsOwnField) {
    box->setMaxValue(5);
    edit();
    EXPECT_EQ(counter->began, 1);
    EXPECT_EQ(box->quantityValue(), 0);  // emptied: nobody told
    EXPECT_EQ(counter->changed, 0);
    ui::Keyboard::typeText("0");
    EXPECT_EQ(box->quantityValue(), 1);
    EXPECT_EQ(box->textField()->text(), "1");
    EXPECT_EQ(counter->changed, 1);

    edit();
    ui::Keyboard::typeText("3a");  // the letter is refused
    EXPECT_EQ(box->textField()->text(), "3");
    EXPECT_EQ(box->quantityValue(), 3);
    EXPECT_EQ(counter->changed, 2);

    // A number past 32 bits saturates at the maximum instead of wrapping (4294967301 is 5 mod 2^32).
    box->setMaxValue(100);
    edit();
    ui::Keyboard::typeText("4294967301");
    EXPECT_EQ(box->quantityValue(), 100);
    EXPECT_EQ(box->textField()->text(), "100");

    auto other = ui::TextField::create({0, 100, 100, 30});
    window->addSubview(other);
    const int before = counter->changed;
    ASSERT_TRUE(other->becomeFirstResponder());
    ui::Keyboard::typeText("7");
    EXPECT_EQ(counter->changed, before);
    EXPECT_EQ(box->quantityValue(), 100);

    edit();
    ui::Keyboard::pressReturn();  // empty at return: the minimum
    EXPECT_EQ(box->quantityValue(), 1);
    EXPECT_EQ(box->textField()->text(), "1");
    EXPECT_FALSE(box->textField()->isFirstResponder());
}

TEST_F(QuantityTest, SkinsSizeThemselves) {
    EXPECT_EQ(box->frame().width(), 100);  // the base skin is at least 100 wide
    auto cart = ZDQuantityInputBox2::create({0, 0, 81, 30});
    EXPECT_EQ(cart->frame(), ui::Rect(0, 0, 81, 30));
    EXPECT_EQ(cart->textField()->frame(), ui::Rect(27, 0, 27, 30));
    EXPECT_EQ(cart->increaseButton()->frame(), ui::Rect(54, 0, 27, 30));
    auto sheet = ZDQuantityInputBox3::create({5, 5, 154, 40});
    EXPECT_EQ(sheet->textField()->frame(), ui::Rect(42, 0, 70, 40));
    EXPECT_EQ(sheet->increaseButton()->frame(), ui::Rect(114, 0, 40, 40));
    EXPECT_EQ(sheet->decImageView()->superview(), nullptr);
}

}  // namespace
