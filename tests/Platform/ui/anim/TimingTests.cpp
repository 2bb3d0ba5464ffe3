// Animation timing and values: timing curves, repeats and reversal, fill modes, basic and
// keyframe interpolation, paths and groups.
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include <gtest/gtest.h>

#include "ui/Animation.h"
#include "ui/Layer.h"

namespace {

using ui::AnimationValue;
using ui::BasicAnimation;
using ui::FillMode;
using ui::KeyframeAnimation;
using ui::MediaTimingFunction;
using ui::Point;
using ui::Transform3D;

double number(const std::optional<AnimationValue>& value) {
    if (!value || !value->is<double>()) {
        ADD_FAILURE() << "not a number: " << (value ? value->describe() : "nothing");
        return NAN;
    }
    return *value->get<double>();
}

Point point(const std::optional<AnimationValue>& value) {
    if (!value || !value->is<Point>()) {
        ADD_FAILURE() << "not a point: " << (value ? value->describe() : "nothing");
        return {NAN, NAN};
    }
    return *value->get<Point>();
}

TEST(MediaTimingFunctionTest, CurvesMatchReferenceValues) {
    // References: the curve's parameter s for x(s) = t found by halving [0, 1] 200 times, with
    // x(s) = 3(1−s)²s·x1 + 3(1−s)s²·x2 + s³ and y likewise, computed outside this code. For the
    // ease-in curve (0.42, 0, 1, 1) at t = 0.5 that gives s = 0.6 and change, y = 0.315357.
    struct Case {
        const char* name;
        MediaTimingFunction function;
        double t, expected;
    } cases[] = {
        {"linear", MediaTimingFunction::linear(), 0.5, 0.5},
        {"linear", MediaTimingFunction::linear(), 0.3, 0.3},
        {"easeIn", MediaTimingFunction::easeIn(), 0.5, 0.315357},
        {"easeIn", MediaTimingFunction::easeIn(), 0.25, 0.093465},
        {"easeOut", MediaTimingFunction::easeOut(), 0.5, 0.684643},
        {"easeInEaseOut", MediaTimingFunction::easeInEaseOut(), 0.5, 0.5},
        {"easeInEaseOut", MediaTimingFunction::easeInEaseOut(), 0.75, 0.870838},
        {"default", MediaTimingFunction::defaultTiming(), 0.5, 0.802403},
        {"easeIn start", MediaTimingFunction::easeIn(), 0, 0},
        {"easeIn end", MediaTimingFunction::easeIn(), 1, 1},
        {"clamped below", MediaTimingFunction::easeOut(), -2, 0},
        {"clamped above", MediaTimingFunction::easeOut(), 3, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.function.evaluate(c.t), c.expected, 1e-6) << c.name << " at " << c.t;

    // Ease-out is ease-in turned half a turn: y_out(t) = 1 − y_in(1 − t).
    for (double t : {0.1, 0.37, 0.62, 0.9})
        EXPECT_NEAR(MediaTimingFunction::easeOut().evaluate(t), 1 - MediaTimingFunction::easeIn().evaluate(1 - t), 1e-9);
}

TEST(MediaTimingFunctionTest, NamesAndControlPoints) {
    EXPECT_EQ(MediaTimingFunction::named("easeIn"), MediaTimingFunction::easeIn());
    EXPECT_EQ(MediaTimingFunction::named("default"), MediaTimingFunction::defaultTiming());
    EXPECT_FALSE(MediaTimingFunction::named("bounce"));
    auto custom = MediaTimingFunction::controlPoints(0.42, 0, 1, 1);
    EXPECT_EQ(custom, MediaTimingFunction::easeIn());
    EXPECT_EQ(custom.controlPoint(1), (Point{0.42, 0}));
    EXPECT_EQ(custom.controlPoint(3), (Point{1, 1}));
    // An overshooting curve keeps its y beyond 1.
    EXPECT_GT(MediaTimingFunction::controlPoints(0.3, 1.6, 0.6, 1.4).evaluate(0.5), 1);
}

TEST(AnimationTimingTest, LocalTimeFollowsRepeatsReversalAndFill) {
    struct Case {
        const char* name;
        double duration, repeatCount;
        bool autoreverses;
        FillMode fill;
        double t;
        std::optional<double> expected;
    } cases[] = {
        {"first forward leg", 1, 2, true, FillMode::Removed, 0.25, 0.25},
        {"first way back", 1, 2, true, FillMode::Removed, 1.25, 0.75},
        {"second repeat", 1, 2, true, FillMode::Removed, 2.5, 0.5},
        {"after the end", 1, 2, true, FillMode::Removed, 4, std::nullopt},
        {"held after reversal", 1, 2, true, FillMode::Forwards, 9, 0.0},
        {"held mid-cycle", 1, 2.5, false, FillMode::Both, 9, 0.5},
        {"held at the end", 2, 1, false, FillMode::Forwards, 5, 2.0},
        {"before the begin", 1, 0, false, FillMode::Removed, -0.5, std::nullopt},
        {"held before", 1, 0, false, FillMode::Backwards, -0.5, 0.0},
        {"default duration", 0, 0, false, FillMode::Removed, 0.125, 0.125},
        {"default duration ended", 0, 0, false, FillMode::Removed, 0.25, std::nullopt},
        {"forever", 1, std::numeric_limits<double>::infinity(), false, FillMode::Removed, 1000.5, 0.5},
    };
    for (const auto& c : cases) {
        auto animation = BasicAnimation::create("opacity");
        animation->duration = c.duration;
        animation->repeatCount = c.repeatCount;
        animation->autoreverses = c.autoreverses;
        animation->fillMode = c.fill;
        auto local = animation->localTime(c.t);
        ASSERT_EQ(local.has_value(), c.expected.has_value()) << c.name;
        if (local) {
            EXPECT_NEAR(*local, *c.expected, 1e-9) << c.name;
        }
    }
    auto forever = BasicAnimation::create();
    forever->repeatCount = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isinf(forever->activeDuration()));
    auto twice = BasicAnimation::create();
    twice->duration = 0.5;
    twice->repeatCount = 3;
    twice->autoreverses = true;
    EXPECT_DOUBLE_EQ(twice->activeDuration(), 3);
}

TEST(BasicAnimationTest, EndsComeFromValuesOrTheLayer) {
    auto layer = ui::Layer::create();
    layer->setOpacity(0.2);
    layer->setPosition({10, 20});

    auto fromTo = BasicAnimation::create("opacity");
    fromTo->duration = 2;
    fromTo->fromValue = 0.0;
    fromTo->toValue = 100.0;
    EXPECT_NEAR(number(fromTo->valueAtTime(0.5)), 25, 1e-9);
    fromTo->timingFunction = MediaTimingFunction::easeIn();
    EXPECT_NEAR(number(fromTo->valueAtTime(1)), 31.5357, 1e-3);

    auto fromBy = BasicAnimation::create("position");
    fromBy->duration = 1;
    fromBy->fromValue = Point{0, 0};
    fromBy->byValue = Point{10, -40};
    EXPECT_EQ(point(fromBy->valueAtTime(0.5)), (Point{5, -20}));

    auto byTo = BasicAnimation::create("opacity");
    byTo->duration = 1;
    byTo->byValue = 0.5;
    byTo->toValue = 1.0;
    EXPECT_NEAR(number(byTo->valueAtTime(0)), 0.5, 1e-9);

    // A single end runs from or to the layer's model value; without a layer there is none.
    auto toOnly = BasicAnimation::create("opacity");
    toOnly->duration = 1;
    toOnly->toValue = 1.0;
    EXPECT_NEAR(number(toOnly->valueAtTime(0.5, layer.get())), 0.6, 1e-9);
    EXPECT_FALSE(toOnly->valueAtTime(0.5));
    auto byOnly = BasicAnimation::create("position.y");
    byOnly->duration = 1;
    byOnly->byValue = 10.0;
    EXPECT_NEAR(number(byOnly->valueAtTime(0.5, layer.get())), 25, 1e-9);
    auto unknownKey = BasicAnimation::create("wobble");
    unknownKey->toValue = 1.0;
    EXPECT_FALSE(unknownKey->valueAtTime(0.1, layer.get()));
}

TEST(BasicAnimationTest, InterpolatesEachKindComponentWise) {
    auto run = [](AnimationValue from, AnimationValue to) {
        auto animation = BasicAnimation::create("x");
        animation->duration = 1;
        animation->fromValue = std::move(from);
        animation->toValue = std::move(to);
        auto value = animation->valueAtTime(0.25);
        if (!value) {
            ADD_FAILURE() << "no value at 0.25 s";
            return AnimationValue(NAN);
        }
        return *value;
    };
    EXPECT_EQ(run(ui::Rect{0, 0, 100, 40}, ui::Rect{40, 8, 20, 0}), AnimationValue(ui::Rect{10, 2, 80, 30}));
    EXPECT_EQ(run(ui::Size{4, 8}, ui::Size{8, 0}), AnimationValue(ui::Size{5, 6}));
    EXPECT_EQ(run(ui::Color::rgba(0, 1, 0, 1), ui::Color::rgba(1, 0, 0, 0)), AnimationValue(ui::Color::rgba(0.25, 0.75, 0, 0.75)));
    AnimationValue scaled = run(Transform3D::identity(), Transform3D::scale(5, 3, 1));
    auto scale = scaled.get<Transform3D>();
    ASSERT_TRUE(scale);
    EXPECT_DOUBLE_EQ(scale->m11, 2);
    EXPECT_DOUBLE_EQ(scale->m22, 1.5);
    EXPECT_DOUBLE_EQ(scale->m44, 1);
    // Different kinds do not blend.
    EXPECT_EQ(run(1.0, Point{2, 2}), AnimationValue(1.0));

    // A transform's byValue is concatenated, and taken off again from a toValue.
    auto by = BasicAnimation::create("transform");
    by->duration = 1;
    by->byValue = Transform3D::translation(10, 0, 0);
    by->toValue = Transform3D::scale(2, 2, 1).concat(Transform3D::translation(10, 0, 0));
    auto startValue = by->valueAtTime(0);
    ASSERT_TRUE(startValue);
    auto start = startValue->get<Transform3D>();
    ASSERT_TRUE(start);
    EXPECT_NEAR(start->m11, 2, 1e-12);
    EXPECT_NEAR(start->m41, 0, 1e-12);
}

std::shared_ptr<KeyframeAnimation> keyframes(std::vector<AnimationValue> values, ui::CalculationMode mode,
                                             std::vector<double> keyTimes = {}) {
    auto animation = KeyframeAnimation::create("position.x");
    animation->duration = 1;
    animation->values = std::move(values);
    animation->calculationMode = mode;
    animation->keyTimes = std::move(keyTimes);
    return animation;
}

TEST(KeyframeAnimationTest, ValuesFollowKeyTimesAndModes) {
    using Mode = ui::CalculationMode;
    auto timed = keyframes({0.0, 10.0, 30.0}, Mode::Linear, {0, 0.8, 1});
    EXPECT_NEAR(number(timed->valueAtTime(0.4)), 5, 1e-9);
    EXPECT_NEAR(number(timed->valueAtTime(0.9)), 20, 1e-9);
    EXPECT_FALSE(timed->valueAtTime(1));
    timed->fillMode = FillMode::Forwards;
    EXPECT_NEAR(number(timed->valueAtTime(3)), 30, 1e-9);

    // Key times that do not fit the values are spread evenly.
    auto spread = keyframes({0.0, 10.0, 30.0}, Mode::Linear, {0, 1});
    EXPECT_NEAR(number(spread->valueAtTime(0.75)), 20, 1e-9);

    // A segment's own timing function.
    timed->timingFunctions = {MediaTimingFunction::easeIn(), MediaTimingFunction::linear()};
    EXPECT_NEAR(number(timed->valueAtTime(0.4)), 3.15357, 1e-4);

    auto discrete = keyframes({1.0, 2.0, 3.0}, Mode::Discrete);
    EXPECT_EQ(number(discrete->valueAtTime(0.3)), 1);
    EXPECT_EQ(number(discrete->valueAtTime(0.34)), 2);
    EXPECT_EQ(number(discrete->valueAtTime(0.9)), 3);
    auto discreteTimed = keyframes({1.0, 2.0, 3.0}, Mode::Discrete, {0, 0.1, 0.2, 1});
    EXPECT_EQ(number(discreteTimed->valueAtTime(0.15)), 2);

    // Paced: even speed over distances 10 and 30, key times ignored.
    auto paced = keyframes({0.0, 10.0, 40.0}, Mode::Paced, {0, 0.9, 1});
    EXPECT_NEAR(number(paced->valueAtTime(0.5)), 20, 1e-9);

    // Cubic: a Catmull-Rom spline through 0, 10, 0 bulges where straight lines would not:
    // at the middle of the first segment 0.5·(10·½ + 40·¼ − 30·⅛) = 5.625 instead of 5.
    auto cubic = keyframes({0.0, 10.0, 0.0}, Mode::Cubic);
    EXPECT_NEAR(number(cubic->valueAtTime(0.25)), 5.625, 1e-9);
    EXPECT_NEAR(number(cubic->valueAtTime(0.5)), 10, 1e-9);
    auto straight = keyframes({0.0, 10.0, 20.0, 30.0}, Mode::Cubic);
    EXPECT_NEAR(number(straight->valueAtTime(0.5)), 15, 1e-9);
}

TEST(KeyframeAnimationTest, PathsGivePointsAlongTheirSegments) {
    auto along = [](ui::BezierPath path, ui::CalculationMode mode) {
        auto animation = KeyframeAnimation::create("position");
        animation->duration = 1;
        animation->path = std::move(path);
        animation->calculationMode = mode;
        return animation;
    };
    ui::BezierPath corner;
    corner.moveTo({0, 0});
    corner.addLineTo({100, 0});
    corner.addLineTo({100, 300});

    auto linear = along(corner, ui::CalculationMode::Linear);  // each segment half the time
    EXPECT_EQ(point(linear->valueAtTime(0.25)), (Point{50, 0}));
    EXPECT_EQ(point(linear->valueAtTime(0.75)), (Point{100, 150}));
    auto paced = along(corner, ui::CalculationMode::Paced);  // 400 points at an even speed
    EXPECT_EQ(point(paced->valueAtTime(0.5)), (Point{100, 100}));
    auto discrete = along(corner, ui::CalculationMode::Discrete);
    EXPECT_EQ(point(discrete->valueAtTime(0.6)), (Point{100, 0}));

    // Halfway along a half circle of radius 100 by arc length is its top or bottom point.
    auto arc = along(ui::BezierPath::arc({0, 0}, 100, 0, std::numbers::pi, ui::ArcDirection::Clockwise),
                     ui::CalculationMode::Paced);
    Point middle = point(arc->valueAtTime(0.5));
    EXPECT_NEAR(middle.x, 0, 0.5);
    EXPECT_NEAR(std::fabs(middle.y), 100, 0.1);
}

TEST(AnimationGroupTest, GroupTimeCutsItsMembers) {
    // A hint: fade in for 2 s, nudge sideways from 2 s, fade out from 5 s; the group ends at 7 s
    // and keeps its end.
    auto layer = ui::Layer::create();
    auto fadeIn = BasicAnimation::create("opacity");
    fadeIn->fromValue = 0.0, fadeIn->toValue = 1.0, fadeIn->duration = 2, fadeIn->fillMode = FillMode::Forwards;
    auto nudge = BasicAnimation::create("transform.translation.x");
    nudge->toValue = 10.0, nudge->beginTime = 2, nudge->duration = 0.5, nudge->autoreverses = true;
    nudge->repeatCount = 6;  // would run to 8 s
    auto fadeOut = BasicAnimation::create("opacity");
    fadeOut->fromValue = 1.0, fadeOut->toValue = 0.0, fadeOut->beginTime = 5, fadeOut->duration = 2;
    fadeOut->fillMode = FillMode::Forwards;
    auto group = ui::AnimationGroup::create();
    group->animations = {fadeIn, nudge, fadeOut};
    group->duration = 7;
    group->fillMode = FillMode::Forwards;

    auto opacity = [&](double t) { return number(group->valueForKeyPath("opacity", t, layer.get())); };
    auto shift = [&](double t) { return number(group->valueForKeyPath("transform.translation.x", t, layer.get())); };
    EXPECT_NEAR(opacity(1), 0.5, 1e-9);
    EXPECT_NEAR(opacity(3), 1, 1e-9);  // held by the first fade
    EXPECT_NEAR(opacity(6), 0.5, 1e-9);
    EXPECT_NEAR(opacity(20), 0, 1e-9);
    EXPECT_FALSE(group->valueForKeyPath("transform.translation.x", 1, layer.get()));
    EXPECT_NEAR(shift(2.25), 5, 1e-9);
    EXPECT_NEAR(shift(2.75), 5, 1e-9);  // on the way back
    // The nudge would stand at 10 at 7.5 s of its own time; the group stopped it at 7 s.
    EXPECT_NEAR(shift(7.5), 0, 1e-9);
    EXPECT_FALSE(group->valueForKeyPath("bounds", 1, layer.get()));

    // Without fill the group shows nothing after its end, whatever its members hold.
    group->fillMode = FillMode::Removed;
    EXPECT_FALSE(group->valueForKeyPath("opacity", 7.5, layer.get()));

    // A copy copies the members: changing them afterwards leaves the copy alone.
    auto copy = std::dynamic_pointer_cast<ui::AnimationGroup>(group->copy());
    ASSERT_TRUE(copy);
    fadeIn->toValue = 0.0;
    EXPECT_NEAR(number(copy->valueForKeyPath("opacity", 1, layer.get())), 0.5, 1e-9);
}

}  // namespace
