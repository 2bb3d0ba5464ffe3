// Animations on layers: the copy a layer keeps, the delegate's start and stop on the run-loop
// clock, early removal, and animations kept after they end.
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Animation.h"
#include "ui/Layer.h"

namespace {

using ui::Animation;
using ui::BasicAnimation;

// Writes what the delegate heard as "start@0.500 stop(1)@1.500", times from its creation.
class Recorder final : public ui::AnimationDelegate {
public:
    void animationDidStart(Animation&) override { note("start"); }
    void animationDidStop(Animation& animation, bool finished) override {
        note(finished ? "stop(1)" : "stop(0)");
        if (layer) stillOnLayer = layer->animationForKey(key).get() == &animation;
    }
    std::string log;
    std::shared_ptr<ui::Layer> layer;  // when set, stop notes whether the layer still holds it
    std::string key;
    bool stillOnLayer = false;

private:
    void note(const char* what) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s%s@%.3f", log.empty() ? "" : " ", what,
                      base::Clock::monotonic() - origin_);
        log += buffer;
    }
    double origin_ = base::Clock::monotonic();
};

std::shared_ptr<BasicAnimation> fade(double duration, const std::shared_ptr<Recorder>& recorder) {
    auto animation = BasicAnimation::create("opacity");
    animation->fromValue = 0.0;
    animation->toValue = 1.0;
    animation->duration = duration;
    animation->delegate = recorder;
    return animation;
}

class LayerAnimationTest : public testing::Test {
protected:
    test::TestEnvironment env;
    std::shared_ptr<ui::Layer> layer = ui::Layer::create();
};

TEST_F(LayerAnimationTest, StartAndStopFollowBeginTimeRepeatsAndReversal) {
    struct Case {
        double beginTime, duration, repeatCount;
        bool autoreverses;
        double end;
    } cases[] = {
        {0, 0.5, 0, false, 0.5},  {0.5, 1, 0, false, 1.5}, {0, 0.5, 3, false, 1.5},
        {0, 0.5, 2, true, 2.0},   {0, 0, 0, false, 0.25},  {1, 0.2, 2.5, true, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "begin " << c.beginTime << " duration " << c.duration << " repeat "
                                        << c.repeatCount << " reverse " << c.autoreverses);
        auto recorder = std::make_shared<Recorder>();
        recorder->layer = layer;
        recorder->key = "fade";
        auto animation = fade(c.duration, recorder);
        animation->beginTime = c.beginTime;
        animation->repeatCount = c.repeatCount;
        animation->autoreverses = c.autoreverses;
        layer->addAnimation(animation, "fade");
        EXPECT_EQ(recorder->log, "") << "nothing is said from inside addAnimation";
        env.fastForwardBy(c.end - 0.001);
        char started[32];
        std::snprintf(started, sizeof started, "start@%.3f", c.beginTime);
        EXPECT_EQ(recorder->log, started);
        env.fastForwardBy(0.001);
        char stopped[32];
        std::snprintf(stopped, sizeof stopped, " stop(1)@%.3f", c.end);
        EXPECT_EQ(recorder->log, started + std::string(stopped));
        EXPECT_FALSE(recorder->stillOnLayer) << "removed before the delegate hears of the end";
        EXPECT_FALSE(layer->animationForKey("fade"));
        env.fastForwardUntilNoTasksRemain();
    }
}

TEST_F(LayerAnimationTest, SpeedOffsetAndRepeatDurationTimeTheAnimation) {
    struct Case {
        double speed, timeOffset, repeatDuration;
        double end;       // of the active time, in the layer's seconds
        double at, value;  // the opacity `at` seconds after the begin
    } cases[] = {
        {2, 0, 0, 0.5, 0.25, 0.5},     // twice as fast: 1 s of its own time in 0.5 s
        {1, 0.5, 0, 1.0, 0.25, 0.75},  // starting half-way through its own time
        {1, 0, 2.5, 2.5, 1.25, 0.25},  // repeats fill 2.5 s: at 1.25 s it is a quarter in
        {0.5, 0, 0, 2.0, 1.0, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " offset " << c.timeOffset << " repeat duration "
                                        << c.repeatDuration);
        auto animation = fade(1, nullptr);
        animation->speed = c.speed;
        animation->timeOffset = c.timeOffset;
        animation->repeatDuration = c.repeatDuration;
        EXPECT_DOUBLE_EQ(animation->activeDuration(), c.end);
        auto value = animation->valueForKeyPath("opacity", c.at);
        ASSERT_TRUE(value && value->get<double>());
        EXPECT_NEAR(*value->get<double>(), c.value, 1e-9);
        auto copy = animation->copy();
        EXPECT_EQ(copy->speed, c.speed) << "a layer's copy keeps the timing";
        EXPECT_EQ(copy->repeatDuration, c.repeatDuration);
    }
}

TEST_F(LayerAnimationTest, TheLayerKeepsACopy) {
    auto recorder = std::make_shared<Recorder>();
    auto original = fade(1, recorder);
    original->beginTime = 0.5;
    layer->addAnimation(original, "fade");
    original->duration = 10;  // does not reach the layer's copy
    original->toValue = 5.0;

    auto onLayer = std::dynamic_pointer_cast<BasicAnimation>(layer->animationForKey("fade"));
    ASSERT_TRUE(onLayer);
    EXPECT_NE(onLayer, original);
    EXPECT_EQ(onLayer->duration, 1);
    EXPECT_FALSE(original->timeSinceBegin());
    env.fastForwardBy(0.75);
    auto elapsed = onLayer->timeSinceBegin();
    ASSERT_TRUE(elapsed);
    EXPECT_NEAR(*elapsed, 0.25, 1e-9);
    auto value = onLayer->valueAtTime(*elapsed);
    ASSERT_TRUE(value);
    ASSERT_TRUE(value->get<double>());
    EXPECT_NEAR(*value->get<double>(), 0.25, 1e-9);
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"fade"});
    env.fastForwardBy(0.75);
    EXPECT_EQ(recorder->log, "start@0.500 stop(1)@1.500");
}

