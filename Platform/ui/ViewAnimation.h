// Block animations of views and view transitions (the entry points are statics of ui::View:
// View::animateWithDuration, View::transitionWithView, View::transitionFromView,
// View::performWithoutAnimation, View::setAnimationsEnabled).
//
// Contract:
// - Main thread only. The animations block runs at once, inside the call: model values change
//   immediately. The completion runs later from a main run-loop task, never inside the call:
//   after delay + duration (twice the duration with Autoreverse); on the next turn when the
//   duration is 0 or animations are disabled. With Repeat it runs only once the recorded
//   animations are removed (after one cycle when the block recorded none).
// - While a block runs, the views whose animatable setters are called are noted; when it
//   returns, each property that ended with another value gets a BasicAnimation on the view's
//   layer under its key path ("position", "bounds", "opacity", "transform",
//   "backgroundColor"; a frame change shows as position and bounds) with fromValue/toValue, the
//   duration, the delay as beginTime, the curve as timing function, Repeat as an infinite
//   repeatCount and Autoreverse. A later block animating the same property replaces it.
// - finished is true unless a recorded animation was removed from its layer before it ended
//   (removeAnimation, removeAllAnimations, the layer going away); being replaced by a later
//   block animation does not count. Once every recorded animation of a block is gone early,
//   the completion runs then (on the next turn) with finished = false instead of waiting.
// - AllowUserInteraction, BeginFromCurrentState and the spring parameters are only kept (see
//   running()): views take touches, and start from their model values, either way.
// - Transitions run their block without recording property animations; a Transition (key
//   "transition") of the option's kind lies on the container's layer for the duration.
#pragma once

#include <optional>
#include <vector>

#include "base/Closure.h"

namespace ui {

class View;

enum class AnimationOptions : unsigned {
    None = 0,
    AllowUserInteraction = 1u << 0,
    BeginFromCurrentState = 1u << 1,
    Repeat = 1u << 2,
    Autoreverse = 1u << 3,
    // transitionFromView: hide `from` and show `to` instead of swapping them in the tree.
    ShowHideTransitionViews = 1u << 4,
    // The curve: one of these (ease-in-out when none is given).
    CurveEaseInOut = 0u << 8,
    CurveEaseIn = 1u << 8,
    CurveEaseOut = 2u << 8,
    CurveLinear = 3u << 8,
    // The transition: one of these.
    TransitionNone = 0u << 12,
    TransitionFlipFromLeft = 1u << 12,
    TransitionFlipFromRight = 2u << 12,
    TransitionCurlUp = 3u << 12,
    TransitionCurlDown = 4u << 12,
    TransitionCrossDissolve = 5u << 12,
};
constexpr AnimationOptions operator|(AnimationOptions a, AnimationOptions b) {
    return static_cast<AnimationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
// Whether a flag (not a curve or transition) is set.
constexpr bool operator&(AnimationOptions options, AnimationOptions flag) {
    return (static_cast<unsigned>(options) & static_cast<unsigned>(flag)) != 0;
}
constexpr AnimationOptions curveOf(AnimationOptions options) {
    return static_cast<AnimationOptions>(static_cast<unsigned>(options) & (3u << 8));
}
constexpr AnimationOptions transitionOf(AnimationOptions options) {
    return static_cast<AnimationOptions>(static_cast<unsigned>(options) & (7u << 12));
}

using AnimationCompletion = base::UniqueFunction<void(bool finished)>;

// What a block animation or transition that has not completed yet was asked for.
struct BlockAnimationInfo {
    double duration = 0;
    double delay = 0;
    AnimationOptions options = AnimationOptions::None;
    std::optional<double> springDamping;  // for spring animations
    double springVelocity = 0;
    bool transition = false;
};

class ViewAnimation {
public:
    // The block animations and transitions whose completion has not run, oldest first.
    static std::vector<BlockAnimationInfo> running();
    // View's animatable setters call this before they change anything.
    static void viewWillChange(View& view);
};

}  // namespace ui
