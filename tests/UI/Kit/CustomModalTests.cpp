// Controllers presented in a chosen rectangle over a dimming mask: stacking, dismissal by
// index and by controller, mask taps, the tracking record handed on, and rotation.
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Kit/CustomModalStyle.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDViewController.h"
#include "base/Device.h"
#include "support/TestEnvironment.h"
#include "ui/Animation.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/StatusBar.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

namespace modal = UIViewControllerCustomStyleModal;
using ui::Rect;
using ui::ViewController;

constexpr double kDuration = 0.3;

void expectNear(const ui::AffineTransform& actual, const ui::AffineTransform& expected) {
    EXPECT_NEAR(actual.a, expected.a, 1e-9);
    EXPECT_NEAR(actual.b, expected.b, 1e-9);
    EXPECT_NEAR(actual.c, expected.c, 1e-9);
    EXPECT_NEAR(actual.d, expected.d, 1e-9);
}

std::shared_ptr<ui::BasicAnimation> animation(const std::shared_ptr<ui::View>& view, const char* key) {
    return std::dynamic_pointer_cast<ui::BasicAnimation>(view->layer()->animationForKey(key));
}

class CustomModalTest : public testing::Test {
protected:
    CustomModalTest() {
        base::Device::update([](base::DeviceFacts& f) {
            f.screenWidth = 320;
            f.screenHeight = 480;
        });
        window = ui::Window::create();
        window->makeKeyAndVisible();
    }

    std::shared_ptr<CustomModalStyleData> data() { return CustomModalStyleData::existingData(); }
    size_t depth() { return data() ? data()->presentStack.size() : 0; }
    bool inWindow(const std::shared_ptr<ui::View>& view) { return view && view->window() == window; }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ViewController> home = ViewController::create();
};

TEST_F(CustomModalTest, PresentedViewFadesInAtTheFrameOverTheMask) {
    auto panel = ViewController::create();
    bool completed = false;
    const Rect frame{10, 40, 300, 400};
    modal::presentModalVC(home, panel, frame, nullptr, [&] { completed = true; });

    ASSERT_EQ(depth(), 1u);
    auto mask = data()->presentMask(0);
    auto drop = data()->presentDrop(0);
    EXPECT_EQ(mask->superview(), window);
    EXPECT_EQ(drop->superview(), window);
    EXPECT_EQ(window->subviews().back(), drop);  // above the mask
    EXPECT_EQ(mask->frame(), window->bounds());
    EXPECT_EQ(mask->backgroundColor(), ui::Color::white(0, 0.4));
    EXPECT_EQ(drop->frame(), frame);
    EXPECT_EQ(drop->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(panel->view()->superview(), drop);
    EXPECT_EQ(panel->view()->frame(), Rect(0, 0, 300, 400));
    // Without an animations block the view starts at the frame's size, transparent.
    auto fade = animation(panel->view(), "opacity");
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->fromValue, ui::AnimationValue(0.0));
    EXPECT_EQ(fade->duration, kDuration);
    EXPECT_FALSE(animation(panel->view(), "bounds"));
    EXPECT_EQ(animation(mask, "opacity")->fromValue, ui::AnimationValue(0.0));

    EXPECT_FALSE(completed);
    EXPECT_FALSE(drop->clipsToBounds());
    env.fastForwardBy(kDuration);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(drop->clipsToBounds());

    EXPECT_TRUE(modal::isPresentedCustomStyleModal(*panel));
    EXPECT_FALSE(modal::isPresentedCustomStyleModal(*home));
    EXPECT_EQ(modal::presentedFrameForCustomStyle(*panel), frame);
    EXPECT_EQ(modal::presentedFrameForCustomStyle(*home), Rect());
    EXPECT_EQ(data()->presentingVC(0), home);
    EXPECT_EQ(data()->presentedVC(1), nullptr);
    EXPECT_EQ(data()->presentFrame(1), Rect());
}

