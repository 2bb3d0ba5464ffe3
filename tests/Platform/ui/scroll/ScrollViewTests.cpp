// Scroll views driven through a window with TouchDriver on the virtual clock: drags, rubber
// banding and springs back, flings, paging, animated moves, insets, nesting and indicators.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Control.h"
#include "ui/ScrollView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

using ui::Point;
using ui::Rect;
using ui::ScrollView;
using ui::Size;

// Logs the delegate calls by name; consecutive didScrolls are logged once, every offset kept.
struct Recorder : ui::ScrollViewDelegate {
    std::vector<std::string> log;
    std::vector<Point> offsets;  // at each scrollViewDidScroll
    Point endVelocity, proposedTarget;
    std::optional<Point> replaceTarget;
    std::function<void(ScrollView&)> onEndDragging;
    std::shared_ptr<ui::View> zoomView;
    std::vector<double> scales;  // at each scrollViewDidZoom
    double endZoomScale = 0;
    bool allowScrollToTop = true;

    // The first and the last call logged; a failure and "" when nothing was.
    std::string firstCall() const { return log.empty() ? nothingLogged() : log.front(); }
    std::string lastCall() const { return log.empty() ? nothingLogged() : log.back(); }
    static std::string nothingLogged() {
        ADD_FAILURE() << "no delegate call was logged";
        return "";
    }

    void note(const std::string& name) {
        if (name != "didScroll" || log.empty() || log.back() != name)
            log.push_back(name);
    }
    void scrollViewDidScroll(ScrollView& s) override {
        note("didScroll");
        offsets.push_back(s.contentOffset());
    }
    void scrollViewDidZoom(ScrollView& s) override {
        note("didZoom");
        scales.push_back(s.zoomScale());
    }
    void scrollViewWillBeginDragging(ScrollView&) override { note("willBeginDragging"); }
    void scrollViewWillEndDragging(ScrollView&, Point velocity, Point& target) override {
        note("willEndDragging");
        endVelocity = velocity;
        proposedTarget = target;
        if (replaceTarget)
            target = *replaceTarget;
    }
    void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override {
        note(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
        if (onEndDragging)
            onEndDragging(s);
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { note("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { note("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { note("didEndScrollingAnimation"); }
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewWillBeginZooming(ScrollView&, ui::View*) override { note("willBeginZooming"); }
    void scrollViewDidEndZooming(ScrollView&, ui::View*, double scale) override {
        note("didEndZooming");
        endZoomScale = scale;
    }
    std::optional<bool> scrollViewShouldScrollToTop(ScrollView&) override { return allowScrollToTop; }
    void scrollViewDidScrollToTop(ScrollView&) override { note("didScrollToTop"); }
};

class ScrollViewTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        scroll = ScrollView::create({0, 0, 320, 400});
        scroll->setContentSize({320, 1000});
        window->addSubview(scroll);
        scroll->setDelegate(recorder);
    }

    // A finger that goes down, moves to `to` in `steps` even steps of `stepTime`, waits `hold`
    // and lifts (a hold of 0.2 s or more leaves no fling).
    void drag(Point from, Point to, int steps = 10, double stepTime = 0.02, double hold = 0.2) {
        auto finger = driver.down(from);
        for (int i = 1; i <= steps; ++i) {
            env.fastForwardBy(stepTime);
            double f = static_cast<double>(i) / steps;
            driver.move(finger, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        env.fastForwardBy(hold);
        driver.up(finger);
    }
    void settle() { env.fastForwardBy(5); }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    ui::TouchDriver driver{window};
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ScrollViewTest, OffsetLimitsFollowContentSizeBoundsAndInset) {
    EXPECT_EQ(scroll->minimumContentOffset(), (Point{0, 0}));
    EXPECT_EQ(scroll->maximumContentOffset(), (Point{0, 600}));
    scroll->setContentInset({10, 5, 20, 0});
    EXPECT_EQ(scroll->minimumContentOffset(), (Point{-5, -10}));
    EXPECT_EQ(scroll->maximumContentOffset(), (Point{0, 620}));
    scroll->setContentSize({100, 100});  // smaller than the view: the range is empty
    EXPECT_EQ(scroll->maximumContentOffset(), scroll->minimumContentOffset());

    scroll->setContentOffset({0, 50});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 50}));
    EXPECT_EQ(scroll->bounds().origin, (Point{0, 50}));
    scroll->setContentOffset({0, 50});  // unchanged: not told again
    EXPECT_EQ(recorder->offsets.size(), 1u);
}

// Subclasses (tables) hear each offset change before the delegate, and content placed in
// layoutSubviews follows the scrolling.
TEST_F(ScrollViewTest, SubclassesHearOffsetChangesFirstAndLayOutAgain) {
    struct Subclass : ScrollView {
        std::vector<std::string>* log = nullptr;
        int layouts = 0;
        void contentOffsetDidChange() override { log->push_back("contentOffsetDidChange"); }
        void layoutSubviews() override {
            ScrollView::layoutSubviews();
            ++layouts;
        }
    };
    auto sub = std::shared_ptr<Subclass>(new Subclass());
    sub->initWithFrame({0, 0, 320, 400});
    sub->log = &recorder->log;
    sub->setContentSize({320, 1000});
    sub->setDelegate(recorder);
    window->addSubview(sub);
    env.runUntilIdle();
    int before = sub->layouts;
    sub->setContentOffset({0, 40});
    env.runUntilIdle();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"contentOffsetDidChange", "didScroll"}));
    EXPECT_EQ(sub->layouts, before + 1);
}

