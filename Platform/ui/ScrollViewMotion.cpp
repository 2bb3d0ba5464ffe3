// Scroll view motions: dragging, flings that decelerate, springs back from past an edge, page
// settles and animated moves, stepped at 60 Hz on the run loop's clock.
#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/Timer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kFrameInterval = 1.0 / 60;
constexpr double kMinimumVelocity = 0.05;       // points per millisecond: a fling ends below it
constexpr double kPagingVelocity = 0.3;         // points per millisecond: a flick turns the page
constexpr double kAnimationDuration = 0.3;      // page settles, animated offsets and zooms
constexpr double kSpringStiffness = 14;         // per second, critically damped
constexpr double kStillAfter = 0.1;             // seconds without a move: the finger stopped
constexpr double kSettled = 0.5;                // points: close enough to rest

double& ref(Point& p, int axis) { return axis == 0 ? p.x : p.y; }
double on(Point p, int axis) { return axis == 0 ? p.x : p.y; }
double on(Size s, int axis) { return axis == 0 ? s.width : s.height; }

double easeOut(double t) { return 1 - std::pow(1 - t, 3); }
double easeInOut(double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }

}  // namespace

struct ScrollView::Motion {
    MotionKind kind = MotionKind::Deceleration;

    // A fling and a spring-back move each axis on its own.
    enum class Mode { Rest, Decay, Spring };
    struct AxisMotion {
        Mode mode = Mode::Rest;
        double velocity = 0;             // points per second
        std::optional<double> target;    // where a decay lands exactly
    };
    AxisMotion axes[2];

    // A tween (page settle, animated offset or zoom) moves both axes along one curve.
    bool tween = false;
    Point from, to;
    double fromScale = 1, toScale = 1;
    bool zooms = false;
    double duration = kAnimationDuration;
    double elapsed = 0;

    std::shared_ptr<base::Timer> timer;
    double lastTime = 0;
};

// Drags.

void ScrollView::handlePan() {
    auto keep = sharedFromThis();
    switch (pan_->state()) {
    case GestureState::Began: beginDrag(); break;
    case GestureState::Changed: dragMoved(); break;
    case GestureState::Ended: endDrag(false); break;
    case GestureState::Cancelled: endDrag(true); break;
    default: break;
    }
}

