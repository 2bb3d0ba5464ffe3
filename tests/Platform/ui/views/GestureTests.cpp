// Touches and gesture recognizers, driven through the window with TouchDriver on the virtual
// clock.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

using ui::GestureRecognizer;
using ui::GestureState;
using ui::Point;
using ui::Rect;
using ui::View;

using Log = std::vector<std::string>;

// Logs the touches it gets as "<name>.<phase>"; passes them on to the next responder only
// when asked to.
struct TouchView : View {
    std::string name;
    Log* log = nullptr;
    bool forward = false;
    std::vector<int> tapCounts;
    size_t mostTouchesAtOnce = 0;
    void note(const char* phase, const ui::TouchSet& touches) {
        if (log)
            log->push_back(name + "." + phase);
        mostTouchesAtOnce = std::max(mostTouchesAtOnce, touches.size());
    }
    void touchesBegan(const ui::TouchSet& t, ui::Event& e) override {
        note("began", t);
        for (const auto& touch : t)
            tapCounts.push_back(touch->tapCount());
        if (forward)
            View::touchesBegan(t, e);
    }
    void touchesMoved(const ui::TouchSet& t, ui::Event& e) override {
        note("moved", t);
        if (forward)
            View::touchesMoved(t, e);
    }
    void touchesEnded(const ui::TouchSet& t, ui::Event& e) override {
        note("ended", t);
        if (forward)
            View::touchesEnded(t, e);
    }
    void touchesCancelled(const ui::TouchSet& t, ui::Event& e) override {
        note("cancelled", t);
        if (forward)
            View::touchesCancelled(t, e);
    }
};

std::string stateName(GestureState s) {
    switch (s) {
    case GestureState::Possible: return "possible";
    case GestureState::Began: return "began";
    case GestureState::Changed: return "changed";
    case GestureState::Ended: return "ended";
    case GestureState::Cancelled: return "cancelled";
    case GestureState::Failed: return "failed";
    }
    return "?";
}

class GestureTest : public testing::Test {
protected:
    void SetUp() override { window->makeKeyAndVisible(); }

    std::shared_ptr<TouchView> addView(const Rect& frame, const std::string& name, View* parent = nullptr) {
        auto view = std::shared_ptr<TouchView>(new TouchView());
        view->initWithFrame(frame);
        view->name = name;
        view->log = &log;
        (parent ? parent : window.get())->addSubview(view);
        return view;
    }
    // An action that logs "<name>" (discrete) or "<name>.<state>".
    GestureRecognizer::Action logs(const std::string& name, bool withState = false) {
        return [this, name, withState](GestureRecognizer& r) {
            log.push_back(withState ? name + "." + stateName(r.state()) : name);
        };
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    ui::TouchDriver driver;  // each finger goes to the window under it
    Log log;
};

TEST_F(GestureTest, TapGoesToTheFrontmostViewThatTakesTouches) {
    auto back = addView({0, 0, 200, 200}, "back");
    auto front = addView({100, 100, 200, 200}, "front");
    auto hidden = addView({120, 120, 60, 60}, "hidden");
    auto disabled = addView({130, 130, 60, 60}, "disabled");
    auto clear = addView({140, 140, 60, 60}, "clear");
    hidden->setHidden(true);
    disabled->userInteractionEnabled = false;
    clear->setAlpha(0);
    for (auto& v : {back, front, hidden, disabled, clear})
        v->log = nullptr;  // only the recognizers' actions are logged here
    std::shared_ptr<ui::TapGestureRecognizer> taps[5];
    const char* names[] = {"back", "front", "hidden", "disabled", "clear"};
    std::shared_ptr<TouchView> views[] = {back, front, hidden, disabled, clear};
    for (int i = 0; i < 5; ++i) {
        taps[i] = ui::TapGestureRecognizer::create(logs(names[i]));
        views[i]->addGestureRecognizer(taps[i]);
    }
    auto windowTap = ui::TapGestureRecognizer::create(logs("window"));
    window->addGestureRecognizer(windowTap);

    struct Step {
        std::function<void()> change;
        Point at;
        Log expected;
    };
    const Step steps[] = {
        {[] {}, {150, 150}, {"front"}},  // the window's recognizer loses to the view's
        {[] {}, {50, 50}, {"back"}},
        {[&] { taps[1]->setEnabled(false); }, {150, 150}, {"window"}},
        {[&] { front->setHidden(true); }, {150, 150}, {"back"}},
        {[&] { back->userInteractionEnabled = false; }, {150, 150}, {"window"}},
        {[&] { window->removeGestureRecognizer(windowTap.get()); }, {150, 150}, {}},
    };
    for (const auto& step : steps) {
        step.change();
        log.clear();
        driver.tap(step.at);
        env.fastForwardBy(1);
        EXPECT_EQ(log, step.expected) << "tap at " << ui::describe(step.at);
    }
}

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
    auto view = addView({0, 0, 320, 400}, "view");
    view->log = nullptr;
    auto single = ui::TapGestureRecognizer::create(logs("single"));
    auto twice = ui::TapGestureRecognizer::create(logs("double"));
    twice->numberOfTapsRequired = 2;
    single->requireGestureRecognizerToFail(twice);
    view->addGestureRecognizer(single);
    view->addGestureRecognizer(twice);

