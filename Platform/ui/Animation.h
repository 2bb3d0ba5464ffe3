// Layer animations: timing curves, property animations (basic and keyframe), groups and
// transitions, scheduled on the main run loop's clock.
//
// Contract:
// - Main thread only. Animations live in shared_ptr; Layer::addAnimation() puts a copy on the
//   layer (changing the animation afterwards does not touch that copy), and animationForKey()
//   answers the copy.
// - Nothing is drawn in between: the layer's model values are what is shown. An animation on a
//   layer is a record with a schedule, run by tasks of the main run loop (never from inside
//   addAnimation): its delegate hears animationDidStart at its begin time and then, once the
//   active duration has passed, animationDidStop(finished = true). When removedOnCompletion is
//   set the layer lets go of it just before that call; otherwise it stays on the layer.
// - Removing it before it ended (removeAnimation, removeAllAnimations, adding another under its
//   key, the layer going away) cancels what is pending and calls animationDidStop(finished =
//   false) on the next run-loop turn, whether it had started or not.
// - Times are seconds. beginTime counts from when the animation is added (0: at once; for the
//   members of a group, from the group's start). A duration of 0 means 0.25. The active
//   duration is duration × max(1, repeatCount), twice that with autoreverses; an infinite
//   repeatCount never ends on its own.
// - Members of a group have no schedule of their own: only the group's delegate is called. The
//   group's duration cuts its members: they are seen only within the group's local time.
// - The delegate is held weakly; a gone delegate is not called.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/AnimationValue.h"
#include "ui/BezierPath.h"

namespace ui {

class Animation;
class Layer;
struct AnimationFlight;

// A cubic Bézier timing curve from (0, 0) to (1, 1) through two control points.
class MediaTimingFunction {
public:
    static MediaTimingFunction linear() { return {0, 0, 1, 1}; }
    static MediaTimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static MediaTimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static MediaTimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    // The curve of animations that name none in view animations.
    static MediaTimingFunction defaultTiming() { return {0.25, 0.1, 0.25, 1}; }
    // The x coordinates are clamped to [0, 1] so that the curve is a function of time.
    static MediaTimingFunction controlPoints(double c1x, double c1y, double c2x, double c2y) {
        return {c1x, c1y, c2x, c2y};
    }
    // "linear", "easeIn", "easeOut", "easeInEaseOut", "default"; nullopt for other names.
    static std::optional<MediaTimingFunction> named(const std::string& name);

    // The curve's y where its x is `t` (t clamped to [0, 1]).
    double evaluate(double t) const;
    // Point 0 is (0, 0), 1 and 2 the control points, 3 is (1, 1).
    Point controlPoint(int index) const;
    bool operator==(const MediaTimingFunction&) const = default;

private:
    MediaTimingFunction(double c1x, double c1y, double c2x, double c2y);
    double c1x_, c1y_, c2x_, c2y_;
};

// What an animation shows outside its active time: nothing (Removed), its end (Forwards), its
// start before it begins (Backwards), or both.
enum class FillMode { Removed, Forwards, Backwards, Both };

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(Animation&) {}
    virtual void animationDidStop(Animation&, bool /*finished*/) {}
};

class Animation {
public:
    static constexpr double DefaultDuration = 0.25;
    virtual ~Animation() = default;
    virtual std::string className() const = 0;
    // A copy that is on no layer (the members of a group are copied too).
    virtual std::shared_ptr<Animation> copy() const = 0;

    double duration = 0;
    double beginTime = 0;
    std::optional<MediaTimingFunction> timingFunction;  // none: linear
    double repeatCount = 0;
    bool autoreverses = false;
    FillMode fillMode = FillMode::Removed;
    bool removedOnCompletion = true;
    // The animation's own time runs `speed` times as fast as its layer's, starting at
    // timeOffset; repeatDuration (when repeatCount is 0) bounds the repeats in its own time.
    double speed = 1;
    double timeOffset = 0;
    double repeatDuration = 0;
    std::weak_ptr<AnimationDelegate> delegate;

    // duration, or DefaultDuration when it is not positive.
    double effectiveDuration() const;
    // Infinite when repeatCount is; in the layer's time (divided by speed).
    double activeDuration() const;
    // Where in [0, effectiveDuration] the animation stands `t` seconds after its begin, with
    // repeats, reversal and the timing function applied; nullopt outside the active time unless
    // the fill mode holds the animation there.
    std::optional<double> localTime(double t) const;
    // The value it gives `keyPath` `t` seconds after its begin; nullopt when it does not animate
    // that key path then. The layer supplies the model values of unset ends.
    virtual std::optional<AnimationValue> valueForKeyPath(const std::string& keyPath, double t,
                                                          const Layer* layer = nullptr) const;
    // For the copy a layer holds: seconds since its begin (negative before); else nullopt.
    std::optional<double> timeSinceBegin() const;

protected:
    Animation() = default;
    Animation(const Animation& other);
    Animation& operator=(const Animation&) = delete;

private:
    double localActiveDuration() const;
    friend struct AnimationFlight;
    std::optional<double> beginMonotonic_;  // set on the copy a layer holds
    std::weak_ptr<AnimationFlight> flight_;
};

