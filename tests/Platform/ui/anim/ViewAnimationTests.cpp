// Block animations and transitions of views: when blocks and completions run on the run-loop
// clock, what is recorded on the layers, interruption, removal and transitions.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Animation.h"
#include "ui/View.h"

namespace {

using ui::AnimationOptions;
using ui::Point;
using ui::Rect;
using ui::View;

class ViewAnimationTest : public testing::Test {
protected:
    // "name(finished)@time" for each completion, times from the test's start.
    ui::AnimationCompletion note(std::string name) {
        return [this, name](bool finished) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%s(%d)@%.3f", name.c_str(), finished ? 1 : 0,
                          base::Clock::monotonic() - origin);
            log.push_back(buffer);
        };
    }
    std::shared_ptr<ui::BasicAnimation> recorded(const View& v, const std::string& key) {
        return std::dynamic_pointer_cast<ui::BasicAnimation>(v.layer()->animationForKey(key));
    }

    test::TestEnvironment env;
    double origin = base::Clock::monotonic();
    std::vector<std::string> log;
    std::shared_ptr<View> view = View::create({0, 0, 100, 100});
};

TEST_F(ViewAnimationTest, CompletionRunsAfterDelayAndDurationNeverInsideTheCall) {
    struct Case {
        double duration, delay;
        const char* expected;
    } cases[] = {{0.3, 0, "a(1)@0.300"}, {0.3, 0.2, "a(1)@0.500"}, {0, 0, "a(1)@0.000"}, {0, 0.4, "a(1)@0.400"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << " delay " << c.delay);
        env.fastForwardUntilNoTasksRemain();
        log.clear();
        origin = base::Clock::monotonic();
        view->setAlpha(1);
        View::animateWithDuration(c.duration, c.delay, AnimationOptions::None, [&] { view->setAlpha(0); },
                                  note("a"));
        EXPECT_EQ(view->alpha(), 0) << "the block runs at once";
        EXPECT_TRUE(log.empty()) << "the completion never runs inside the call";
        double total = c.duration + c.delay;
        if (total > 0) {
            env.fastForwardBy(total - 0.001);
            EXPECT_TRUE(log.empty());
            env.fastForwardBy(0.001);
        } else {
            env.runUntilIdle();
        }
        EXPECT_EQ(log, std::vector<std::string>{c.expected});
    }
}

TEST_F(ViewAnimationTest, ChainedAndNestedAnimationsCompleteInOrder) {
    View::animateWithDuration(0.3, [&] { view->setAlpha(0.5); }, [&](bool finished) {
        note("first")(finished);
        View::animateWithDuration(0.2, [&] { view->setAlpha(1); }, note("second"));
    });
    View::animateWithDuration(0.1, [&] {
        view->setCenter({10, 10});
        // A block inside a block animates its own changes with its own duration.
        View::animateWithDuration(0.05, [&] { view->setBackgroundColor(ui::Color::whiteColor()); }, note("inner"));
    }, note("outer"));
    auto position = recorded(*view, "position");
    auto color = recorded(*view, "backgroundColor");
    auto opacity = recorded(*view, "opacity");
    ASSERT_TRUE(position);
    ASSERT_TRUE(color);
    ASSERT_TRUE(opacity);
    EXPECT_EQ(position->duration, 0.1);
    EXPECT_EQ(color->duration, 0.05);
    EXPECT_EQ(opacity->duration, 0.3);
    env.fastForwardUntilNoTasksRemain();
    EXPECT_EQ(log, (std::vector<std::string>{"inner(1)@0.050", "outer(1)@0.100", "first(1)@0.300", "second(1)@0.500"}));
}