    driver.tap({100, 100});
    EXPECT_EQ(log, Log{});
    env.fastForwardBy(0.34);
    EXPECT_EQ(log, Log{}) << "the double tap may still come";
    env.fastForwardBy(0.02);
    EXPECT_EQ(log, Log{"single"});

    log.clear();
    driver.tap({100, 100});
    env.fastForwardBy(0.2);
    driver.tap({102, 101});
    EXPECT_EQ(log, Log{"double"});
    env.fastForwardBy(1);
    EXPECT_EQ(log, Log{"double"}) << "the single tap failed with it";
    EXPECT_EQ(single->state(), GestureState::Possible) << "reset for the next gesture";
    EXPECT_EQ(view->tapCounts, (std::vector<int>{1, 1, 2}));
}

TEST_F(GestureTest, LongPressBeginsOnlyAfterItsDurationOfVirtualTime) {
    auto view = addView({0, 0, 320, 400}, "view");
    auto press = ui::LongPressGestureRecognizer::create(logs("press", true));
    view->addGestureRecognizer(press);

    driver.longPress({100, 100}, 1.0);
    env.fastForwardBy(0.499);
    EXPECT_EQ(log, Log{"view.began"});
    env.fastForwardBy(0.002);
    EXPECT_EQ(log, (Log{"view.began", "view.cancelled", "press.began"}));
    env.fastForwardBy(0.5);
    EXPECT_EQ(log, (Log{"view.began", "view.cancelled", "press.began", "press.ended"}))
        << "the view hears nothing more of a touch a recognizer took";

    // Presses that are too short or move too far fail; the view then sees the whole touch.
    struct Case {
        std::vector<Point> path;
        double duration;
        const char* what;
    };
    const Case failing[] = {
        {{{100, 100}, {100, 100}}, 0.3, "too short"},
        {{{100, 100}, {112, 100}, {112, 100}}, 0.8, "moved 12 points"},
    };
    for (const auto& c : failing) {
        log.clear();
        driver.pan(c.path, c.duration);
        env.fastForwardBy(1);
        ASSERT_FALSE(log.empty()) << c.what;
        EXPECT_EQ(log.front(), "view.began") << c.what;
        EXPECT_EQ(log.back(), "view.ended") << c.what;
        EXPECT_EQ(std::count(log.begin(), log.end(), "press.began"), 0) << c.what;
    }

    // Moving within the allowance still counts, and moves after it began change it.
    log.clear();
    driver.pan({{100, 100}, {105, 100}, {105, 100}, {150, 100}}, 0.9);  // moves at 0.3 s and 0.9 s
    env.fastForwardBy(1);
    EXPECT_EQ(log, (Log{"view.began", "view.moved", "view.cancelled", "press.began", "press.changed", "press.ended"}));
}

