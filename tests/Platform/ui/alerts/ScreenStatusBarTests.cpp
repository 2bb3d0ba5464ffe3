// Screen and status-bar facts, their notifications, and the tap on the status bar.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Application.h"
#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "support/TestEnvironment.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"

namespace {

using ui::Rect;
using ui::StatusBar;

class ScreenStatusBarTest : public testing::Test {
protected:
    test::TestEnvironment env;
    std::shared_ptr<ui::Screen> screen = ui::Screen::mainScreen();
};

TEST_F(ScreenStatusBarTest, ApplicationFrameLeavesOutTheShownBar) {
    EXPECT_EQ(screen->bounds(), Rect(0, 0, 320, 568));
    EXPECT_EQ(screen->scale(), 2);
    EXPECT_EQ(StatusBar::frame(), Rect(0, 0, 320, 20));
    EXPECT_EQ(screen->applicationFrame(), Rect(0, 20, 320, 548));

    std::vector<std::string> heard;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName("", nullptr, [&](const base::Notification& n) {
        if (n.name.find("StatusBar") == std::string::npos)
            return;
        std::optional<Rect> frame;
        if (n.userInfo.contains(ui::kApplicationStatusBarFrameUserInfoKey))
            frame = ui::rectFromJson(n.userInfo.at(ui::kApplicationStatusBarFrameUserInfoKey));
        heard.push_back(n.name + " " + (frame ? ui::describe(*frame) : "-") + (StatusBar::isHidden() ? " hidden" : ""));
    });
    StatusBar::setHidden(true, ui::StatusBarAnimation::Fade);
    StatusBar::setHidden(true);  // no change: nothing posted
    EXPECT_TRUE(StatusBar::frame().isEmpty());
    EXPECT_EQ(screen->applicationFrame(), Rect(0, 0, 320, 568));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "UIApplicationWillChangeStatusBarFrameNotification " + ui::describe(Rect()));
    EXPECT_EQ(heard[1], "UIApplicationDidChangeStatusBarFrameNotification " + ui::describe(Rect(0, 0, 320, 20)) + " hidden");

    // The facts follow the device and the orientation.
    StatusBar::setHidden(false);
    base::Device::update([](base::DeviceFacts& f) { f.screenHeight = 480; });
    EXPECT_EQ(screen->applicationFrame(), Rect(0, 20, 320, 460));
    heard.clear();
    StatusBar::setOrientation(ui::InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(StatusBar::frame(), Rect(300, 0, 20, 480));
    EXPECT_EQ(screen->applicationFrame(), Rect(0, 0, 300, 480));
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "UIApplicationWillChangeStatusBarOrientationNotification -",
                         "UIApplicationWillChangeStatusBarFrameNotification " + ui::describe(Rect(300, 0, 20, 480)),
                         "UIApplicationDidChangeStatusBarFrameNotification " + ui::describe(Rect(0, 0, 320, 20)),
                         "UIApplicationDidChangeStatusBarOrientationNotification -"}));
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(ScreenStatusBarTest, StyleIndicatorAndBrightness) {
    EXPECT_EQ(StatusBar::style(), ui::StatusBarStyle::Default);
    StatusBar::setStyle(ui::StatusBarStyle::BlackOpaque, true);
    EXPECT_EQ(static_cast<int>(StatusBar::style()), 2);
    EXPECT_FALSE(StatusBar::isNetworkActivityIndicatorVisible());
    base::Application::shared()->networkActivityIndicatorVisible = true;
    EXPECT_TRUE(StatusBar::isNetworkActivityIndicatorVisible());
    EXPECT_EQ(screen->brightness(), 0.5);
    screen->setBrightness(1.7);
    EXPECT_EQ(screen->brightness(), 1);
}

TEST_F(ScreenStatusBarTest, TapScrollsTheKeyWindowsFirstScrollsToTopViewToTop) {
    auto window = ui::Window::create();
    auto other = ui::Window::create();
    auto makeScroll = [](ui::View& parent) {
        auto scroll = ui::ScrollView::create({0, 0, 320, 400});
        scroll->setContentSize({320, 2000});
        scroll->setContentOffset({0, 500});
        parent.addSubview(scroll);
        return scroll;
    };
    auto hidden = makeScroll(*window);
    hidden->setHidden(true);
    auto off = makeScroll(*window);
    off->scrollsToTop = false;
    auto holder = ui::View::create({0, 0, 320, 400});
    window->addSubview(holder);
    auto target = makeScroll(*holder);
    auto later = makeScroll(*window);
    auto elsewhere = makeScroll(*other);
    other->makeKeyAndVisible();
    window->makeKeyAndVisible();

    EXPECT_EQ(StatusBar::tap(), target);
    env.fastForwardBy(1);
    EXPECT_EQ(target->contentOffset().y, 0);
    for (const auto& untouched : {hidden, off, later, elsewhere})
        EXPECT_EQ(untouched->contentOffset().y, 500);

    auto empty = ui::Window::create();
    empty->makeKeyAndVisible();
    EXPECT_EQ(StatusBar::tap(), nullptr);
}

}  // namespace