// An animation of one key path of the layer ("position", "transform.translation.y", ...).
class PropertyAnimation : public Animation {
public:
    std::string keyPath;
    // Recorded: whether the value adds to the model value and whether repeats build on the
    // previous one.
    bool additive = false;
    bool cumulative = false;
    // The value `t` seconds after the begin; nullopt outside the active time (see fillMode)
    // or when an end is missing and no layer supplies it.
    virtual std::optional<AnimationValue> valueAtTime(double t, const Layer* layer = nullptr) const = 0;
    std::optional<AnimationValue> valueForKeyPath(const std::string& keyPath, double t,
                                                  const Layer* layer = nullptr) const override;

protected:
    PropertyAnimation() = default;
    PropertyAnimation(const PropertyAnimation&) = default;
};

// From one value to another. Of fromValue, toValue and byValue: from and to run between them;
// from and by from `from` to from + by; by and to from to − by to `to`; a single one runs
// between it and the layer's model value (from → model, model → to, model → model + by).
class BasicAnimation final : public PropertyAnimation {
public:
    static std::shared_ptr<BasicAnimation> create(std::string keyPath = {});
    BasicAnimation() = default;
    BasicAnimation(const BasicAnimation&) = default;
    std::string className() const override { return "BasicAnimation"; }
    std::shared_ptr<Animation> copy() const override;

    std::optional<AnimationValue> fromValue, toValue, byValue;

    std::optional<AnimationValue> valueAtTime(double t, const Layer* layer = nullptr) const override;
};

// How a keyframe animation runs between its values: straight lines between them (Linear), a
// jump to each at its key time (Discrete), at an even speed over the whole (Paced, key times
// ignored), or along a Catmull-Rom spline through them (Cubic, CubicPaced).
enum class CalculationMode { Linear, Discrete, Paced, Cubic, CubicPaced };

// Through a list of values at key times (fractions of the duration), or along a path. Missing
// or unusable key times (not one per value, or decreasing) are spread evenly; in Discrete mode
// value i holds from keyTimes[i] to the next key time. timingFunctions[i], when given, shapes
// the segment after value i. With a path the value is a point on it: its segments' ends are
// the keyframes (Paced modes move at an even speed along the curves).
class KeyframeAnimation final : public PropertyAnimation {
public:
    static std::shared_ptr<KeyframeAnimation> create(std::string keyPath = {});
    KeyframeAnimation() = default;
    KeyframeAnimation(const KeyframeAnimation&) = default;
    std::string className() const override { return "KeyframeAnimation"; }
    std::shared_ptr<Animation> copy() const override;

    std::vector<AnimationValue> values;
    std::vector<double> keyTimes;
    std::vector<MediaTimingFunction> timingFunctions;
    CalculationMode calculationMode = CalculationMode::Linear;
    std::optional<BezierPath> path;
    // Recorded spline parameters and path rotation mode ("auto", "autoReverse").
    std::vector<double> tensionValues, continuityValues, biasValues;
    std::string rotationMode;

    std::optional<AnimationValue> valueAtTime(double t, const Layer* layer = nullptr) const override;
};

// Animations run together in the group's time: each member's beginTime counts from the
// group's start. For a key path the last member animating it at that moment wins.
class AnimationGroup final : public Animation {
public:
    static std::shared_ptr<AnimationGroup> create();
    AnimationGroup() = default;
    AnimationGroup(const AnimationGroup& other);
    std::string className() const override { return "AnimationGroup"; }
    std::shared_ptr<Animation> copy() const override;

    std::vector<std::shared_ptr<Animation>> animations;

    std::optional<AnimationValue> valueForKeyPath(const std::string& keyPath, double t,
                                                  const Layer* layer = nullptr) const override;
};

// A change of the layer's whole content (recorded; nothing is drawn in between). The type and
// subtype are names, kept as given.
class Transition final : public Animation {
public:
    static constexpr const char* Fade = "fade";
    static constexpr const char* MoveIn = "moveIn";
    static constexpr const char* Push = "push";
    static constexpr const char* Reveal = "reveal";
    static constexpr const char* Flip = "flip";
    static constexpr const char* CurlUp = "curlUp";
    static constexpr const char* CurlDown = "curlDown";
    static constexpr const char* FromLeft = "fromLeft";
    static constexpr const char* FromRight = "fromRight";
    static constexpr const char* FromTop = "fromTop";
    static constexpr const char* FromBottom = "fromBottom";

    static std::shared_ptr<Transition> create(std::string type = Fade, std::string subtype = {});
    Transition() = default;
    Transition(const Transition&) = default;
    std::string className() const override { return "Transition"; }
    std::shared_ptr<Animation> copy() const override;

    std::string type = Fade;
    std::string subtype;
};

// The schedule of the animations on layers; Layer's animation storage calls it.
struct AnimationSchedule {
    // Copies `animation`, schedules its delegate calls and answers the copy to store under `key`.
    static std::shared_ptr<Animation> attach(Layer& layer, const Animation& animation, const std::string& key);
    // The layer let go of `animation` before it ended: cancels its schedule and tells its
    // delegate animationDidStop(finished = false) on the next turn. Nothing once it ended.
    static void detach(Animation& animation);
};

}  // namespace ui