TEST_F(GestureTest, PanReportsTranslationAndVelocityInAView) {
    auto view = addView({0, 0, 160, 284}, "view");
    view->log = nullptr;
    view->setTransform(ui::AffineTransform::scale(2, 2));  // on screen: 320 × 568 from (-80, -142)
    auto pan = ui::PanGestureRecognizer::create();
    std::vector<std::string> seen;
    Point endTranslation, endVelocity;
    bool resetAtBegin = false;
    pan->addTarget([&](GestureRecognizer& r) {
        auto& p = static_cast<ui::PanGestureRecognizer&>(r);
        Point t = p.translationInView(nullptr);
        seen.push_back(stateName(r.state()) + " " + ui::describe(t));
        if (r.state() == GestureState::Began && resetAtBegin)
            p.setTranslation({0, 0}, view.get());
        if (r.state() == GestureState::Ended) {
            endTranslation = p.translationInView(view.get());
            endVelocity = p.velocityInView(view.get());
        }
    });
    view->addGestureRecognizer(pan);

    // The first move (10 points) stays within the hysteresis.
    std::vector<Point> path{{100, 300}, {110, 300}, {130, 320}, {170, 340}};
    driver.pan(path, 0.3);
    env.fastForwardBy(0.5);
    EXPECT_EQ(seen, (std::vector<std::string>{"began {30, 20}", "changed {70, 40}", "ended {70, 40}"}));
    EXPECT_NEAR(endTranslation.x, 35, 1e-9);  // the view is drawn twice as large
    EXPECT_NEAR(endTranslation.y, 20, 1e-9);
    EXPECT_NEAR(endVelocity.x, 40 / 0.1 / 2, 1e-6);
    EXPECT_NEAR(endVelocity.y, 20 / 0.1 / 2, 1e-6);

    // Setting the translation makes later ones count from there.
    seen.clear();
    resetAtBegin = true;
    driver.pan(path, 0.3);
    env.fastForwardBy(0.5);
    EXPECT_NEAR(endTranslation.x, 20, 1e-9);
    EXPECT_NEAR(endTranslation.y, 10, 1e-9);

    // A touch that never leaves the hysteresis fails, and the action never runs.
    seen.clear();
    driver.pan({{100, 300}, {105, 305}}, 0.2);
    env.fastForwardBy(0.5);
    EXPECT_TRUE(seen.empty());
}

TEST_F(GestureTest, SwipeRecognizesOnlyItsDirectionsWhenFast) {
    using ui::SwipeDirectionDown;
    using ui::SwipeDirectionLeft;
    using ui::SwipeDirectionRight;
    using ui::SwipeDirectionUp;
    struct Case {
        unsigned direction;
        Point to;
        double duration;
        bool recognized;
    };
    const Point from{160, 300};
    const Case cases[] = {
        {SwipeDirectionRight, {260, 300}, 0.15, true},
        {SwipeDirectionRight, {60, 300}, 0.15, false},
        {SwipeDirectionLeft, {60, 310}, 0.15, true},
        {SwipeDirectionUp | SwipeDirectionDown, {160, 200}, 0.15, true},
        {SwipeDirectionDown, {160, 200}, 0.15, false},
        {SwipeDirectionDown, {170, 400}, 0.15, true},
        {SwipeDirectionRight, {260, 400}, 0.15, false},  // as much across as along
        {SwipeDirectionRight, {260, 300}, 2.0, false},   // 40 points only after 0.8 s
        {SwipeDirectionRight, {190, 300}, 0.15, false},  // too short
    };
    for (const auto& c : cases) {
        auto view = addView({0, 0, 320, 568}, "view");
        view->log = nullptr;
        auto swipe = ui::SwipeGestureRecognizer::create(logs("swipe"));
        swipe->direction = c.direction;
        view->addGestureRecognizer(swipe);
        log.clear();
        driver.swipe(from, c.to, c.duration);
        env.fastForwardBy(c.duration + 0.1);
        EXPECT_EQ(log.size(), c.recognized ? 1u : 0u)
            << "direction " << c.direction << " to " << ui::describe(c.to) << " in " << c.duration << " s";
        view->removeFromSuperview();
    }
}