TEST_F(ScrollViewTest, DragPastTheEndRubberBandsThenSpringsBackToTheMaximum) {
    scroll->setContentOffset({0, 600});
    recorder->log.clear();
    recorder->offsets.clear();
    // 200 points up in steps of 10; the pan begins at the second step and the content follows
    // from there.
    drag({160, 300}, {160, 100}, 20);

    const auto& offsets = recorder->offsets;
    ASSERT_FALSE(offsets.empty());
    // 180 points of travel past the end show as 90.
    double furthest = 0;
    for (const auto& o : offsets)
        furthest = std::max(furthest, o.y);
    EXPECT_EQ(furthest, 690);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"willBeginDragging", "didScroll", "willEndDragging",
                                                      "didEndDragging(decelerate)", "willBeginDecelerating"}));
    EXPECT_EQ(recorder->proposedTarget, (Point{0, 600}));
    EXPECT_TRUE(scroll->isDecelerating());

    size_t released = offsets.size();
    settle();
    EXPECT_EQ(recorder->lastCall(), "didEndDecelerating");
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 600}));
    EXPECT_FALSE(scroll->isDecelerating());
    // The spring-back only ever comes closer to the edge, and does not pass it.
    for (size_t i = released; i < offsets.size(); ++i) {
        EXPECT_LE(offsets[i].y, offsets[i - 1].y);
        EXPECT_GE(offsets[i].y, 600);
    }
}

TEST_F(ScrollViewTest, DragWithoutBouncingStopsAtTheEdgeAndDoesNotDecelerate) {
    scroll->bounces = false;
    drag({160, 100}, {160, 300}, 10);  // pulling down at the top
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"willBeginDragging", "willEndDragging", "didEndDragging"}));
}

TEST_F(ScrollViewTest, FlingDeceleratesToTheProposedTargetInDelegateOrder) {
    scroll->setContentSize({320, 5000});
    double released = 0;
    recorder->onEndDragging = [&](ScrollView& s) { released = s.contentOffset().y; };
    driver.swipe({160, 350}, {160, 150}, 0.1, 5);  // 2000 points per second upwards
    env.fastForwardBy(0.15);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"willBeginDragging", "didScroll", "willEndDragging",
                                                      "didEndDragging(decelerate)", "willBeginDecelerating",
                                                      "didScroll"}));
    EXPECT_NEAR(recorder->endVelocity.y, 2.0, 0.01);  // points per millisecond
    EXPECT_EQ(recorder->endVelocity.x, 0);
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_FALSE(scroll->isDragging());

    settle();
    EXPECT_EQ(recorder->lastCall(), "didEndDecelerating");
    // Decay by 0.998 per ms from 2 points/ms until 0.05: (2 - 0.05) / -ln(0.998) ≈ 974 points.
    EXPECT_GT(recorder->proposedTarget.y, released + 900);
    EXPECT_NEAR(scroll->contentOffset().y, recorder->proposedTarget.y, 0.5);
    for (size_t i = 1; i < recorder->offsets.size(); ++i) {
        EXPECT_GE(recorder->offsets[i].y, recorder->offsets[i - 1].y);
        EXPECT_LE(recorder->offsets[i].y, scroll->maximumContentOffset().y);
    }
}