TEST_F(ViewAnimationTest, ChangedPropertiesAreRecordedOnTheLayer) {
    View::animateWithDuration(0.3, 0.1, AnimationOptions::CurveEaseIn, [&] {
        view->setFrame({50, 0, 100, 50});
        view->setAlpha(0.5);
        view->setTransform(ui::AffineTransform::identity());  // unchanged: not recorded
    });
    EXPECT_EQ(view->layer()->animationKeys(), (std::vector<std::string>{"position", "bounds", "opacity"}));
    auto position = recorded(*view, "position");
    ASSERT_TRUE(position);
    EXPECT_EQ(position->fromValue, ui::AnimationValue(Point{50, 50}));
    EXPECT_EQ(position->toValue, ui::AnimationValue(Point{100, 25}));
    EXPECT_EQ(position->duration, 0.3);
    EXPECT_EQ(position->beginTime, 0.1);
    EXPECT_EQ(position->timingFunction, ui::MediaTimingFunction::easeIn());
    auto bounds = recorded(*view, "bounds");
    auto opacity = recorded(*view, "opacity");
    ASSERT_TRUE(bounds);
    ASSERT_TRUE(opacity);
    EXPECT_EQ(bounds->toValue, ui::AnimationValue(Rect{0, 0, 100, 50}));
    EXPECT_EQ(opacity->fromValue, ui::AnimationValue(1.0));
    // Mid-flight the recorded animation tells where the view would be shown.
    env.fastForwardBy(0.25);
    opacity = recorded(*view, "opacity");
    ASSERT_TRUE(opacity);
    auto elapsed = opacity->timeSinceBegin();
    ASSERT_TRUE(elapsed);
    auto shown = opacity->valueAtTime(*elapsed);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->get<double>());
    EXPECT_NEAR(*shown->get<double>(), 1 - 0.5 * ui::MediaTimingFunction::easeIn().evaluate(0.5), 1e-9);
    env.fastForwardBy(0.15);
    EXPECT_TRUE(view->layer()->animationKeys().empty());

    // The default curve is ease-in-ease-out; with animations disabled nothing is recorded.
    View::animateWithDuration(0.3, [&] { view->setCenter({0, 0}); });
    position = recorded(*view, "position");
    ASSERT_TRUE(position);
    EXPECT_EQ(position->timingFunction, ui::MediaTimingFunction::easeInEaseOut());
    View::setAnimationsEnabled(false);
    View::animateWithDuration(0.3, [&] { view->setAlpha(1); }, note("off"));
    View::setAnimationsEnabled(true);
    EXPECT_FALSE(recorded(*view, "opacity"));
    View::animateWithDuration(0.3, [&] {
        View::performWithoutAnimation([&] {
            EXPECT_FALSE(View::areAnimationsEnabled());
            view->setBackgroundColor(ui::Color::black());
        });
    });
    EXPECT_TRUE(View::areAnimationsEnabled());
    EXPECT_FALSE(recorded(*view, "backgroundColor"));
    env.runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"off(1)@0.400"}) << "disabled: completes on the next turn";
}

TEST_F(ViewAnimationTest, InterruptedAnimationStillFinishesAtItsTime) {
    View::animateWithDuration(1, [&] { view->setAlpha(0); }, note("out"));
    env.fastForwardBy(0.5);
    View::animateWithDuration(1, [&] { view->setAlpha(1); }, note("in"));
    auto replacing = recorded(*view, "opacity");
    ASSERT_TRUE(replacing);
    EXPECT_EQ(replacing->fromValue, ui::AnimationValue(0.0));
    env.fastForwardUntilNoTasksRemain();
    EXPECT_EQ(log, (std::vector<std::string>{"out(1)@1.000", "in(1)@1.500"}));
}

TEST_F(ViewAnimationTest, RemovingTheRecordedAnimationsEndsTheBlockUnfinished) {
    View::animateWithDuration(1, [&] { view->setFrame({0, 0, 10, 10}); }, note("moved"));
    env.fastForwardBy(0.2);
    view->layer()->removeAnimation("position");
    env.runUntilIdle();
    EXPECT_TRUE(log.empty()) << "the bounds animation still runs";
    view->layer()->removeAllAnimations();
    env.runUntilIdle();
    env.fastForwardUntilNoTasksRemain();
    EXPECT_EQ(log, std::vector<std::string>{"moved(0)@0.200"});

    // Partly removed: it waits for its time and reports false.
    log.clear();
    origin = base::Clock::monotonic();
    View::animateWithDuration(1, [&] { view->setFrame({0, 0, 20, 20}); }, note("partly"));
    view->layer()->removeAnimation("bounds");
    env.fastForwardUntilNoTasksRemain();
    EXPECT_EQ(log, std::vector<std::string>{"partly(0)@1.000"});
}

TEST_F(ViewAnimationTest, RepeatAndAutoreverseAreRecorded) {
    View::animateWithDuration(0.5, 0, AnimationOptions::Autoreverse, [&] { view->setAlpha(0.2); }, note("there-and-back"));
    auto thereAndBack = recorded(*view, "opacity");
    ASSERT_TRUE(thereAndBack);
    EXPECT_TRUE(thereAndBack->autoreverses);
    View::animateWithDuration(0.4, 0, AnimationOptions::Repeat | AnimationOptions::Autoreverse | AnimationOptions::CurveLinear,
                              [&] { view->setCenter({5, 5}); }, note("pulse"));
    auto pulse = recorded(*view, "position");
    ASSERT_TRUE(pulse);
    EXPECT_TRUE(std::isinf(pulse->repeatCount));
    EXPECT_EQ(pulse->timingFunction, ui::MediaTimingFunction::linear());
    auto running = ui::ViewAnimation::running();
    ASSERT_EQ(running.size(), 2u);
    EXPECT_TRUE(running[1].options & AnimationOptions::Repeat);
    EXPECT_EQ(ui::curveOf(running[1].options), AnimationOptions::CurveLinear);

    env.fastForwardBy(100);
    EXPECT_EQ(log, std::vector<std::string>{"there-and-back(1)@1.000"});
    view->layer()->removeAnimation("position");
    env.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"there-and-back(1)@1.000", "pulse(0)@100.000"}));
    EXPECT_TRUE(ui::ViewAnimation::running().empty());
}

