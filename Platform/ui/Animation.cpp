#include "ui/Animation.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"

namespace ui {

// Timing curves.

MediaTimingFunction::MediaTimingFunction(double c1x, double c1y, double c2x, double c2y)
    : c1x_(std::clamp(c1x, 0.0, 1.0)), c1y_(c1y), c2x_(std::clamp(c2x, 0.0, 1.0)), c2y_(c2y) {}

std::optional<MediaTimingFunction> MediaTimingFunction::named(const std::string& name) {
    if (name == "linear") return linear();
    if (name == "easeIn") return easeIn();
    if (name == "easeOut") return easeOut();
    if (name == "easeInEaseOut") return easeInEaseOut();
    if (name == "default") return defaultTiming();
    return std::nullopt;
}

namespace {
// One coordinate of the cubic Bézier from 0 to 1 with inner control values a and b.
double bezier(double a, double b, double s) {
    double r = 1 - s;
    return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
}
}  // namespace

double MediaTimingFunction::evaluate(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    // With the x control values in [0, 1] x(s) never decreases, so halving the interval finds
    // the parameter of x = t; 60 halvings pass the precision of a double.
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        double mid = (lo + hi) / 2;
        (bezier(c1x_, c2x_, mid) < t ? lo : hi) = mid;
    }
    return bezier(c1y_, c2y_, (lo + hi) / 2);
}

Point MediaTimingFunction::controlPoint(int index) const {
    switch (index) {
    case 1: return {c1x_, c1y_};
    case 2: return {c2x_, c2y_};
    case 3: return {1, 1};
    default: return {0, 0};
    }
}

// Timing of every animation.

Animation::Animation(const Animation& other)
    : duration(other.duration),
      beginTime(other.beginTime),
      timingFunction(other.timingFunction),
      repeatCount(other.repeatCount),
      autoreverses(other.autoreverses),
      fillMode(other.fillMode),
      removedOnCompletion(other.removedOnCompletion),
      speed(other.speed),
      timeOffset(other.timeOffset),
      repeatDuration(other.repeatDuration),
      delegate(other.delegate) {}

double Animation::effectiveDuration() const {
    return duration > 0 ? duration : DefaultDuration;
}

double Animation::localActiveDuration() const {
    if (repeatDuration > 0 && repeatCount == 0) return repeatDuration;
    double repeats = std::isnan(repeatCount) ? 1 : std::max(1.0, repeatCount);
    return effectiveDuration() * repeats * (autoreverses ? 2 : 1);
}

double Animation::activeDuration() const {
    return localActiveDuration() / (speed > 0 ? speed : 1);
}

std::optional<double> Animation::localTime(double t) const {
    double d = effectiveDuration();
    double cycle = autoreverses ? 2 * d : d;
    double active = localActiveDuration();
    t = t * (speed > 0 ? speed : 1) + timeOffset;
    double position;  // within one cycle, 0 ... cycle
    if (t < 0) {
        if (fillMode != FillMode::Backwards && fillMode != FillMode::Both) return std::nullopt;
        position = 0;
    } else if (t >= active) {
        if (fillMode != FillMode::Forwards && fillMode != FillMode::Both) return std::nullopt;
        // Where the last cycle stopped: its end when a whole number of cycles ran.
        double cycles = active / cycle;
        double part = cycles - std::floor(cycles);
        position = part < 1e-12 ? cycle : part * cycle;
    } else {
        position = std::fmod(t, cycle);
    }
    double forward = position <= d ? position : cycle - position;
    double progress = forward / d;
    if (timingFunction) progress = timingFunction->evaluate(progress);
    return progress * d;
}

std::optional<AnimationValue> Animation::valueForKeyPath(const std::string&, double, const Layer*) const {
    return std::nullopt;
}

std::optional<double> Animation::timeSinceBegin() const {
    if (!beginMonotonic_) return std::nullopt;
    return base::Clock::monotonic() - *beginMonotonic_;
}

std::optional<AnimationValue> PropertyAnimation::valueForKeyPath(const std::string& path, double t,
                                                                 const Layer* layer) const {
    if (path != keyPath) return std::nullopt;
    return valueAtTime(t, layer);
}

// Basic animations.

std::shared_ptr<BasicAnimation> BasicAnimation::create(std::string keyPath) {
    auto animation = std::make_shared<BasicAnimation>();
    animation->keyPath = std::move(keyPath);
    return animation;
}

std::shared_ptr<Animation> BasicAnimation::copy() const { return std::make_shared<BasicAnimation>(*this); }

std::optional<AnimationValue> BasicAnimation::valueAtTime(double t, const Layer* layer) const {
    auto local = localTime(t);
    if (!local) return std::nullopt;
    auto model = [&]() -> std::optional<AnimationValue> {
        if (!layer) return std::nullopt;
        return layerValueForKeyPath(*layer, keyPath);
    };
    std::optional<AnimationValue> start, end;
    if (fromValue && toValue) {
        start = fromValue, end = toValue;
    } else if (fromValue && byValue) {
        start = fromValue, end = AnimationValue::add(*fromValue, *byValue);
    } else if (byValue && toValue) {
        start = AnimationValue::subtract(*toValue, *byValue), end = toValue;
    } else if (fromValue) {
        start = fromValue, end = model();
    } else if (toValue) {
        start = model(), end = toValue;
    } else if (byValue) {
        start = model();
        if (start) end = AnimationValue::add(*start, *byValue);
    } else {
        start = model(), end = start;
    }
    if (!start || !end) return std::nullopt;
    return AnimationValue::interpolate(*start, *end, *local / effectiveDuration());
}

// Groups.

std::shared_ptr<AnimationGroup> AnimationGroup::create() { return std::make_shared<AnimationGroup>(); }

AnimationGroup::AnimationGroup(const AnimationGroup& other) : Animation(other) {
    for (const auto& member : other.animations)
        animations.push_back(member ? member->copy() : nullptr);
}

std::shared_ptr<Animation> AnimationGroup::copy() const { return std::make_shared<AnimationGroup>(*this); }

std::optional<AnimationValue> AnimationGroup::valueForKeyPath(const std::string& keyPath, double t,
                                                              const Layer* layer) const {
    auto local = localTime(t);
    if (!local) return std::nullopt;
    std::optional<AnimationValue> value;
    for (const auto& member : animations) {
        if (!member) continue;
        if (auto memberValue = member->valueForKeyPath(keyPath, *local - member->beginTime, layer))
            value = memberValue;
    }
    return value;
}

// Transitions.

std::shared_ptr<Transition> Transition::create(std::string type, std::string subtype) {
    auto transition = std::make_shared<Transition>();
    transition->type = std::move(type);
    transition->subtype = std::move(subtype);
    return transition;
}

std::shared_ptr<Animation> Transition::copy() const { return std::make_shared<Transition>(*this); }

}  // namespace ui
