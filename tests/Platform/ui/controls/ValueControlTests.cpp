// Switches, sliders, activity indicators and progress views.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Animation.h"
#include "ui/ProgressView.h"
#include "ui/Slider.h"
#include "ui/Switch.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

using namespace ui;

class ValueControlTest : public testing::Test {
protected:
    void SetUp() override { window->makeKeyAndVisible(); }
    // Counts ValueChanged and notes the value each time.
    template <typename T, typename F>
    void watch(T& control, F value) {
        control.addTarget(nullptr, [this, value](Control& c, unsigned) {
            values.push_back(value(static_cast<T&>(c)));
        }, ControlEventValueChanged);
    }

    test::TestEnvironment env;
    std::shared_ptr<Window> window = Window::create({0, 0, 320, 480});
    TouchDriver driver{window};
    std::vector<double> values;
};

TEST_F(ValueControlTest, SwitchFlipsOnTapAndKeepsItsSize) {
    auto control = Switch::create({20, 30, 200, 100});
    window->addSubview(control);
    EXPECT_EQ(control->frame(), (Rect{20, 30, 51, 31}));
    watch(*control, [](Switch& s) { return double(s.isOn()); });

    driver.tap({40, 45});
    EXPECT_TRUE(control->isOn());
    EXPECT_EQ(control->thumbView()->frame().maxX(), 49);  // the knob moved right
    driver.tap({40, 45});
    EXPECT_FALSE(control->isOn());
    EXPECT_EQ(control->thumbView()->frame().x(), 2);
    EXPECT_EQ(values, (std::vector<double>{1, 0}));

    // Setting it sends nothing; a lift far outside does not flip it.
    control->setOn(true, true);
    EXPECT_EQ(control->dumpText(), "on");
    auto finger = driver.down({40, 45});
    driver.move(finger, {40, 300});
    driver.up(finger);
    EXPECT_TRUE(control->isOn());
    EXPECT_EQ(values.size(), 2u);

    // Dragging the knob sets the side the finger is lifted on.
    finger = driver.down({60, 45});
    driver.move(finger, {30, 45});
    driver.move(finger, {25, 45});
    driver.up(finger);
    EXPECT_FALSE(control->isOn());
    EXPECT_EQ(values, (std::vector<double>{1, 0, 0}));
}

TEST_F(ValueControlTest, SliderValueIsClampedToItsBounds) {
    auto slider = Slider::create({0, 0, 228, 31});
    slider->setMaximumValue(10);
    slider->setValue(12);
    EXPECT_EQ(slider->value(), 10);
    slider->setValue(-1);
    EXPECT_EQ(slider->value(), 0);
    slider->setValue(7);
    slider->setMaximumValue(5);  // pulls the value down
    EXPECT_EQ(slider->value(), 5);
    slider->setMinimumValue(8);  // pushes both up
    EXPECT_EQ(slider->maximumValue(), 8);
    EXPECT_EQ(slider->value(), 8);
}

TEST_F(ValueControlTest, DraggingTheThumbSendsValueChanged) {
    // The thumb's centre runs from x = 14 to x = 214 in a 228-wide slider: 2 points per 1%.
    auto slider = Slider::create({10, 100, 228, 31});
    window->addSubview(slider);
    watch(*slider, [](Slider& s) { return s.value(); });

    auto finger = driver.down({10 + 14 + 3, 115});  // on the thumb, 3 points right of centre
    driver.move(finger, {10 + 64 + 3, 115});
    driver.move(finger, {10 + 114 + 3, 115});
    driver.move(finger, {400, 115});  // past the end: the maximum
    driver.up(finger);
    EXPECT_EQ(values, (std::vector<double>{0.25, 0.5, 1}));

    // Not continuous: one event on lift-off.
    values.clear();
    slider->continuous = false;
    finger = driver.down({10 + 214, 115});
    driver.move(finger, {10 + 164, 115});
    driver.move(finger, {10 + 114, 115});
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(slider->value(), 0.5);
    driver.up(finger);
    EXPECT_EQ(values, (std::vector<double>{0.5}));

    // A touch on the track away from the thumb moves nothing.
    values.clear();
    finger = driver.down({10 + 20, 115});
    driver.move(finger, {10 + 200, 115});
    driver.up(finger);
    EXPECT_EQ(slider->value(), 0.5);
    EXPECT_TRUE(values.empty());
}