TEST_F(ViewAnimationTest, SpringAnimationKeepsItsParameters) {
    View::animateWithDuration(0.6, 0.1, 0.7, 2, AnimationOptions::AllowUserInteraction,
                              [&] { view->setCenter({0, 0}); }, note("spring"));
    auto running = ui::ViewAnimation::running();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].springDamping, 0.7);
    EXPECT_EQ(running[0].springVelocity, 2);
    EXPECT_TRUE(running[0].options & AnimationOptions::AllowUserInteraction);
    env.fastForwardUntilNoTasksRemain();
    EXPECT_EQ(log, std::vector<std::string>{"spring(1)@0.700"});
}

TEST_F(ViewAnimationTest, TransitionWithViewPutsTheOptionsTransitionOnItsLayer) {
    struct Case {
        AnimationOptions option;
        const char* type;
        const char* subtype;
    } cases[] = {
        {AnimationOptions::TransitionFlipFromLeft, "flip", "fromLeft"},
        {AnimationOptions::TransitionFlipFromRight, "flip", "fromRight"},
        {AnimationOptions::TransitionCurlUp, "curlUp", ""},
        {AnimationOptions::TransitionCurlDown, "curlDown", ""},
        {AnimationOptions::TransitionCrossDissolve, "fade", ""},
    };
    auto child = View::create({0, 0, 10, 10});
    view->addSubview(child);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type + std::string(" ") + c.subtype);
        log.clear();
        origin = base::Clock::monotonic();
        View::transitionWithView(view, 0.4, c.option, [&] { child->setAlpha(child->alpha() == 1 ? 0 : 1); },
                                 note("t"));
        auto transition = std::dynamic_pointer_cast<ui::Transition>(view->layer()->animationForKey("transition"));
        ASSERT_TRUE(transition);
        EXPECT_EQ(transition->type, c.type);
        EXPECT_EQ(transition->subtype, c.subtype);
        EXPECT_EQ(transition->duration, 0.4);
        EXPECT_TRUE(child->layer()->animationKeys().empty()) << "the block's changes are not animated one by one";
        env.fastForwardBy(0.4);
        EXPECT_EQ(log, std::vector<std::string>{"t(1)@0.400"});
        EXPECT_FALSE(view->layer()->animationForKey("transition"));
    }
    View::transitionWithView(view, 0.4, AnimationOptions::None, nullptr, nullptr);
    EXPECT_FALSE(view->layer()->animationForKey("transition"));
}

TEST_F(ViewAnimationTest, TransitionFromViewReplacesOrShowsAndHides) {
    auto before = View::create(), from = View::create(), after = View::create(), to = View::create();
    view->addSubview(before);
    view->addSubview(from);
    view->addSubview(after);
    View::transitionFromView(from, to, 0.5, AnimationOptions::TransitionCrossDissolve, note("swap"));
    EXPECT_EQ(view->subviews(), (std::vector<std::shared_ptr<View>>{before, to, after}));
    EXPECT_FALSE(from->superview());
    auto transition = std::dynamic_pointer_cast<ui::Transition>(view->layer()->animationForKey("transition"));
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->type, "fade");
    env.fastForwardUntilNoTasksRemain();
    EXPECT_EQ(log, std::vector<std::string>{"swap(1)@0.500"});
    EXPECT_FALSE(view->layer()->animationForKey("transition"));

    to->setHidden(true);
    View::transitionFromView(before, to, 0.3,
                             AnimationOptions::TransitionFlipFromRight | AnimationOptions::ShowHideTransitionViews,
                             note("flip"));
    EXPECT_TRUE(before->isHidden());
    EXPECT_FALSE(to->isHidden());
    EXPECT_EQ(view->subviews(), (std::vector<std::shared_ptr<View>>{before, to, after}));
    transition = std::dynamic_pointer_cast<ui::Transition>(view->layer()->animationForKey("transition"));
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->subtype, "fromRight");
    env.fastForwardUntilNoTasksRemain();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "flip(1)@0.800");
}

}  // namespace