TEST_F(GestureTest, PinchScaleFollowsTheFingersDistance) {
    auto view = addView({0, 0, 320, 568}, "view");
    view->log = nullptr;
    auto pinch = ui::PinchGestureRecognizer::create();
    std::vector<std::string> states;
    double endScale = 0, lastVelocity = 0;
    pinch->addTarget([&](GestureRecognizer& r) {
        auto& p = static_cast<ui::PinchGestureRecognizer&>(r);
        states.push_back(stateName(r.state()));
        endScale = p.scale();
        if (r.state() == GestureState::Changed)
            lastVelocity = p.velocity();
    });
    view->addGestureRecognizer(pinch);

    driver.pinch({160, 300}, 100, 200, 0.3, 6);
    env.fastForwardBy(0.4);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), "began");
    EXPECT_EQ(states.back(), "ended");
    EXPECT_EQ(std::count(states.begin(), states.end(), "changed"), 5);
    EXPECT_NEAR(endScale, 2.0, 1e-9);
    EXPECT_NEAR(lastVelocity, (2.0 - 11.0 / 6) / 0.05, 1e-6);  // from 183⅓ to 200 points in 0.05 s

    states.clear();
    driver.pinch({160, 300}, 200, 50, 0.3, 3);
    env.fastForwardBy(0.4);
    EXPECT_NEAR(endScale, 0.25, 1e-9);
    EXPECT_LT(lastVelocity, 0);
}

TEST_F(GestureTest, TheViewLosesItsTouchesOnlyToARecognizerThatCancelsThem) {
    struct Case {
        bool longPress;  // else a tap
        bool cancelsTouchesInView;
        Log expected;
    };
    const Case cases[] = {
        {false, true, {"view.began", "view.cancelled", "gesture"}},
        {false, false, {"view.began", "gesture", "view.ended"}},
        {true, true, {"view.began", "view.cancelled", "gesture", "gesture"}},
        {true, false, {"view.began", "gesture", "gesture", "view.ended"}},
    };
    for (const auto& c : cases) {
        auto view = addView({0, 0, 320, 400}, "view");
        std::shared_ptr<GestureRecognizer> recognizer;
        if (c.longPress)
            recognizer = ui::LongPressGestureRecognizer::create(logs("gesture"));
        else
            recognizer = ui::TapGestureRecognizer::create(logs("gesture"));
        recognizer->cancelsTouchesInView = c.cancelsTouchesInView;
        view->addGestureRecognizer(recognizer);
        log.clear();
        if (c.longPress)
            driver.longPress({50, 50}, 0.7);
        else
            driver.tap({50, 50});
        env.fastForwardBy(1);
        EXPECT_EQ(log, c.expected) << (c.longPress ? "long press" : "tap") << ", cancels " << c.cancelsTouchesInView;
        view->removeFromSuperview();
    }
}

// Answers each delegate question as configured.
struct Delegate : ui::GestureRecognizerDelegate {
    std::optional<bool> begin, simultaneous, receive;
    std::optional<bool> gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
    std::optional<bool> gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&,
                                                                                         GestureRecognizer&) override {
        return simultaneous;
    }
    std::optional<bool> gestureRecognizerShouldReceiveTouch(GestureRecognizer&, ui::Touch&) override {
        return receive;
    }
};

TEST_F(GestureTest, DelegateDecidesBeginningReceivingAndRunningTogether) {
    auto parent = addView({0, 0, 320, 400}, "parent");
    auto child = addView({0, 0, 200, 200}, "child", parent.get());
    parent->log = child->log = nullptr;
    auto tap = ui::TapGestureRecognizer::create(logs("tap"));
    auto delegate = std::make_shared<Delegate>();
    tap->delegate = delegate;
    child->addGestureRecognizer(tap);

    delegate->begin = false;
    driver.tap({50, 50});
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(tap->state(), GestureState::Possible) << "failed, then reset";
    delegate->begin.reset();
    delegate->receive = false;
    driver.tap({50, 50});
    EXPECT_EQ(log, Log{});
    delegate->receive.reset();
    driver.tap({50, 50});
    EXPECT_EQ(log, Log{"tap"});
    child->removeGestureRecognizer(tap.get());

    // Two pans on nested views: only one runs, unless a delegate lets them run together.
    auto inner = ui::PanGestureRecognizer::create(logs("inner", true));
    auto outer = ui::PanGestureRecognizer::create(logs("outer", true));
    child->addGestureRecognizer(inner);
    parent->addGestureRecognizer(outer);
    log.clear();
    driver.pan({{50, 50}, {100, 50}}, 0);
    EXPECT_EQ(log, (Log{"inner.began", "inner.ended"}));
    outer->delegate = delegate;
    delegate->simultaneous = true;
    log.clear();
    driver.pan({{50, 50}, {100, 50}}, 0);
    EXPECT_EQ(log, (Log{"inner.began", "outer.began", "inner.ended", "outer.ended"}));
}