TEST_F(ValueControlTest, ActivityIndicatorStylesAndHidingWhenStopped) {
    struct Case {
        ActivityIndicatorViewStyle style;
        Size size;
    };
    for (Case c : {Case{ActivityIndicatorViewStyle::WhiteLarge, {37, 37}},
                   Case{ActivityIndicatorViewStyle::White, {20, 20}},
                   Case{ActivityIndicatorViewStyle::Gray, {20, 20}}}) {
        auto indicator = ActivityIndicatorView::create(c.style);
        EXPECT_EQ(indicator->frame(), (Rect{{0, 0}, c.size}));
        EXPECT_TRUE(indicator->isHidden());  // stopped from the start
    }
    EXPECT_NE(ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray)->color(), Color::whiteColor());

    auto indicator = ActivityIndicatorView::create(Rect{5, 5, 50, 50});
    indicator->sizeToFit();
    EXPECT_EQ(indicator->frame(), (Rect{5, 5, 20, 20}));
    indicator->startAnimating();
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_FALSE(indicator->isHidden());
    auto spin = indicator->layer()->animationForKey("spin");
    ASSERT_TRUE(spin);
    EXPECT_TRUE(std::isinf(spin->repeatCount));
    indicator->stopAnimating();
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_FALSE(indicator->layer()->animationForKey("spin"));

    indicator->setHidesWhenStopped(false);
    EXPECT_FALSE(indicator->isHidden());
    indicator->startAnimating();
    indicator->stopAnimating();
    EXPECT_FALSE(indicator->isHidden());
}

TEST_F(ValueControlTest, ProgressIsClampedAndTheBarKeepsItsHeight) {
    auto bar = ProgressView::create(ProgressViewStyle::Bar);
    bar->setFrame({10, 10, 200, 40});
    EXPECT_EQ(bar->frame(), (Rect{10, 10, 200, 3}));
    auto plain = ProgressView::create(Rect{0, 0, 100, 9});
    EXPECT_EQ(plain->frame().height(), 2);
    for (auto [in, out] : {std::pair{0.4, 0.4}, {1.5, 1.0}, {-0.2, 0.0}, {std::nan(""), 0.0}}) {
        bar->setProgress(in, true);
        EXPECT_EQ(bar->progress(), out) << in;
    }
}

}  // namespace

#include "support/Golden.h"
#include "ui/Button.h"
#include "ui/PageControl.h"
#include "ui/SegmentedControl.h"
#include "ui/Snapshot.h"

namespace {

// One picture of how the controls draw themselves.
TEST(ControlDrawing, ControlsInTheirStates) {
    test::TestEnvironment env;
    auto root = View::create({0, 0, 240, 250});
    root->setBackgroundColor(Color::white(0.95));
    auto off = Switch::create({10, 10, 0, 0});
    auto on = Switch::create({70, 10, 0, 0});
    on->setOn(true);
    auto slider = Slider::create({10, 50, 220, 31});
    slider->setValue(0.3);
    auto segments = SegmentedControl::withItems({"All", "Paid", "Sent"});
    segments->setFrame({10, 90, 220, 29});
    segments->setSelectedSegmentIndex(1);
    segments->setEnabled(false, 2);
    auto dots = PageControl::create({10, 125, 220, 37});
    dots->setBackgroundColor(Color::darkGray());
    dots->setNumberOfPages(4);
    dots->setCurrentPage(2);
    auto spinner = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
    spinner->setCenter({30, 185});
    spinner->startAnimating();
    auto progress = ProgressView::create(Rect{60, 184, 170, 2});
    progress->setProgress(0.6);
    auto button = Button::buttonWithType(ButtonType::RoundedRect);
    button->setFrame({10, 205, 100, 37});
    button->setTitle("Buy now", ControlStateNormal);
    auto pressed = Button::buttonWithType(ButtonType::RoundedRect);
    pressed->setFrame({130, 205, 100, 37});
    pressed->setTitle("Pressed", ControlStateNormal);
    pressed->setHighlighted(true);
    for (std::shared_ptr<View> v : std::vector<std::shared_ptr<View>>{off, on, slider, segments, dots, spinner,
                                                                     progress, button, pressed})
        root->addSubview(v);
    root->layoutIfNeeded();
    button->layoutIfNeeded();
    pressed->layoutIfNeeded();
    auto image = snapshotView(*root, 2);
    ASSERT_TRUE(image);
    test::expectMatchesGolden(*image, __FILE__, "controls", 16);
}

}  // namespace