TEST_F(ScrollViewTest, FlingHonoursATargetTheDelegateSets) {
    scroll->setContentSize({320, 5000});
    recorder->replaceTarget = Point{0, 333};
    driver.swipe({160, 350}, {160, 150}, 0.1, 5);
    settle();
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 333}));
    EXPECT_EQ(recorder->lastCall(), "didEndDecelerating");
}

TEST_F(ScrollViewTest, FlingIntoTheEndBouncesOrStops) {
    for (bool bounces : {true, false}) {
        SCOPED_TRACE(bounces ? "bounces" : "no bounce");
        scroll->bounces = bounces;
        scroll->setContentOffset({0, 300});
        recorder->offsets.clear();
        recorder->log.clear();
        driver.swipe({160, 350}, {160, 150}, 0.1, 5);
        settle();
        double furthest = 0;
        for (const auto& o : recorder->offsets)
            furthest = std::max(furthest, o.y);
        if (bounces)
            EXPECT_GT(furthest, 610);
        else
            EXPECT_EQ(furthest, 600);
        EXPECT_EQ(scroll->contentOffset(), (Point{0, 600}));
        EXPECT_EQ(recorder->lastCall(), "didEndDecelerating");
    }
}

TEST_F(ScrollViewTest, TouchDownStopsAFling) {
    scroll->setContentSize({320, 5000});
    driver.swipe({160, 350}, {160, 150}, 0.1, 5);
    env.fastForwardBy(0.3);
    ASSERT_TRUE(scroll->isDecelerating());
    auto finger = driver.down({160, 200});
    Point caught = scroll->contentOffset();
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_TRUE(scroll->isTracking());
    EXPECT_EQ(recorder->lastCall(), "didEndDecelerating");
    env.fastForwardBy(1);
    driver.up(finger);
    env.fastForwardBy(1);
    EXPECT_EQ(scroll->contentOffset(), caught);
    EXPECT_FALSE(scroll->isTracking());
}

TEST_F(ScrollViewTest, PagingLandsOnAPage) {
    struct Case {
        const char* name;
        double startPage;
        double dx;       // finger travel (negative: towards later pages)
        double seconds;  // for the whole drag
        double hold;
        double page;     // where it settles
    };
    const Case cases[] = {
        {"short slow drag snaps back", 1, -100, 0.2, 0.3, 1},
        {"past half way turns the page", 1, -200, 0.2, 0.3, 2},
        {"past half way backwards", 1, 200, 0.2, 0.3, 0},
        {"short flick turns the page", 1, -60, 0.1, 0, 2},
        {"long flick turns only one page", 1, -280, 0.1, 0, 2},
        {"no page before the first", 0, 200, 0.1, 0, 0},
    };
    scroll->pagingEnabled = true;
    scroll->setContentSize({320 * 4, 400});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->setContentOffset({c.startPage * 320, 0});
        recorder->log.clear();
        double from = c.dx < 0 ? 300 : 20;
        drag({from, 200}, {from + c.dx, 200}, 10, c.seconds / 10, c.hold);
        settle();
        EXPECT_EQ(scroll->contentOffset(), (Point{c.page * 320, 0}));
        EXPECT_EQ(recorder->lastCall(), "didEndDecelerating");
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetMovesOnTheClockAndEndsWithTheAnimationCall) {
    scroll->setContentOffset({0, 300}, true);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    env.fastForwardBy(0.15);
    double midway = scroll->contentOffset().y;
    EXPECT_GT(midway, 50);
    EXPECT_LT(midway, 250);
    env.fastForwardBy(0.2);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 300}));
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"didScroll", "didEndScrollingAnimation"}));
    EXPECT_GT(recorder->offsets.size(), 10u);
    for (size_t i = 1; i < recorder->offsets.size(); ++i)
        EXPECT_GE(recorder->offsets[i].y, recorder->offsets[i - 1].y);

    // A non-animated move stops a running animation without the end call.
    scroll->setContentOffset({0, 0}, true);
    env.fastForwardBy(0.1);
    scroll->setContentOffset({0, 100});
    env.fastForwardBy(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
    EXPECT_EQ(recorder->lastCall(), "didScroll");
}

TEST_F(ScrollViewTest, ScrollRectToVisibleAndScrollToTop) {
    scroll->scrollRectToVisible({0, 700, 50, 50}, false);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 350}));
    scroll->scrollRectToVisible({0, 360, 50, 50}, false);  // already visible
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 350}));
    scroll->scrollRectToVisible({0, 2000, 50, 50}, false);  // clamped to the end
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 600}));

    recorder->allowScrollToTop = false;
    EXPECT_FALSE(scroll->scrollToTop());
    recorder->allowScrollToTop = true;
    scroll->setContentInset({20, 0, 0, 0});
    recorder->log.clear();
    EXPECT_TRUE(scroll->scrollToTop());
    env.fastForwardBy(0.5);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, -20}));
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"didScroll", "didScrollToTop"}));
}