TEST_F(GestureTest, ATouchBelongsToTheViewItBeganOn) {
    auto first = addView({0, 0, 100, 100}, "first");
    auto second = addView({100, 100, 100, 100}, "second");
    auto finger = driver.down({50, 50});
    driver.move(finger, {150, 150});
    driver.up(finger);
    EXPECT_EQ(log, (Log{"first.began", "first.moved", "first.ended"}));

    // Removed from the window it still hears of its touch; once gone, nobody does.
    log.clear();
    finger = driver.down({50, 50});
    first->removeFromSuperview();
    driver.up(finger);
    finger = driver.down({150, 150});
    second->removeFromSuperview();
    second.reset();
    driver.move(finger, {160, 160});
    driver.up(finger);
    EXPECT_EQ(log, (Log{"first.began", "first.ended", "second.began"}));
}

TEST_F(GestureTest, UnhandledTouchesClimbTheResponderChain) {
    auto parent = addView({0, 0, 300, 300}, "parent");
    auto plain = View::create({10, 10, 100, 100});
    parent->addSubview(plain);
    driver.tap({20, 20});
    EXPECT_EQ(log, (Log{"parent.began", "parent.ended"}));

    // A controller set as the view's delegate comes first.
    struct Controller : ui::Responder {
        Log* log;
        void touchesBegan(const ui::TouchSet&, ui::Event&) override { log->push_back("controller.began"); }
    };
    auto controller = std::make_shared<Controller>();
    controller->log = &log;
    plain->viewDelegate = controller;
    EXPECT_EQ(plain->nextResponder(), controller);
    log.clear();
    driver.tap({20, 20});
    EXPECT_EQ(log, (Log{"controller.began"}));
    EXPECT_EQ(parent->nextResponder(), window);
    EXPECT_EQ(window->nextResponder(), nullptr);
}

TEST_F(GestureTest, MultipleAndExclusiveTouchLimitWhatViewsHear) {
    auto single = addView({0, 0, 320, 200}, "single");
    auto fingers = driver.down(std::vector<Point>{{50, 50}, {150, 50}});
    driver.up(fingers);
    EXPECT_EQ(single->mostTouchesAtOnce, 1u);
    single->multipleTouchEnabled = true;
    driver.up(driver.down(std::vector<Point>{{50, 50}, {150, 50}}));
    EXPECT_EQ(single->mostTouchesAtOnce, 2u);

    auto exclusive = addView({0, 300, 100, 100}, "exclusive");
    auto other = addView({200, 300, 100, 100}, "other");
    exclusive->exclusiveTouch = true;
    log.clear();
    auto held = driver.down({50, 350});
    driver.tap({250, 350});
    driver.up(held);
    driver.tap({250, 350});
    EXPECT_EQ(log, (Log{"exclusive.began", "exclusive.ended", "other.began", "other.ended"}));
}

TEST_F(GestureTest, TouchLocationsConvertIntoViews) {
    auto view = addView({100, 100, 50, 50}, "view");
    view->setTransform(ui::AffineTransform::scale(2, 2));  // on screen from (75, 75) to (175, 175)
    Point inView, previous;
    struct Probe : TouchView {
        Point* at;
        Point* before;
        void touchesMoved(const ui::TouchSet& t, ui::Event&) override {
            ASSERT_FALSE(t.empty());
            *at = t.front()->locationInView(this);
            *before = t.front()->previousLocationInView(this);
        }
    };
    auto probe = std::shared_ptr<Probe>(new Probe());
    probe->initWithFrame({0, 0, 50, 50});
    probe->at = &inView;
    probe->before = &previous;
    view->addSubview(probe);
    auto finger = driver.down({85, 85});
    driver.move(finger, {95, 105});
    driver.up(finger);
    EXPECT_NEAR(inView.x, 10, 1e-9);
    EXPECT_NEAR(inView.y, 15, 1e-9);
    EXPECT_NEAR(previous.x, 5, 1e-9);
    EXPECT_NEAR(previous.y, 5, 1e-9);
}

}  // namespace
