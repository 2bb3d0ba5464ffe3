// Button hit insets, the navigation bar's button and the web view helpers, driven through a
// window with real touches where touches are the behaviour.
#include <memory>

#include <gtest/gtest.h>

#include "UI/Kit/UIButtonEX.h"
#include "UI/Kit/UIWebViewZDEX.h"
#include "UI/Kit/ZDNavigationButton.h"
#include "support/TestEnvironment.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/TouchDriver.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

using ui::Point;
using ui::Rect;

class ToolkitExtensionsTest : public testing::Test {
protected:
    void SetUp() override { window->makeKeyAndVisible(); }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    ui::TouchDriver driver{window};
};

// A plain 40 × 40 button at (100, 100): which window points reach it (the insets apply to
// every button of the process).
TEST_F(ToolkitExtensionsTest, HitInsetsWidenOrNarrowTheTouchAreaOfAnEnabledVisibleButton) {
    auto button = ui::Button::create({100, 100, 40, 40});
    window->addSubview(button);
    auto hits = [&](Point p) { return window->hitTest(p, nullptr) == button; };
    const Point outside8{92, 120};  // 8 points left of the bounds
    const Point inside3{103, 120};  // 3 points inside the left edge

    EXPECT_EQ(UIButtonEX::hitEdgeInsets(*button), ui::EdgeInsets{});
    EXPECT_FALSE(hits(outside8));
    EXPECT_TRUE(hits(inside3));

    UIButtonEX::setHitEdgeInsets(*button, {-10, -10, -10, -10});
    EXPECT_EQ(UIButtonEX::hitEdgeInsets(*button), (ui::EdgeInsets{-10, -10, -10, -10}));
    EXPECT_TRUE(hits(outside8));
    EXPECT_TRUE(hits({120, 149}));
    EXPECT_FALSE(hits({120, 151}));

    // Disabled or hidden: only the bounds count (the button itself is not hit at all then).
    button->setEnabled(false);
    EXPECT_FALSE(UIButtonEX::pointInside(*button, {-8, 20}, nullptr));
    EXPECT_TRUE(UIButtonEX::pointInside(*button, {3, 20}, nullptr));
    button->setEnabled(true);
    button->setHidden(true);
    EXPECT_FALSE(UIButtonEX::pointInside(*button, {-8, 20}, nullptr));
    button->setHidden(false);

    UIButtonEX::setHitEdgeInsets(*button, {5, 5, 5, 5});  // positive insets shrink it
    EXPECT_FALSE(hits(inside3));
    EXPECT_TRUE(hits({106, 120}));

    UIButtonEX::setHitEdgeInsets(*button, {});  // back to zero: a plain button
    EXPECT_FALSE(hits(outside8));
    EXPECT_TRUE(hits(inside3));
}

TEST_F(ToolkitExtensionsTest, HitInsetsBelongToOneButtonAndGoWithIt) {
    auto first = ui::Button::create({0, 0, 40, 40});
    auto second = ui::Button::create({0, 0, 40, 40});
    UIButtonEX::setHitEdgeInsets(*first, {-10, -10, -10, -10});
    EXPECT_EQ(UIButtonEX::hitEdgeInsets(*second), ui::EdgeInsets{});
    EXPECT_TRUE(UIButtonEX::pointInside(*first, {-8, 20}, nullptr));
    EXPECT_FALSE(UIButtonEX::pointInside(*second, {-8, 20}, nullptr));

    first.reset();
    for (int i = 0; i < 8; ++i) {  // new buttons, some possibly at the old address, start plain
        auto fresh = ui::Button::create({0, 0, 40, 40});
        EXPECT_EQ(UIButtonEX::hitEdgeInsets(*fresh), ui::EdgeInsets{});
    }
}

// The button dims on touch-down and comes back on every way a touch can end.
TEST_F(ToolkitExtensionsTest, NavigationButtonDimsWhilePressedAndRecoversHoweverTheTouchEnds) {
    auto button = ZDNavigationButton::create({100, 100, 40, 40});
    window->addSubview(button);
    const Point inside{120, 120};

    auto finger = driver.down(inside);
    EXPECT_DOUBLE_EQ(button->alpha(), 0.5);
    driver.up(finger);
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);

    finger = driver.down(inside);
    driver.move(finger, {120, 400});  // far outside
    EXPECT_DOUBLE_EQ(button->alpha(), 0.5);
    driver.up(finger);
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0) << "a touch-up outside restores the alpha";

    finger = driver.down(inside);
    driver.cancel({finger});
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0) << "a cancelled touch restores the alpha";
}