TEST_F(LayerAnimationTest, RemovingEarlyReportsUnfinishedOnTheNextTurn) {
    auto recorder = std::make_shared<Recorder>();
    layer->addAnimation(fade(1, recorder), "fade");
    env.fastForwardBy(0.4);
    layer->removeAnimation("fade");
    EXPECT_EQ(recorder->log, "start@0.000");
    EXPECT_FALSE(layer->animationForKey("fade"));
    env.runUntilIdle();
    EXPECT_EQ(recorder->log, "start@0.000 stop(0)@0.400");
    env.fastForwardUntilNoTasksRemain();
    EXPECT_EQ(recorder->log, "start@0.000 stop(0)@0.400") << "no second stop at the planned end";

    // Removed before it began: no start, but a stop.
    auto late = std::make_shared<Recorder>();
    auto delayed = fade(1, late);
    delayed->beginTime = 2;
    layer->addAnimation(delayed, "late");
    env.fastForwardBy(1);
    layer->removeAllAnimations();
    env.fastForwardUntilNoTasksRemain();
    EXPECT_EQ(late->log, "stop(0)@1.000");
}

TEST_F(LayerAnimationTest, ReplacingOrLosingTheLayerStopsUnfinished) {
    auto first = std::make_shared<Recorder>();
    auto second = std::make_shared<Recorder>();
    layer->addAnimation(fade(1, first), "fade");
    env.fastForwardBy(0.5);
    layer->addAnimation(fade(1, second), "fade");
    env.fastForwardUntilNoTasksRemain();
    EXPECT_EQ(first->log, "start@0.000 stop(0)@0.500");
    EXPECT_EQ(second->log, "start@0.500 stop(1)@1.500");

    auto gone = std::make_shared<Recorder>();
    auto doomed = ui::Layer::create();
    doomed->addAnimation(fade(1, gone), "a");
    env.fastForwardBy(0.2);
    doomed.reset();
    EXPECT_EQ(gone->log, "start@0.000");
    env.fastForwardUntilNoTasksRemain();
    EXPECT_EQ(gone->log, "start@0.000 stop(0)@0.200");
}

TEST_F(LayerAnimationTest, KeptAnimationStaysAfterItsEndAndHoldsItsValue) {
    auto recorder = std::make_shared<Recorder>();
    recorder->layer = layer;
    recorder->key = "fade";
    auto animation = fade(1, recorder);
    animation->removedOnCompletion = false;
    animation->fillMode = ui::FillMode::Forwards;
    layer->addAnimation(animation, "fade");
    env.fastForwardBy(3);
    EXPECT_EQ(recorder->log, "start@0.000 stop(1)@1.000");
    EXPECT_TRUE(recorder->stillOnLayer);
    auto kept = layer->animationForKey("fade");
    ASSERT_TRUE(kept);
    auto elapsed = kept->timeSinceBegin();
    ASSERT_TRUE(elapsed);
    EXPECT_EQ(kept->valueForKeyPath("opacity", *elapsed, layer.get()), ui::AnimationValue(1.0));
    layer->removeAnimation("fade");
    env.fastForwardUntilNoTasksRemain();
    EXPECT_EQ(recorder->log, "start@0.000 stop(1)@1.000") << "an ended animation is not stopped again";
}

TEST_F(LayerAnimationTest, GroupEndsAtItsDurationAndOnlyItsDelegateHears) {
    auto groupRecorder = std::make_shared<Recorder>();
    auto memberRecorder = std::make_shared<Recorder>();
    auto group = ui::AnimationGroup::create();
    group->animations = {fade(10, memberRecorder)};
    group->duration = 2;
    group->delegate = groupRecorder;
    layer->addAnimation(group, "group");
    env.fastForwardUntilNoTasksRemain();
    EXPECT_EQ(groupRecorder->log, "start@0.000 stop(1)@2.000");
    EXPECT_EQ(memberRecorder->log, "");
}

TEST_F(LayerAnimationTest, EndlessAnimationRunsUntilRemovedAndGoneDelegatesAreSkipped) {
    auto recorder = std::make_shared<Recorder>();
    auto endless = fade(0.5, recorder);
    endless->repeatCount = std::numeric_limits<double>::infinity();
    layer->addAnimation(endless, "spin");
    env.fastForwardBy(3600);
    EXPECT_EQ(recorder->log, "start@0.000");
    EXPECT_EQ(env.pendingTaskCount(), 0u);
    layer->removeAnimation("spin");
    env.runUntilIdle();
    EXPECT_EQ(recorder->log, "start@0.000 stop(0)@3600.000");

    auto dropped = std::make_shared<Recorder>();
    layer->addAnimation(fade(1, dropped), "fade");
    dropped.reset();  // the delegate is held weakly: nothing is called on it
    env.fastForwardUntilNoTasksRemain();
    EXPECT_FALSE(layer->animationForKey("fade"));
}

}  // namespace
