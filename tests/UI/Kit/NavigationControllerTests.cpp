// The shell's navigation controller on both system generations. The system version is read
// once per process, so a test that needs the older one sets it first (ctest runs each test
// in its own process).
#include "UI/Kit/ZDNavigationController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/UIColorEX.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationButton.h"
#include "UI/Kit/ZDViewController.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "support/TestEnvironment.h"
#include "ui/BarButtonItem.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/StatusBar.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

// A screen that knows a better picture of itself and hears pushes over it.
class HookedScreen : public ZDViewController, public ZDNavigationControllerHooks {
public:
    std::optional<std::shared_ptr<ui::Image>> captureForTransition() override { return picture; }
    void prePushTransition(ZDNavigationController&) override { ++prePushes; }
    std::shared_ptr<ui::Image> picture = ui::Image::filled({4, 4}, ui::Color::whiteColor());
    int prePushes = 0;
};

class NavigationFixture : public testing::Test {
protected:
    explicit NavigationFixture(const char* system) {
        base::Device::update([system](base::DeviceFacts& f) {
            f.systemVersion = system;
            f.screenScale = 1;
        });
        window->makeKeyAndVisible();
        window->setRootViewController(nav);
        env.runUntilIdle();
        poppedToken = base::NotificationCenter::defaultCenter().addObserverForName(
            ZDNavigationPoppedNotification, nullptr,
            [this](const base::Notification& n) { popped.push_back(n.object.get()); });
    }
    ~NavigationFixture() override { base::NotificationCenter::defaultCenter().removeObserver(poppedToken); }

    std::shared_ptr<ZDViewController> push(bool animated = false) {
        auto screen = ZDViewController::create();
        nav->pushViewController(screen, animated);
        env.fastForwardBy(1);
        return screen;
    }
    // A one-finger drag from x `from` through `through` (in small steps, so the pan begins near
    // where it went down) to `to`, lifted or not.
    void drag(double from, double to, bool lift = true) {
        const double y = 300;
        finger = fingers.down({from, y});
        for (double x = from + 6; x < to; x += 6)
            fingers.move(finger, {x, y});
        fingers.move(finger, {to, y});
        if (lift)
            fingers.up(finger);
        env.runUntilIdle();
    }
    double viewX() { return nav->view()->frame().origin.x; }

    test::TestEnvironment env;
    std::shared_ptr<ZDViewController> root = ZDViewController::create();
    std::shared_ptr<ZDNavigationController> nav = ZDNavigationController::withRootViewController(root);
    std::shared_ptr<ui::Window> window = ui::Window::create();
    ui::TouchDriver fingers{window};
    ui::TouchDriver::Finger finger = -1;
    std::vector<const void*> popped;
    base::NotificationCenter::Token poppedToken = 0;
};

class OldSystemTest : public NavigationFixture {
protected:
    OldSystemTest() : NavigationFixture("6.1") {}
};

class NewSystemTest : public NavigationFixture {
protected:
    NewSystemTest() : NavigationFixture("7.1") {}
};

std::shared_ptr<ui::Label> titleLabel(ui::ViewController& screen) {
    return std::dynamic_pointer_cast<ui::Label>(screen.navigationItem()->titleView());
}