TEST_F(ToolkitExtensionsTest, NavigationButtonSideAndAlignmentInsets) {
    auto bar = ui::View::create({0, 0, 320, 44});
    struct Case {
        double x;
        bool left;
    };
    for (const Case& c : {Case{0, true}, Case{159.5, true}, Case{160, false}, Case{280, false}}) {
        auto button = ZDNavigationButton::create({c.x, 0, 40, 44});
        bar->addSubview(button);
        EXPECT_EQ(button->isLeftButton(), c.left) << c.x;
        // The default device runs system 7: 9 points on the outer side.
        EXPECT_EQ(button->alignmentRectInsets(), c.left ? (ui::EdgeInsets{0, 9, 0, 0}) : (ui::EdgeInsets{0, 0, 0, 9}))
            << c.x;
    }
}

// On a navigation bar the insets take effect: the buttons sit 9 points further out than the
// bar's 8-point margins, and the room they take is 9 points narrower (the default device runs
// system 7).
TEST_F(ToolkitExtensionsTest, NavigationBarPlacesNavigationButtonsByTheirAlignmentInsets) {
    auto bar = ui::NavigationBar::create({0, 0, 320, 44});
    window->addSubview(bar);
    auto item = ui::NavigationItem::create("Title");
    auto left = ZDNavigationButton::create({0, 0, 50, 30});
    auto right = ZDNavigationButton::create({0, 0, 50, 30});
    auto second = ZDNavigationButton::create({0, 0, 40, 30});
    auto plain = ui::Button::create({0, 0, 40, 30});  // no insets: placed by its frame
    item->setLeftBarButtonItems({ui::BarButtonItem::withCustomView(left), ui::BarButtonItem::withCustomView(plain)});
    item->setRightBarButtonItems({ui::BarButtonItem::withCustomView(right), ui::BarButtonItem::withCustomView(second)});
    ASSERT_TRUE(bar->pushNavigationItem(item));
    bar->layoutIfNeeded();
    ASSERT_EQ(left->superview(), bar);
    ASSERT_EQ(right->superview(), bar);
    EXPECT_EQ(left->frame(), (ui::Rect{8 - 9, 7, 50, 30}));
    EXPECT_EQ(plain->frame(), (ui::Rect{8 + 41 + 8, 7, 40, 30}));
    EXPECT_EQ(right->frame(), (ui::Rect{320 - 8 - 50 + 9, 7, 50, 30}));
    // The next item starts 8 points from the first one's alignment rectangle.
    EXPECT_EQ(second->frame().maxX(), 320 - 8 - 41 - 8 + 9);
}

TEST_F(ToolkitExtensionsTest, WebViewScrollViewAndBounceShadows) {
    auto web = ui::WebView::create({0, 0, 320, 400});
    auto scroll = UIWebViewZDEX::getScrollView(web);
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll, web->scrollView());

    auto shadow1 = ui::ImageView::create();
    auto shadow2 = ui::ImageView::create();
    auto content = ui::View::create();
    auto nested = ui::ImageView::create();
    scroll->addSubview(shadow1);
    scroll->addSubview(content);
    scroll->addSubview(shadow2);
    content->addSubview(nested);
    UIWebViewZDEX::hideBouncesShadow(web);
    EXPECT_TRUE(shadow1->isHidden());
    EXPECT_TRUE(shadow2->isHidden());
    EXPECT_FALSE(content->isHidden());
    EXPECT_FALSE(nested->isHidden()) << "only direct subviews are shadows";

    // A web view that does not answer scrollView: its first scroll-view subview, if any.
    auto old = ui::View::create({0, 0, 320, 400});
    old->addSubview(ui::View::create());
    EXPECT_EQ(UIWebViewZDEX::getScrollView(old), nullptr);
    UIWebViewZDEX::hideBouncesShadow(old);  // nothing to hide
    EXPECT_FALSE(old->subviews().front()->isHidden());
    auto inner = ui::ScrollView::create();
    old->addSubview(inner);
    old->addSubview(ui::ScrollView::create());
    EXPECT_EQ(UIWebViewZDEX::getScrollView(old), inner);
    EXPECT_EQ(UIWebViewZDEX::getScrollView(nullptr), nullptr);
}

}  // namespace
