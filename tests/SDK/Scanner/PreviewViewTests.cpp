#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SDK/Scanner/AVCamPreviewView.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

struct Focuser final : AVCamPreviewViewDelegate {
    void tapToFocus(ui::Point point) override { points.push_back(point); }
    std::vector<ui::Point> points;
};

struct PreviewView : testing::Test {
    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<AVCamPreviewView> preview = AVCamPreviewView::createWithFrame({20, 40, 280, 400});
    std::shared_ptr<Focuser> focuser = std::make_shared<Focuser>();
    ui::TouchDriver driver;

    void SetUp() override {
        window->makeKeyAndVisible();
        window->addSubview(preview);
        preview->setDelegate(focuser);
    }
};

}  // namespace

// A tap ends in a focus request at the tapped point, in the view's own coordinates; a finger
// that slides away is no tap.
TEST_F(PreviewView, ATapAsksToFocusWhereItLanded) {
    ASSERT_NE(nullptr, preview->tapGR());
    driver.tap({120, 140});
    env.runUntilIdle();
    ASSERT_EQ(1u, focuser->points.size());
    EXPECT_EQ(100, focuser->points[0].x);
    EXPECT_EQ(100, focuser->points[0].y);

    auto finger = driver.down({120, 140});
    driver.move(finger, {220, 300});
    driver.up(finger);
    env.runUntilIdle();
    EXPECT_EQ(1u, focuser->points.size());

    // Without a delegate, or with one gone, a tap does nothing.
    focuser.reset();
    driver.tap({120, 140});
    env.runUntilIdle();
}

// Controls laid over the picture keep their own taps.
TEST_F(PreviewView, ControlsOverThePictureKeepTheirTaps) {
    int pressed = 0;
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({10, 10, 60, 40});
    button->addTarget(nullptr, [&](ui::Control&, unsigned) { ++pressed; }, ui::ControlEventTouchUpInside);
    preview->addSubview(button);
    driver.tap({50, 70});
    env.runUntilIdle();
    EXPECT_EQ(1, pressed);
}