TEST_F(OldSystemTest, EveryScreenBelowTheTopHasItsScreenshotAndItsThemedBackButton) {
    auto rootTitle = titleLabel(*root);
    ASSERT_TRUE(rootTitle);
    EXPECT_EQ(rootTitle->font(), ui::Font::systemFont(17));
    EXPECT_EQ(rootTitle->frame().size, (ui::Size{180, 44}));
    EXPECT_EQ(rootTitle->textColor(), UIColorEX::colorWithHexValue(0xD4D4D4));
    ASSERT_NE(nav->screenEdgeGesture(), nullptr);

    auto second = push(false);
    auto title = titleLabel(*second);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font(), ui::Font::systemFont(18));
    // Without animation the pushed screen still gets the themed back button.
    auto back = second->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back);
    auto button = std::dynamic_pointer_cast<ZDNavigationButton>(back->customView());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), base::Bundle::localizedString("nav_back"));
    EXPECT_EQ(root->navigationItem()->leftBarButtonItem(), nullptr) << "the root has nothing to go back to";

    auto hooked = ZDViewController::create<HookedScreen>();
    nav->pushViewController(hooked, false);
    push(true);  // animated: slides in over the screenshot
    ASSERT_EQ(nav->screenShotsList().size(), 3u);
    EXPECT_NE(nav->screenShotsList()[0], nullptr) << "the window's picture";
    EXPECT_EQ(nav->screenShotsList()[2], hooked->picture) << "the screen's own picture";
    EXPECT_EQ(hooked->prePushes, 1);
    EXPECT_FALSE(nav->isMoving());
    EXPECT_EQ(viewX(), 0);
    EXPECT_EQ(nav->backgroundView()->superview(), nullptr) << "the background is there only while sliding";

    // Pushing the top again changes nothing, not even its title view.
    auto top = nav->topViewController();
    auto topTitle = top->navigationItem()->titleView();
    nav->pushViewController(top, false);
    EXPECT_EQ(top->navigationItem()->titleView(), topTitle);
    EXPECT_EQ(nav->screenShotsList().size(), 3u);

    // With the back swipe off a pop still drops the newest screenshot.
    const std::vector<std::shared_ptr<ui::Image>> shots = nav->screenShotsList();
    nav->setGestureEnabled(false);
    EXPECT_FALSE(nav->screenEdgeGesture()->isEnabled());
    auto poppedScreen = nav->popViewControllerAnimated(true);
    env.fastForwardBy(1);
    EXPECT_EQ(poppedScreen, top);
    EXPECT_EQ(popped, (std::vector<const void*>{top.get()}));
    EXPECT_EQ(nav->screenShotsList(), (std::vector<std::shared_ptr<ui::Image>>{shots[0], shots[1]}))
        << "a later swipe shows the right screen";

    nav->popToRootViewControllerAnimated(false);
    EXPECT_TRUE(nav->screenShotsList().empty());
}

TEST_F(OldSystemTest, AnimatedPopSlidesTheTopScreenOffThenPops) {
    auto second = push(false);
    auto result = nav->popViewControllerAnimated(true);
    EXPECT_EQ(result, second) << "answered at once";
    EXPECT_EQ(popped, (std::vector<const void*>{second.get()}));
    EXPECT_EQ(nav->viewControllers().size(), 2u) << "the platform pop waits for the slide";
    EXPECT_EQ(nav->backgroundView()->superview(), window);
    EXPECT_EQ(viewX(), 320);
    env.fastForwardBy(ZDNavigationController::kSlideDuration + 0.01);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(nav->screenShotsList().empty());
    EXPECT_EQ(viewX(), 0);
    EXPECT_EQ(nav->backgroundView()->superview(), nullptr);
}

TEST_F(OldSystemTest, BackSwipeFromTheEdgePopsPastEightyPoints) {
    struct Case {
        double from, to;
        bool pops;
    };
    for (const Case& c : {Case{10, 90, false}, Case{10, 90.5, true}, Case{55, 300, false}}) {
        SCOPED_TRACE(testing::Message() << c.from << " → " << c.to);
        auto top = push(false);
        const size_t depth = nav->viewControllers().size();
        drag(c.from, c.to);
        env.fastForwardBy(1);
        EXPECT_FALSE(nav->isMoving());
        EXPECT_EQ(viewX(), 0);
        EXPECT_EQ(nav->viewControllers().size(), c.pops ? depth - 1 : depth);
        EXPECT_EQ(nav->screenShotsList().size(), nav->viewControllers().size() - 1);
        EXPECT_EQ(nav->backgroundView() && nav->backgroundView()->superview(), false);
    }
}

