// Target-action and touch tracking of controls, driven through a window with TouchDriver.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Control.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

using ui::Control;
using ui::Point;
using Log = std::vector<std::string>;

std::string eventName(unsigned e) {
    switch (e) {
    case ui::ControlEventTouchDown: return "down";
    case ui::ControlEventTouchDownRepeat: return "downRepeat";
    case ui::ControlEventTouchDragInside: return "dragInside";
    case ui::ControlEventTouchDragOutside: return "dragOutside";
    case ui::ControlEventTouchDragEnter: return "enter";
    case ui::ControlEventTouchDragExit: return "exit";
    case ui::ControlEventTouchUpInside: return "upInside";
    case ui::ControlEventTouchUpOutside: return "upOutside";
    case ui::ControlEventTouchCancel: return "cancel";
    default: return "other";
    }
}

class ControlTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        window->addSubview(control);
        // Each event separately, so the log shows their order; also logs "highlighted" when
        // the control is highlighted at a touch-down or drag.
        control->addTarget(nullptr, [this](Control& sender, unsigned events) {
            for (unsigned bit = 1; bit != 0 && bit <= ui::ControlEventTouchCancel; bit <<= 1) {
                if (events & bit)
                    log.push_back(eventName(bit) + (sender.isHighlighted() ? "+h" : ""));
            }
        }, ui::ControlEventAllTouchEvents);
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create({0, 0, 320, 480});
    std::shared_ptr<Control> control = Control::create({100, 100, 100, 40});
    ui::TouchDriver driver{window};
    Log log;
};

TEST_F(ControlTest, TapInsideSendsDownThenUpInside) {
    driver.tap({150, 120});
    EXPECT_EQ(log, (Log{"down+h", "upInside"}));
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_FALSE(control->isTracking());
}

TEST_F(ControlTest, DragOutBeyondTheSlopAndLiftOutside) {
    auto finger = driver.down({150, 120});
    driver.move(finger, {160, 125});   // inside the bounds
    driver.move(finger, {260, 120});   // 60 points right of the bounds: still inside
    EXPECT_TRUE(control->isHighlighted());
    driver.move(finger, {290, 120});   // 90 points right: outside
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_FALSE(control->isTouchInside());
    driver.move(finger, {300, 120});
    driver.up(finger);
    EXPECT_EQ(log, (Log{"down+h", "dragInside+h", "dragInside+h", "exit", "dragOutside", "dragOutside",
                        "upOutside"}));
}

TEST_F(ControlTest, DragBackInsideEntersAndLiftsInside) {
    auto finger = driver.down({150, 120});
    driver.move(finger, {150, 300});  // far below
    driver.move(finger, {150, 150});  // 10 points below the bounds: within the slop
    driver.up(finger);
    EXPECT_EQ(log, (Log{"down+h", "exit", "dragOutside", "enter+h", "dragInside+h", "upInside"}));
}

TEST_F(ControlTest, CancelledTouchSendsCancelAndUnhighlights) {
    auto finger = driver.down({150, 120});
    driver.cancel({finger});
    EXPECT_EQ(log, (Log{"down+h", "cancel"}));
    EXPECT_FALSE(control->isHighlighted());
    // The next touch is tracked afresh.
    log.clear();
    driver.tap({150, 120});
    EXPECT_EQ(log, (Log{"down+h", "upInside"}));
}

TEST_F(ControlTest, DisabledControlTakesNoTouchesAndTheyFallThrough) {
    auto behind = Control::create({0, 0, 320, 480});
    window->insertSubviewAtIndex(behind, 0);
    Log behindLog;
    behind->addTarget(nullptr, [&](Control&, unsigned) { behindLog.push_back("behind"); },
                      ui::ControlEventTouchUpInside);
    control->setEnabled(false);
    EXPECT_EQ(control->state(), unsigned(ui::ControlStateDisabled));
    driver.tap({150, 120});
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_EQ(behindLog, (Log{"behind"}));
}

TEST_F(ControlTest, SecondTapInARowAlsoSendsDownRepeat) {
    driver.tap({150, 120});
    driver.tap({150, 120});
    EXPECT_EQ(log, (Log{"down+h", "upInside", "down+h", "downRepeat+h", "upInside"}));
}

TEST_F(ControlTest, TargetsAreWeakAndRemovable) {
    auto control2 = Control::create({0, 0, 10, 10});
    Log sent;
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    control2->addTarget(a, [&](Control&, unsigned) { sent.push_back("a"); },
                        ui::ControlEventValueChanged | ui::ControlEventTouchUpInside);
    control2->addTarget(b, [&](Control&, unsigned e) { sent.push_back("b" + std::to_string(e)); },
                        ui::ControlEventValueChanged);
    EXPECT_EQ(control2->controlEventsForTarget(a.get()),
              unsigned(ui::ControlEventValueChanged | ui::ControlEventTouchUpInside));
    control2->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(sent, (Log{"a", "b4096"}));

    control2->removeTarget(a.get(), ui::ControlEventValueChanged);
    EXPECT_EQ(control2->controlEventsForTarget(a.get()), unsigned(ui::ControlEventTouchUpInside));
    b.reset();  // a gone target's action never runs
    sent.clear();
    control2->sendActionsForControlEvents(ui::ControlEventValueChanged | ui::ControlEventTouchUpInside);
    EXPECT_EQ(sent, (Log{"a"}));
    control2->removeTarget(nullptr);
    EXPECT_FALSE(control2->hasActions());
}

TEST_F(ControlTest, StateMaskCombinesFlags) {
    control->setSelected(true);
    control->setHighlighted(true);
    EXPECT_EQ(control->state(), unsigned(ui::ControlStateSelected | ui::ControlStateHighlighted));
    control->setSelected(false);
    control->setHighlighted(false);
    EXPECT_EQ(control->state(), unsigned(ui::ControlStateNormal));
}

}  // namespace

TEST(ControlGestureTest, SingleTapBelongsToTheControlNotToAnAncestorsTapRecognizer) {
    test::TestEnvironment env;
    auto window = ui::Window::create({0, 0, 320, 480});
    window->makeKeyAndVisible();
    auto cell = ui::View::create({0, 0, 320, 200});
    auto control = Control::create({100, 100, 100, 40});
    window->addSubview(cell);
    cell->addSubview(control);
    int cellTaps = 0;
    int doubleTaps = 0;
    int upInside = 0;
    cell->addGestureRecognizer(ui::TapGestureRecognizer::create([&](ui::GestureRecognizer&) { ++cellTaps; }));
    auto doubleTap = ui::TapGestureRecognizer::create([&](ui::GestureRecognizer&) { ++doubleTaps; });
    doubleTap->numberOfTapsRequired = 2;
    cell->addGestureRecognizer(doubleTap);
    control->addTarget(nullptr, [&](Control&, unsigned) { ++upInside; }, ui::ControlEventTouchUpInside);
    ui::TouchDriver driver{window};

    driver.tap({150, 120});
    env.runUntilIdle();
    EXPECT_EQ(upInside, 1);
    EXPECT_EQ(cellTaps, 0);

    driver.tap({20, 20});  // beside the control the cell's recognizer still works
    env.fastForwardBy(1);
    EXPECT_EQ(cellTaps, 1);

    driver.tap({150, 120});
    driver.tap({150, 120});  // a double tap is not the control's to keep
    env.fastForwardBy(1);
    EXPECT_EQ(doubleTaps, 1);
}