void ScrollView::beginDrag() {
    interruptMotion();
    Point t = pan_->translationInView(this);
    lockedAxis_ = -1;
    if (directionalLockEnabled && canScrollOn(Axis::X) && canScrollOn(Axis::Y)) {
        double ax = std::abs(t.x), ay = std::abs(t.y);
        if (ax > 2 * ay)
            lockedAxis_ = 0;
        else if (ay > 2 * ax)
            lockedAxis_ = 1;
    }
    // The drag counts from here, so the content does not jump by the pan's hysteresis.
    pan_->setTranslation({0, 0}, this);
    dragStart_ = unbanded(contentOffset());
    dragging_ = true;
    lastDragMove_ = base::Clock::monotonic();
    if (keyboardDismissMode == ScrollViewKeyboardDismissMode::OnDrag) {
        if (auto w = window())
            w->endEditing(true);
    }
    showIndicators();
    if (auto d = delegate())
        d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragMoved() {
    if (!dragging_ || zooming_)
        return;
    lastDragMove_ = base::Clock::monotonic();
    Point t = pan_->translationInView(this);
    Point current = contentOffset();
    Point raw{dragStart_.x - t.x, dragStart_.y - t.y};
    for (int i = 0; i < 2; ++i) {
        bool moves = canScrollOn(static_cast<Axis>(i)) && (lockedAxis_ < 0 || lockedAxis_ == i);
        if (!moves)
            ref(raw, i) = on(unbanded(current), i);
    }
    moveContent(rubberBanded(raw));
}

// Where a page settle lands: one page at most from where the drag began, in the direction of a
// flick, else the nearest page.
Point ScrollView::pagingTarget(Point offset, Point velocity) const {
    Point target = offset;
    for (int i = 0; i < 2; ++i) {
        double page = on(bounds().size, i);
        if (page <= 0 || !canScrollOn(static_cast<Axis>(i)))
            continue;
        double position = on(offset, i) / page;
        double vms = on(velocity, i) / 1000;
        double n = vms > kPagingVelocity    ? std::ceil(position - 1e-6)
                   : vms < -kPagingVelocity ? std::floor(position + 1e-6)
                                            : std::round(position);
        double startPage = std::round(on(dragStart_, i) / page);
        n = std::clamp(n, startPage - 1, startPage + 1);
        ref(target, i) = n * page;
    }
    return clampedOffset(target);
}

void ScrollView::endDrag(bool cancelled) {
    if (!dragging_)
        return;
    double now = base::Clock::monotonic();
    Point velocity{};  // of the offset, points per second
    if (!cancelled && now - lastDragMove_ <= kStillAfter) {
        Point finger = pan_->velocityInView(this);
        velocity = {-finger.x, -finger.y};
    }
    for (int i = 0; i < 2; ++i) {
        if (!canScrollOn(static_cast<Axis>(i)) || (lockedAxis_ >= 0 && lockedAxis_ != i))
            ref(velocity, i) = 0;
    }

    using Mode = Motion::Mode;
    Point offset = contentOffset();
    double k = -std::log(decelerationRate);  // decay per millisecond
    auto motion = std::make_shared<Motion>();
    Point target;
    if (pagingEnabled) {
        target = pagingTarget(offset, velocity);
    } else {
        for (int i = 0; i < 2; ++i) {
            double vms = on(velocity, i) / 1000;
            double rest = on(offset, i);
            if (std::abs(vms) > kMinimumVelocity && k > 0)
                rest += std::copysign((std::abs(vms) - kMinimumVelocity) / k, vms);
            ref(target, i) = rest;
            motion->axes[i].target = rest;
        }
        target = clampedOffset(target);
    }
    Point proposed = target;
    if (auto d = delegate())
        d->scrollViewWillEndDragging(*this, {velocity.x / 1000, velocity.y / 1000}, target);

    offset = contentOffset();
    bool decelerate = false;
    if (pagingEnabled) {
        if (target != offset) {
            motion->tween = true;
            motion->from = offset;
            motion->to = target;
            decelerate = true;
        }
    } else {
        Point min = minimumContentOffset(), max = maximumContentOffset();
        for (int i = 0; i < 2; ++i) {
            auto& axis = motion->axes[i];
            double pos = on(offset, i), vms = on(velocity, i) / 1000;
            bool outside = pos < on(min, i) - 1e-9 || pos > on(max, i) + 1e-9;
            if (on(target, i) != on(proposed, i)) {
                // The delegate moved the target: a decay that comes to rest exactly there.
                double distance = on(target, i) - pos;
                axis.target = on(target, i);
                if (std::abs(distance) > 1e-9 && k > 0) {
                    axis.mode = Mode::Decay;
                    axis.velocity = std::copysign(k * std::abs(distance) + kMinimumVelocity, distance) * 1000;
                }
            } else if (outside) {
                bool towardRange = pos < on(min, i) ? vms > kMinimumVelocity : vms < -kMinimumVelocity;
                axis.mode = towardRange ? Mode::Decay : Mode::Spring;
                axis.velocity = on(velocity, i);
                if (towardRange)
                    axis.target.reset();
            } else if (std::abs(vms) > kMinimumVelocity) {
                axis.mode = Mode::Decay;
                axis.velocity = on(velocity, i);
            }
            if (axis.mode != Mode::Rest)
                decelerate = true;
        }
    }

    dragging_ = false;
    endingDrag_ = true;  // inset changes from here on wait for the motion
    if (auto d = delegate())
        d->scrollViewDidEndDragging(*this, decelerate);
    if (!decelerate || motion_ || dragging_) {
        endingDrag_ = false;
        // The delegate may have started an animated move of its own, or a new drag began.
        if (!motion_ && !dragging_)
            hideIndicatorsLater();
        return;
    }
    if (motion->tween)
        motion->from = contentOffset();
    decelerating_ = true;
    if (auto d = delegate())
        d->scrollViewWillBeginDecelerating(*this);
    endingDrag_ = false;
    if (decelerating_ && !dragging_)
        startMotion(motion);
}

// Motions.

void ScrollView::startMotion(std::shared_ptr<Motion> motion) {
    stopMotion();
    if (motion->kind == MotionKind::Deceleration)
        decelerating_ = true;
    motion_ = motion;
    motion->lastTime = base::Clock::monotonic();
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(sharedFromThis());
    motion->timer = base::Timer::scheduled(kFrameInterval, true, [weak](base::Timer&) {
        if (auto view = weak.lock())
            view->stepMotion();
    }, weak);
    showIndicators();
}

void ScrollView::stopMotion() {
    if (motion_ && motion_->timer)
        motion_->timer->invalidate();
    if (motion_ && motion_->kind == MotionKind::Zoom)
        zoomBouncing_ = false;
    motion_.reset();
    decelerating_ = false;
}

void ScrollView::interruptMotion() {
    auto motion = motion_;
    if (!motion)
        return;
    stopMotion();
    auto d = delegate();
    if (motion->kind == MotionKind::Deceleration) {
        if (d)
            d->scrollViewDidEndDecelerating(*this);
    } else if (motion->kind == MotionKind::Zoom) {
        // A zoom bounce cut short still ends within the limits.
        applyZoomScale(motion->toScale);
        if (d)
            d->scrollViewDidEndZooming(*this, zoomView().get(), zoomScale_);
    }
}

void ScrollView::animateTo(Point offset, MotionKind kind) {
    auto motion = std::make_shared<Motion>();
    motion->kind = kind;
    motion->tween = true;
    motion->from = contentOffset();
    motion->to = offset;
    if (motion->from == motion->to) {
        stopMotion();
        return;
    }
    startMotion(motion);
}

void ScrollView::animateZoom(double scale, Point offset) {
    auto motion = std::make_shared<Motion>();
    motion->kind = MotionKind::Zoom;
    motion->tween = true;
    motion->zooms = true;
    motion->from = contentOffset();
    motion->to = offset;
    motion->fromScale = zoomScale_;
    motion->toScale = scale;
    startMotion(motion);
    zoomBouncing_ = scale != motion->fromScale;
}

void ScrollView::stepMotion() {
    auto keep = sharedFromThis();
    auto motion = motion_;
    if (!motion)
        return;
    double now = base::Clock::monotonic();
    double dt = now - motion->lastTime;
    if (dt <= 0)
        return;
    motion->lastTime = now;

    if (motion->tween) {
        motion->elapsed += dt;
        double p = std::min(1.0, motion->elapsed / motion->duration);
        double e = motion->kind == MotionKind::Animation || motion->kind == MotionKind::ScrollToTop
                       ? easeInOut(p) : easeOut(p);
        if (motion->zooms)
            applyZoomScale(motion->fromScale + (motion->toScale - motion->fromScale) * e);
        if (motion_ != motion)
            return;
        moveContent({motion->from.x + (motion->to.x - motion->from.x) * e,
                     motion->from.y + (motion->to.y - motion->from.y) * e});
        if (motion_ == motion && p >= 1)
            finishMotion();
        return;
    }

    using Mode = Motion::Mode;
    Point offset = contentOffset();
    Point min = minimumContentOffset(), max = maximumContentOffset();
    double k = -std::log(decelerationRate);
    bool moving = false;
    for (int i = 0; i < 2; ++i) {
        auto& axis = motion->axes[i];
        double lo = on(min, i), hi = on(max, i);
        double pos = on(offset, i);
        if (axis.mode == Mode::Decay && k <= 0) {
            axis.mode = Mode::Rest;  // a rate of 1 or more would never come to rest
        } else if (axis.mode == Mode::Decay) {
            double vms = axis.velocity / 1000;
            double decay = std::exp(-k * dt * 1000);
            double next = k > 0 ? pos + vms * (1 - decay) / k : pos;
            vms *= decay;
            bool passed = axis.target && (vms > 0 ? next >= *axis.target : next <= *axis.target);
            if (std::abs(vms) < kMinimumVelocity || passed) {
                if (axis.target)
                    next = *axis.target;
                axis.mode = Mode::Rest;
                vms = 0;
            }
            if (next < lo || next > hi) {
                if (bounces && canScrollOn(static_cast<Axis>(i))) {
                    axis.mode = Mode::Spring;  // overshoot, then come back to the edge
                } else {
                    next = std::clamp(next, lo, hi);
                    axis.mode = Mode::Rest;
                    vms = 0;
                }
            }
            axis.velocity = vms * 1000;
            ref(offset, i) = next;
        } else if (axis.mode == Mode::Spring) {
            // A critically damped spring toward the nearest offset in range (which follows the
            // inset, so a pull-to-refresh inset set meanwhile is where it settles).
            double target = std::clamp(pos, lo, hi);
            double w = kSpringStiffness;
            double x0 = pos - target, v0 = axis.velocity;
            double b = v0 + w * x0;
            double decay = std::exp(-w * dt);
            double x = (x0 + b * dt) * decay;
            double v = (b - w * (x0 + b * dt)) * decay;
            if (std::abs(x) < kSettled && std::abs(v) < kMinimumVelocity * 1000) {
                x = 0;
                v = 0;
                axis.mode = Mode::Rest;
            }
            axis.velocity = v;
            ref(offset, i) = target + x;
        }
        if (axis.mode != Mode::Rest)
            moving = true;
    }
    moveContent(offset);
    if (motion_ == motion && !moving)
        finishMotion();
}

void ScrollView::finishMotion() {
    auto motion = motion_;
    if (!motion)
        return;
    MotionKind kind = motion->kind;
    stopMotion();
    hideIndicatorsLater();
    auto d = delegate();
    if (!d)
        return;
    switch (kind) {
    case MotionKind::Deceleration: d->scrollViewDidEndDecelerating(*this); break;
    case MotionKind::Animation: d->scrollViewDidEndScrollingAnimation(*this); break;
    case MotionKind::ScrollToTop: d->scrollViewDidScrollToTop(*this); break;
    case MotionKind::Zoom: d->scrollViewDidEndZooming(*this, zoomView().get(), zoomScale_); break;
    }
}

}  // namespace ui