TEST_F(CustomModalTest, CallersAnimationMovesAViewFromItsOwnFrame) {
    struct Case {
        const char* name;
        Rect viewFrame;
        std::optional<Rect> boundsFrom;  // the size the view animates from; none: no size change
    };
    const Case cases[] = {
        {"own frame", {5, 5, 50, 60}, Rect(0, 0, 50, 60)},
        {"screen sized", {0, 0, 320, 480}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = ViewController::create();
        panel->view()->setFrame(c.viewFrame);
        panel->view()->setAlpha(0.5);
        bool ran = false;
        modal::presentModalVC(home, panel, {20, 20, 200, 100}, [&] { ran = true; }, nullptr);
        EXPECT_TRUE(ran);
        EXPECT_EQ(panel->view()->frame(), Rect(0, 0, 200, 100));
        EXPECT_EQ(animation(panel->view(), "opacity")->fromValue, ui::AnimationValue(0.5));
        auto bounds = animation(panel->view(), "bounds");
        EXPECT_EQ(bounds != nullptr, c.boundsFrom.has_value());
        if (bounds && c.boundsFrom) {
            EXPECT_EQ(bounds->fromValue, ui::AnimationValue(*c.boundsFrom));
        }
        modal::dismissAllExistModalVC();
        env.fastForwardBy(kDuration);
    }
}

TEST_F(CustomModalTest, ZeroFrameReusesTheTopmostFrame) {
    auto first = ViewController::create();
    auto second = ViewController::create();
    auto lone = ViewController::create();
    // On an empty stack the drop has no size: only the mask is seen.
    modal::presentModalVC(home, lone, Rect());
    EXPECT_EQ(data()->presentDrop(0)->frame(), Rect());
    EXPECT_EQ(data()->presentMask(0)->frame(), window->bounds());
    modal::dismissAllExistModalVC();
    env.fastForwardBy(kDuration);

    modal::presentModalVC(home, first, {30, 50, 260, 300});
    modal::presentModalVC(first, second, Rect());
    EXPECT_EQ(data()->presentFrame(1), Rect(30, 50, 260, 300));
    EXPECT_EQ(data()->presentDrop(1)->frame(), Rect(30, 50, 260, 300));
    EXPECT_EQ(second->view()->frame(), Rect(0, 0, 260, 300));
}

TEST_F(CustomModalTest, DismissingTheMiddleOfThreeTakesTheTopAlong) {
    std::vector<std::shared_ptr<ViewController>> panels;
    std::shared_ptr<ViewController> presenter = home;
    for (int i = 0; i < 3; ++i) {
        panels.push_back(ViewController::create());
        modal::presentModalVC(presenter, panels.back(), {10.0 * i, 20, 200, 200});
        presenter = panels.back();
    }
    env.fastForwardBy(kDuration);
    ASSERT_EQ(depth(), 3u);
    auto middleDrop = data()->presentDrop(1);
    auto middleMask = data()->presentMask(1);
    auto topDrop = data()->presentDrop(2);
    auto topMask = data()->presentMask(2);
    panels[1]->view()->setTransform(ui::AffineTransform::scale(2, 2));

    bool completed = false;
    modal::dismissModalVCAtIndex(1, nullptr, [&] { completed = true; });
    // The middle one goes at once, the topmost fades out.
    EXPECT_EQ(depth(), 1u);
    EXPECT_FALSE(inWindow(middleDrop));
    EXPECT_FALSE(inWindow(middleMask));
    EXPECT_EQ(panels[1]->view()->superview(), nullptr);
    EXPECT_TRUE(panels[1]->view()->transform().isIdentity());
    EXPECT_TRUE(inWindow(topDrop));
    EXPECT_TRUE(inWindow(topMask));
    EXPECT_FALSE(topDrop->clipsToBounds());
    EXPECT_EQ(topMask->alpha(), 0);
    EXPECT_EQ(panels[2]->view()->alpha(), 0);
    EXPECT_FALSE(completed);

    env.fastForwardBy(kDuration);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(inWindow(topDrop));
    EXPECT_FALSE(inWindow(topMask));
    EXPECT_EQ(panels[2]->view()->superview(), nullptr);
    // The oldest stays, and still answers its frame.
    EXPECT_TRUE(inWindow(data()->presentDrop(0)));
    EXPECT_EQ(modal::presentedFrameForCustomStyle(*panels[0]), Rect(0, 20, 200, 200));
    EXPECT_FALSE(modal::isPresentedCustomStyleModal(*panels[2]));
}

TEST_F(CustomModalTest, CallersDismissAnimationReplacesTheFade) {
    auto panel = ViewController::create();
    modal::presentModalVC(home, panel, {0, 0, 100, 100});
    env.fastForwardBy(kDuration);
    bool ran = false;
    modal::dismissModalVC(*panel, [&] { ran = true; }, nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(panel->view()->alpha(), 1);
    env.fastForwardBy(kDuration);
    EXPECT_EQ(panel->view()->superview(), nullptr);
    EXPECT_EQ(depth(), 0u);
}

TEST_F(CustomModalTest, NothingToDismissChangesNothingAndRunsNoBlock) {
    auto panel = ViewController::create();
    modal::presentModalVC(home, panel, {0, 0, 100, 100});
    env.fastForwardBy(kDuration);
    auto stranger = ViewController::create();
    const std::function<void(base::OnceClosure, base::OnceClosure)> calls[] = {
        [](auto a, auto c) { modal::dismissModalVCAtIndex(-1, std::move(a), std::move(c)); },
        [](auto a, auto c) { modal::dismissModalVCAtIndex(1, std::move(a), std::move(c)); },
        [&](auto a, auto c) { modal::dismissModalVC(*stranger, std::move(a), std::move(c)); },
    };
    int blocks = 0;
    for (const auto& call : calls)
        call([&] { ++blocks; }, [&] { ++blocks; });
    env.fastForwardBy(1);
    EXPECT_EQ(blocks, 0);
    EXPECT_EQ(depth(), 1u);
    EXPECT_TRUE(inWindow(panel->view()));
    EXPECT_EQ(panel->view()->alpha(), 1);
}

TEST_F(CustomModalTest, OtherThreadsCannotPresentOrDismissByController) {
    auto panel = ViewController::create();
    modal::presentModalVC(home, panel, {0, 0, 100, 100});
    auto other = ViewController::create();
    std::thread worker([&] {
        modal::presentModalVC(home, other, {0, 0, 50, 50});
        modal::dismissModalVC(*panel);
    });
    worker.join();
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(data()->presentedVC(0), panel);
    EXPECT_FALSE(other->isViewLoaded());
}

TEST_F(CustomModalTest, ControllersFindTheirPresentationThroughTheirParent) {
    auto top = ViewController::create();
    auto navigation = ui::NavigationController::withRootViewController(top);
    const Rect frame{40, 60, 240, 320};
    modal::presentModalVC(home, navigation, frame);
    env.fastForwardBy(kDuration);

    EXPECT_TRUE(modal::isPresentedCustomStyleModal(*top));
    EXPECT_EQ(modal::presentedFrameForCustomStyle(*top), frame);
    bool completed = false;
    modal::dismissModalVC(*top, nullptr, [&] { completed = true; });
    env.fastForwardBy(kDuration);
    EXPECT_TRUE(completed);
    EXPECT_EQ(depth(), 0u);
    EXPECT_EQ(navigation->view()->superview(), nullptr);

    // The presenting controller dismisses what it presented, too.
    modal::presentModalVC(home, ViewController::create(), frame);
    modal::dismissModalVC(*home);
    EXPECT_EQ(depth(), 0u);
}

TEST_F(CustomModalTest, MaskTapRunsTheTopmostHandlerOnly) {
    int lowerTaps = 0;
    int upperTaps = 0;
    auto lower = ViewController::create();
    modal::presentModalVC(home, lower, {60, 100, 200, 200}, nullptr, nullptr, ui::Color::rgba(1, 0, 0, 0.5),
                          [&] { ++lowerTaps; });
    env.fastForwardBy(kDuration);
    ui::TouchDriver touches;
    touches.tap({10, 10});
    EXPECT_EQ(lowerTaps, 1);
    EXPECT_EQ(data()->presentMask(0)->backgroundColor(), ui::Color::rgba(1, 0, 0, 0.5));
    touches.tap({160, 200});  // on the presented view, not the mask
    EXPECT_EQ(lowerTaps, 1);

    // A handler may dismiss; the mask never dismisses by itself.
    auto upper = ViewController::create();
    modal::presentModalVC(lower, upper, {80, 120, 100, 100}, nullptr, nullptr, std::nullopt,
                          [&] { ++upperTaps; modal::dismissModalVC(*upper); });
    env.fastForwardBy(1);
    touches.tap({10, 300});
    env.fastForwardBy(kDuration);
    EXPECT_EQ(upperTaps, 1);
    EXPECT_EQ(lowerTaps, 1);
    EXPECT_EQ(depth(), 1u);

    // Without a handler on top, a tap does nothing, even when an older entry has one.
    modal::presentModalVC(lower, ViewController::create(), {80, 120, 100, 100});
    env.fastForwardBy(1);
    touches.tap({10, 300});
    env.fastForwardBy(1);
    EXPECT_EQ(lowerTaps, 1);
    EXPECT_EQ(depth(), 2u);
}

TEST_F(CustomModalTest, PresentedScreenTakesOnThePresentersTrackingRecord) {
    auto presenter = ZDViewController::create();
    presenter->userTrackRecordV2->listType = "search";
    presenter->userTrackRecordV2->listParam = {"shoes", "3"};
    presenter->userTrackRecordV2->action = "click";

    auto plain = ZDViewController::create();
    auto ownType = ZDViewController::create();
    ownType->userTrackRecordV2->listType = "home";
    auto wrapped = ZDViewController::create();
    auto navigation = ui::NavigationController::withRootViewController(wrapped);

    modal::presentModalVC(presenter, plain, {0, 0, 100, 100});
    modal::presentModalVC(presenter, ownType, {0, 0, 100, 100});
    modal::presentModalVC(presenter, navigation, {0, 0, 100, 100});

    for (const auto& screen : {plain, wrapped}) {
        ASSERT_TRUE(screen->userTrackRecordV2);
        EXPECT_NE(screen->userTrackRecordV2, presenter->userTrackRecordV2);  // a copy
        EXPECT_EQ(screen->userTrackRecordV2->listType, "search");
        EXPECT_EQ(screen->userTrackRecordV2->listParam, (std::vector<std::string>{"shoes", "3"}));
        EXPECT_EQ(screen->userTrackRecordV2->action, "");
    }
    EXPECT_EQ(ownType->userTrackRecordV2->listType, "home");

    // Only a tracked screen hands its record on.
    auto untracked = ZDViewController::create();
    modal::presentModalVC(ViewController::create(), untracked, {0, 0, 100, 100});
    EXPECT_EQ(untracked->userTrackRecordV2->listType, "");
}

TEST_F(CustomModalTest, DropsTurnWithTheStatusBar) {
    using O = ui::InterfaceOrientation;
    const double pi = std::numbers::pi;
    auto panel = ViewController::create();
    const Rect frame{60, 140, 200, 200};  // centred at (160, 240)
    modal::presentModalVC(home, panel, frame);
    auto drop = data()->presentDrop(0);
    struct Case {
        O orientation;
        ui::Point center;
        double angle;
    };
    const Case cases[] = {
        {O::LandscapeRight, {60, 160}, pi / 2},
        {O::LandscapeLeft, {260, 320}, -pi / 2},
        {O::PortraitUpsideDown, {160, 240}, pi},
        {O::Portrait, {160, 240}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        ui::StatusBar::setOrientation(c.orientation);
        EXPECT_NEAR(drop->center().x, c.center.x, 1e-9);
        EXPECT_NEAR(drop->center().y, c.center.y, 1e-9);
        expectNear(drop->transform(), ui::AffineTransform::rotation(c.angle));
    }
    EXPECT_EQ(drop->frame(), frame);

    // A drop presented while turned starts turned.
    ui::StatusBar::setOrientation(O::LandscapeRight);
    modal::presentModalVC(panel, ViewController::create(), frame);
    EXPECT_NEAR(data()->presentDrop(1)->center().x, 60, 1e-9);
    expectNear(data()->presentDrop(1)->transform(), ui::AffineTransform::rotation(pi / 2));
}

TEST_F(CustomModalTest, BaseViewHoldsThePresentationsUnturned) {
    auto base = ui::View::create({0, 0, 300, 200});
    window->addSubview(base);
    modal::setBaseViewCustomStyleModal(base);
    EXPECT_EQ(CustomModalStyleData::getKeyWindow(), base);
    ui::StatusBar::setOrientation(ui::InterfaceOrientation::LandscapeRight);
    modal::presentModalVC(home, ViewController::create(), {10, 10, 100, 50});
    auto drop = data()->presentDrop(0);
    EXPECT_EQ(drop->superview(), base);
    EXPECT_EQ(data()->presentMask(0)->frame(), Rect(0, 0, 300, 200));
    EXPECT_TRUE(drop->transform().isIdentity());
    EXPECT_EQ(drop->frame(), Rect(10, 10, 100, 50));

    modal::setBaseViewCustomStyleModal(nullptr);
    EXPECT_EQ(CustomModalStyleData::getKeyWindow(), window);
}

}  // namespace