// Pull-to-refresh: negative offsets while pulled, an inset set on release holds the content
// down, and taking the inset back in an animation returns it to the top.
TEST_F(ScrollViewTest, InsetSetOnReleaseIsWhereThePullSettles) {
    double deepest = 0;
    recorder->onEndDragging = [&](ScrollView& s) {
        for (const auto& o : recorder->offsets)
            deepest = std::min(deepest, o.y);
        if (s.contentOffset().y <= -60)
            s.setContentInset({60, 0, 0, 0});
    };
    drag({160, 100}, {160, 300}, 10);
    EXPECT_EQ(deepest, -90);  // 200 points of travel, 20 to begin, half of the rest
    EXPECT_EQ(scroll->minimumContentOffset(), (Point{0, -60}));
    settle();
    EXPECT_EQ(scroll->contentOffset(), (Point{0, -60}));
    EXPECT_EQ(recorder->lastCall(), "didEndDecelerating");

    ui::View::animateWithDuration(0.3, [&] { scroll->setContentInset({}); });
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    env.fastForwardBy(0.5);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));

    // A short pull that does not reach the trigger springs back to the top.
    drag({160, 100}, {160, 150}, 5);
    settle();
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, ShortContentOnlyBouncesWhenAskedTo) {
    scroll->setContentSize({320, 200});
    drag({160, 100}, {160, 200}, 5);
    EXPECT_TRUE(recorder->offsets.empty());
    EXPECT_TRUE(recorder->log.empty());  // it cannot move that way: no drag begins

    scroll->alwaysBounceVertical = true;
    drag({160, 100}, {160, 200}, 5);
    ASSERT_FALSE(recorder->offsets.empty());
    EXPECT_LT(recorder->offsets.front().y, 0);
    settle();
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, DirectionalLockKeepsADragOnItsMainAxis) {
    scroll->setContentSize({1000, 1000});
    for (bool lock : {true, false}) {
        SCOPED_TRACE(lock ? "locked" : "free");
        scroll->directionalLockEnabled = lock;
        scroll->setContentOffset({200, 200});
        drag({200, 300}, {180, 150}, 10);
        settle();
        EXPECT_EQ(scroll->contentOffset().y, 335);  // 150 points, the first step begins the pan
        if (lock)
            EXPECT_EQ(scroll->contentOffset().x, 200);
        else
            EXPECT_GT(scroll->contentOffset().x, 210);
    }
}

TEST_F(ScrollViewTest, DisabledScrollingTakesNoDrag) {
    scroll->scrollEnabled = false;
    drag({160, 300}, {160, 100}, 10);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(recorder->log.empty());
}

// Of nested scroll views the innermost that can move in the drag's direction takes the drag.
TEST_F(ScrollViewTest, NestedDragGoesToTheInnermostViewThatCanMoveThatWay) {
    scroll->pagingEnabled = true;
    scroll->setContentSize({320 * 3, 400});
    auto inner = ScrollView::create({0, 0, 320, 400});
    inner->setContentSize({640, 400});
    scroll->addSubview(inner);

    drag({300, 200}, {100, 200}, 10);  // left: the inner view has room
    settle();
    EXPECT_EQ(inner->contentOffset(), (Point{180, 0}));
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));

    inner->setContentOffset({320, 0});  // at its right edge: the pager takes the drag
    drag({300, 200}, {100, 200}, 10);
    settle();
    EXPECT_EQ(inner->contentOffset(), (Point{320, 0}));
    EXPECT_EQ(scroll->contentOffset(), (Point{320, 0}));

    inner->setContentOffset({0, 0});  // the other way at the left edge: the pager again
    scroll->setContentOffset({320, 0});
    drag({40, 200}, {240, 200}, 10);
    settle();
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(inner->contentOffset(), (Point{0, 0}));
}