TEST_F(OldSystemTest, SwipeFollowsTheFingerWithinTheSlideAndDropsPushes) {
    drag(10, 200);
    EXPECT_FALSE(nav->isMoving()) << "a one-screen stack does not swipe";
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    push(false);
    drag(10, 400, /*lift=*/false);
    ASSERT_TRUE(nav->isMoving());
    EXPECT_EQ(viewX(), 320) << "held at the slide's end";
    EXPECT_DOUBLE_EQ(nav->backgroundView()->frame().origin.x, 0);
    fingers.move(finger, {-30, 300});
    env.runUntilIdle();
    EXPECT_EQ(viewX(), 0);
    EXPECT_DOUBLE_EQ(nav->backgroundView()->frame().origin.x, -0.27 * 320);
    fingers.move(finger, {110, 300});
    env.runUntilIdle();
    EXPECT_EQ(viewX(), 100);
    EXPECT_DOUBLE_EQ(nav->backgroundView()->frame().origin.x, -0.27 * 220);

    nav->pushViewController(ZDViewController::create(), false);
    EXPECT_EQ(nav->viewControllers().size(), 2u) << "a push while dragging is dropped, not queued";
    fingers.up(finger);
    env.fastForwardBy(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(OldSystemTest, KeepOneRemovalTrimsTheScreenshotsOfTheRemovedScreens) {
    for (int i = 0; i < 5; ++i)
        push(false);
    ASSERT_EQ(nav->screenShotsList().size(), 5u);
    std::vector<std::shared_ptr<ui::Image>> before = nav->screenShotsList();
    auto target = nav->topViewController();
    auto post = [&](const ui::ViewController* sender, int first, int end) {
        base::NotificationCenter::defaultCenter().postNotificationName(
            ZDNavigationViewControllersRemoveNotification, target,
            {{"keys", {first, end}}, {"target", reinterpret_cast<uintptr_t>(sender)}});
    };
    auto stranger = ZDViewController::create();
    post(stranger.get(), 0, 2);  // another stack's screen
    post(target.get(), 5, 9);    // first index beyond the list
    EXPECT_EQ(nav->screenShotsList(), before);
    post(target.get(), 2, 9);
    EXPECT_EQ(nav->screenShotsList(), (std::vector<std::shared_ptr<ui::Image>>{before[0], before[1]}));
}

TEST_F(NewSystemTest, PlatformTransitionsWithTheBackItemAndTheTrackingRecord) {
    EXPECT_EQ(nav->screenEdgeGesture(), nullptr);
    ASSERT_NE(nav->interactivePopGestureRecognizer(), nullptr);
    EXPECT_EQ(nav->navigationBar()->barTintColor(), UIColorEX::colorWithHexValue(0xBD0000));
    EXPECT_EQ(nav->navigationBar()->tintColor(), ui::Color::whiteColor());

    root->userTrackRecordV2->listType = "Page_Home";
    auto hooked = ZDViewController::create<HookedScreen>();
    hooked->userTrackRecordV2->listType.clear();
    nav->pushViewController(hooked, true);
    env.fastForwardBy(1);
    ASSERT_TRUE(hooked->userTrackRecordV2);
    EXPECT_EQ(hooked->userTrackRecordV2->listType, "Page_Home") << "an empty record takes the one below";
    EXPECT_NE(hooked->userTrackRecordV2, root->userTrackRecordV2) << "a copy";
    auto back = root->navigationItem()->backBarButtonItem();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title(), base::Bundle::localizedString("nav_back"));

    auto own = ZDViewController::create();
    own->userTrackRecordV2->listType = "Page_Own";
    nav->pushViewController(own, false);
    EXPECT_EQ(own->userTrackRecordV2->listType, "Page_Own");
    EXPECT_EQ(hooked->prePushes, 1);
    EXPECT_TRUE(nav->screenShotsList().empty());

    back = hooked->navigationItem()->backBarButtonItem();
    ASSERT_TRUE(back);
    back->performAction();  // the back item pops with animation
    env.fastForwardBy(1);
    EXPECT_EQ(nav->topViewController(), hooked);
    EXPECT_EQ(popped, (std::vector<const void*>{own.get()}));

    nav->setGestureEnabled(false);
    EXPECT_FALSE(nav->interactivePopGestureRecognizer()->isEnabled());
    nav->setGestureEnabled(true);
    drag(5, 250);  // the platform's back swipe
    env.fastForwardBy(1);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(popped, (std::vector<const void*>{own.get(), hooked.get()}));
}

TEST_F(NewSystemTest, BarFollowsTheStatusBarHeight) {
    auto post = [](base::Json info) {
        base::NotificationCenter::defaultCenter().postNotificationName(
            ui::kApplicationWillChangeStatusBarFrameNotification, nullptr, std::move(info));
    };
    const double y = nav->navigationBar()->frame().origin.y;
    post(nullptr);
    EXPECT_EQ(nav->navigationBar()->frame().origin.y, y) << "no user info: nothing";
    post({{ui::kApplicationStatusBarFrameUserInfoKey, {{"x", 0}, {"y", 0}, {"width", 320}, {"height", 40}}}});
    EXPECT_EQ(nav->navigationBar()->frame().origin.y, 40);
    post({{"other", 1}});
    EXPECT_EQ(nav->navigationBar()->frame().origin.y, 0) << "no frame: 0";
}

}  // namespace