// A drag across a pager's axis, in a finger's small steps, is the content's swipe: the pager,
// which cannot move that way, takes no drag that would shut the swipe out.
TEST_F(ScrollViewTest, SwipeAcrossAPagerGoesToItsContent) {
    scroll->pagingEnabled = true;
    scroll->setContentSize({320 * 2, 400});
    auto content = ui::View::create({0, 0, 640, 400});
    scroll->addSubview(content);
    int swipes = 0;
    auto swipe = ui::SwipeGestureRecognizer::create([&](ui::GestureRecognizer&) { ++swipes; });
    swipe->direction = ui::SwipeDirectionUp;
    content->addGestureRecognizer(swipe);

    drag({160, 350}, {160, 150}, 12, 0.02);
    settle();
    EXPECT_EQ(swipes, 1);
    EXPECT_TRUE(recorder->log.empty());

    drag({300, 200}, {60, 200}, 12, 0.02);  // along its axis the pager still turns
    settle();
    EXPECT_EQ(scroll->contentOffset(), (Point{320, 0}));
    EXPECT_EQ(swipes, 1);
}

TEST_F(ScrollViewTest, ControlsKeepATouchHeldBeforeTheDrag) {
    auto button = ui::Control::create({0, 0, 320, 100});
    scroll->addSubview(button);
    unsigned events = 0;
    button->addTarget(nullptr, [&](ui::Control&, unsigned e) { events |= e; }, ui::ControlEventAllTouchEvents);

    // Dragged at once: the drag wins and the control's touch is cancelled.
    drag({160, 50}, {160, 10}, 4, 0.02);
    EXPECT_EQ(scroll->contentOffset().y, 20);
    EXPECT_TRUE(events & ui::ControlEventTouchCancel);

    // Held first: the control keeps the touch and nothing scrolls.
    scroll->setContentOffset({0, 0});
    events = 0;
    auto finger = driver.down({160, 50});
    env.fastForwardBy(0.3);
    driver.move(finger, {160, 30});
    driver.move(finger, {160, 10});
    driver.up(finger);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_FALSE(events & ui::ControlEventTouchCancel);
    EXPECT_TRUE(events & ui::ControlEventTouchUpInside);

    // Plain content views give their touch up whenever.
    auto plain = ui::View::create({0, 100, 320, 100});
    scroll->addSubview(plain);
    finger = driver.down({160, 150});
    env.fastForwardBy(0.3);
    driver.move(finger, {160, 130});
    env.fastForwardBy(0.02);
    driver.move(finger, {160, 110});
    env.fastForwardBy(0.2);
    driver.up(finger);
    settle();
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 20}));
}

TEST_F(ScrollViewTest, IndicatorsShowWhileMovingAndHideAfter) {
    auto vertical = scroll->verticalScrollIndicator();
    auto horizontal = scroll->horizontalScrollIndicator();
    ASSERT_TRUE(vertical);
    ASSERT_TRUE(horizontal);
    EXPECT_TRUE(vertical->isHidden());
    EXPECT_EQ(vertical->superview(), nullptr);

    auto finger = driver.down({160, 300});
    for (double y : {280.0, 260.0, 200.0}) {
        env.fastForwardBy(0.02);
        driver.move(finger, {160, y});
    }
    EXPECT_FALSE(vertical->isHidden());
    EXPECT_EQ(vertical->superview(), scroll);
    EXPECT_TRUE(horizontal->isHidden());  // nothing to scroll sideways
    // Placed along the right edge, in the content's coordinates, with the visible share's length.
    Rect f = vertical->frame();
    EXPECT_GT(f.x(), 310);
    EXPECT_GE(f.y(), scroll->contentOffset().y);
    EXPECT_NEAR(f.height(), (400 - 6) * 0.4, 0.5);
    env.fastForwardBy(0.3);
    driver.up(finger);
    env.fastForwardBy(0.4);
    EXPECT_FALSE(vertical->isHidden());
    env.fastForwardBy(0.2);
    EXPECT_TRUE(vertical->isHidden());
    EXPECT_EQ(vertical->superview(), nullptr);

    scroll->flashScrollIndicators();
    EXPECT_FALSE(vertical->isHidden());
    env.fastForwardBy(1);
    EXPECT_TRUE(vertical->isHidden());

    scroll->showsVerticalScrollIndicator = false;
    scroll->flashScrollIndicators();
    EXPECT_TRUE(vertical->isHidden());
}

TEST_F(ScrollViewTest, DragDismissesTheKeyboardWhenAsked) {
    struct Input : ui::View {
        bool canBecomeFirstResponder() const override { return true; }
    };
    auto input = std::shared_ptr<Input>(new Input());
    input->initWithFrame({0, 0, 100, 30});
    window->addSubview(input);
    for (auto mode : {ui::ScrollViewKeyboardDismissMode::None, ui::ScrollViewKeyboardDismissMode::OnDrag}) {
        ASSERT_TRUE(input->becomeFirstResponder());
        scroll->keyboardDismissMode = mode;
        drag({160, 300}, {160, 200}, 5);
        EXPECT_EQ(input->isFirstResponder(), mode == ui::ScrollViewKeyboardDismissMode::None);
    }
}

class ZoomTest : public ScrollViewTest {
protected:
    void SetUp() override {
        ScrollViewTest::SetUp();
        content = ui::View::create({0, 0, 320, 400});
        scroll->addSubview(content);
        scroll->setContentSize({320, 400});
        scroll->minimumZoomScale = 1;
        scroll->maximumZoomScale = 3;
        recorder->zoomView = content;
    }
    std::shared_ptr<ui::View> content;
};

TEST_F(ZoomTest, ZoomScaleIsClampedAndScalesTheViewAndContent) {
    scroll->setZoomScale(5);
    EXPECT_EQ(scroll->zoomScale(), 3);
    EXPECT_EQ(content->transform(), ui::AffineTransform::scale(3, 3));
    EXPECT_EQ(content->frame(), (Rect{0, 0, 960, 1200}));
    EXPECT_EQ(scroll->contentSize(), (Size{960, 1200}));
    // Zoomed about the middle of the view.
    EXPECT_EQ(scroll->contentOffset(), (Point{320, 400}));
    EXPECT_EQ(recorder->scales, (std::vector<double>{3}));

    scroll->setZoomScale(0.2);
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_EQ(scroll->contentSize(), (Size{320, 400}));
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));

    // zoomToRect shows the rectangle (of the zoomed view) as large as the limits allow.
    scroll->zoomToRect({160, 200, 160, 200}, false);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentOffset(), (Point{320, 400}));

    // Animated: on the clock, ending with didEndZooming.
    recorder->log.clear();
    scroll->setZoomScale(1, true);
    EXPECT_EQ(scroll->zoomScale(), 2);
    env.fastForwardBy(0.15);
    EXPECT_GT(scroll->zoomScale(), 1);
    EXPECT_LT(scroll->zoomScale(), 2);
    env.fastForwardBy(0.3);
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_EQ(recorder->lastCall(), "didEndZooming");
    EXPECT_EQ(recorder->endZoomScale, 1);
}

TEST_F(ZoomTest, PinchPastTheMaximumStretchesOrStopsThenSettlesThere) {
    for (bool bouncesZoom : {true, false}) {
        SCOPED_TRACE(bouncesZoom ? "bounces" : "clamps");
        scroll->setZoomScale(1);
        scroll->bouncesZoom = bouncesZoom;
        recorder->scales.clear();
        recorder->log.clear();
        driver.pinch({160, 200}, 40, 240, 0.3, 6);  // six times apart
        env.fastForwardBy(0.3);
        double largest = 0;
        for (double s : recorder->scales)
            largest = std::max(largest, s);
        if (bouncesZoom) {
            EXPECT_GT(largest, 3.5);
            EXPECT_LT(largest, 6);
        } else {
            EXPECT_EQ(largest, 3);
        }
        EXPECT_FALSE(scroll->isZooming());
        settle();
        EXPECT_FALSE(scroll->isZoomBouncing());
        EXPECT_EQ(scroll->zoomScale(), 3);
        EXPECT_EQ(recorder->firstCall(), "willBeginZooming");
        EXPECT_EQ(recorder->lastCall(), "didEndZooming");
        EXPECT_EQ(recorder->endZoomScale, 3);
        // The pinch's centre stays put: the middle of the view.
        EXPECT_EQ(scroll->contentOffset(), (Point{320, 400}));
        Point min = scroll->minimumContentOffset(), max = scroll->maximumContentOffset();
        EXPECT_EQ(max, (Point{640, 800}));
        EXPECT_EQ(min, (Point{0, 0}));
    }
}

TEST_F(ZoomTest, NoZoomWithoutAViewOrWithEqualLimits) {
    scroll->maximumZoomScale = 1;
    driver.pinch({160, 200}, 40, 240, 0.3, 6);
    settle();
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_TRUE(recorder->log.empty());

    scroll->maximumZoomScale = 3;
    recorder->zoomView = nullptr;
    scroll->setZoomScale(2);
    driver.pinch({160, 200}, 40, 240, 0.3, 6);
    settle();
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_TRUE(recorder->log.empty());
}

}  // namespace
