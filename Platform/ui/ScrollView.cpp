// Scroll view basics: geometry of offsets and insets, recognizer arbitration, indicators,
// scrollRectToVisible and scrollToTop. Motions live in ScrollViewMotion.cpp, zoom in
// ScrollViewZoom.cpp.
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "ui/Control.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kContentTouchDelay = 0.15;   // seconds a content view waits for its touch
constexpr double kIndicatorHideDelay = 0.5;   // seconds the indicators stay after a move
constexpr double kIndicatorThickness = 2.5;
constexpr double kIndicatorMargin = 3;
constexpr double kIndicatorMinLength = 7;
constexpr double kEpsilon = 0.01;

double& ref(Point& p, int axis) { return axis == 0 ? p.x : p.y; }
double on(Point p, int axis) { return axis == 0 ? p.x : p.y; }

}  // namespace

// Lets the pan begin only where the innermost-scroll-view rule says so, runs pan and pinch
// together, and hears every touch-down on the content.
struct ScrollView::GestureDelegate final : GestureRecognizerDelegate {
    std::weak_ptr<ScrollView> owner;

    std::optional<bool> gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override {
        auto view = owner.lock();
        if (!view)
            return false;
        if (&recognizer == view->pan_.get())
            return view->panShouldBegin();
        if (&recognizer == view->pinch_.get())
            return view->canZoom();
        return std::nullopt;
    }
    std::optional<bool> gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        GestureRecognizer& recognizer, GestureRecognizer& other) override {
        auto view = owner.lock();
        if (!view)
            return std::nullopt;
        auto* pan = view->pan_.get();
        auto* pinch = view->pinch_.get();
        if ((&recognizer == pan && &other == pinch) || (&recognizer == pinch && &other == pan))
            return true;
        return std::nullopt;
    }
    std::optional<bool> gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, Touch& touch) override {
        auto view = owner.lock();
        if (view && &recognizer == view->pan_.get())
            view->touchDown(touch);
        return std::nullopt;
    }
};

std::shared_ptr<ScrollView> ScrollView::create(const Rect& frame) {
    auto view = std::shared_ptr<ScrollView>(new ScrollView());
    view->initWithFrame(frame);
    return view;
}

void ScrollView::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setClipsToBounds(true);
    auto self = std::static_pointer_cast<ScrollView>(sharedFromThis());
    std::weak_ptr<ScrollView> weak = self;
    gestureDelegate_ = std::make_shared<GestureDelegate>();
    gestureDelegate_->owner = weak;
    pan_ = PanGestureRecognizer::create([weak](GestureRecognizer&) {
        if (auto view = weak.lock())
            view->handlePan();
    });
    pan_->delegate = gestureDelegate_;
    addGestureRecognizer(pan_);
    pinch_ = PinchGestureRecognizer::create([weak](GestureRecognizer&) {
        if (auto view = weak.lock())
            view->handlePinch();
    });
    pinch_->delegate = gestureDelegate_;
    addGestureRecognizer(pinch_);

    horizontalIndicator_ = View::create();
    verticalIndicator_ = View::create();
    for (auto& indicator : {horizontalIndicator_, verticalIndicator_}) {
        indicator->userInteractionEnabled = false;
        indicator->setHidden(true);
    }
}

bool ScrollView::isTracking() const {
    if (!pan_ || pan_->numberOfTouches() == 0)
        return false;
    auto state = pan_->state();
    return state != GestureState::Failed && state != GestureState::Cancelled;
}

// Geometry.

Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const {
    Size size = bounds().size;
    Point min = minimumContentOffset();
    return {std::max(min.x, contentSize_.width + contentInset_.right - size.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - size.height)};
}

double ScrollView::rangeOn(Axis axis) const {
    int i = static_cast<int>(axis);
    return on(maximumContentOffset(), i) - on(minimumContentOffset(), i);
}

bool ScrollView::canScrollOn(Axis axis) const {
    if (rangeOn(axis) > kEpsilon)
        return true;
    return bounces && (axis == Axis::X ? alwaysBounceHorizontal : alwaysBounceVertical);
}

bool ScrollView::hasRoomToScroll(Axis axis, double direction) const {
    if (rangeOn(axis) <= kEpsilon || direction == 0)
        return false;
    int i = static_cast<int>(axis);
    double offset = on(contentOffset(), i);
    return direction > 0 ? offset < on(maximumContentOffset(), i) - kEpsilon
                         : offset > on(minimumContentOffset(), i) + kEpsilon;
}

Point ScrollView::clampedOffset(Point offset) const {
    Point min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

Point ScrollView::clampedOffset(Point offset, Size contentSize) const {
    Size size = bounds().size;
    Point min = minimumContentOffset();
    Point max{std::max(min.x, contentSize.width + contentInset_.right - size.width),
              std::max(min.y, contentSize.height + contentInset_.bottom - size.height)};
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

// Past an edge the content follows the finger by half its travel.
Point ScrollView::rubberBanded(Point raw) const {
    Point min = minimumContentOffset(), max = maximumContentOffset();
    Point result = raw;
    for (int i = 0; i < 2; ++i) {
        double lo = on(min, i), hi = on(max, i), v = on(raw, i);
        if (v < lo)
            ref(result, i) = bounces ? lo - (lo - v) / 2 : lo;
        else if (v > hi)
            ref(result, i) = bounces ? hi + (v - hi) / 2 : hi;
    }
    return result;
}

Point ScrollView::unbanded(Point offset) const {
    Point min = minimumContentOffset(), max = maximumContentOffset();
    Point result = offset;
    for (int i = 0; i < 2; ++i) {
        double lo = on(min, i), hi = on(max, i), v = on(offset, i);
        if (v < lo)
            ref(result, i) = lo - (lo - v) * 2;
        else if (v > hi)
            ref(result, i) = hi + (v - hi) * 2;
    }
    return result;
}

// Offsets, sizes and insets.

void ScrollView::setContentOffset(Point offset) {
    stopMotion();
    moveContent(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    animateTo(offset, MotionKind::Animation);
}

void ScrollView::moveContent(Point offset) {
    Rect b = bounds();
    if (b.origin == offset)
        return;
    b.origin = offset;
    setBounds(b);
}

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_)
        return;
    contentSize_ = size;
    updateIndicators();
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    if (inset == contentInset_)
        return;
    contentInset_ = inset;
    // A resting view moves into the new range; a moving one re-targets on its next step.
    if (!dragging_ && !endingDrag_ && !motion_ && !zooming_) {
        Point clamped = clampedOffset(contentOffset());
        if (clamped != contentOffset())
            moveContent(clamped);
    }
    updateIndicators();
}

void ScrollView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    updateIndicators();
}

void ScrollView::setBounds(const Rect& bounds) {
    Point old = contentOffset();
    View::setBounds(bounds);
    if (contentOffset() != old) {
        setNeedsLayout();
        updateIndicators();
        contentOffsetDidChange();
        if (auto d = delegate())
            d->scrollViewDidScroll(*this);
    }
}

void ScrollView::layoutSubviews() {
    View::layoutSubviews();
    updateIndicators();
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Rect b = bounds();
    Point o = b.origin;
    if (rect.maxX() > o.x + b.width())
        o.x = rect.maxX() - b.width();
    if (rect.minX() < o.x)
        o.x = rect.minX();
    if (rect.maxY() > o.y + b.height())
        o.y = rect.maxY() - b.height();
    if (rect.minY() < o.y)
        o.y = rect.minY();
    o = clampedOffset(o);
    if (o != contentOffset())
        setContentOffset(o, animated);
}

bool ScrollView::scrollToTop() {
    if (!scrollsToTop)
        return false;
    auto d = delegate();
    if (d && d->scrollViewShouldScrollToTop(*this) == false)
        return false;
    Point top{contentOffset().x, minimumContentOffset().y};
    if (top == contentOffset())
        return false;
    animateTo(top, MotionKind::ScrollToTop);
    return true;
}

// Touches and arbitration.

bool ScrollView::touchesShouldCancelInContentView(View& view) {
    return dynamic_cast<Control*>(&view) == nullptr;
}

void ScrollView::touchDown(const Touch& touch) {
    if (pan_->numberOfTouches() > 0)
        return;  // only the first finger counts
    touchDownTime_ = base::Clock::monotonic();
    touchView_ = touch.view();
    // A finger on a fling in bounds stops it; bounces and page settles run on.
    if (motion_ && decelerating_ && !pagingEnabled && clampedOffset(contentOffset()) == contentOffset())
        interruptMotion();
}

// The innermost scroll view that can move in the drag's direction takes the drag: one that has
// room takes it; one at its edge leaves it to an enclosing one that has room, and bounces only
// when none does. One that cannot move along the drag's axis at all never takes it, so the
// gestures of its content (a swipe across a pager, say) get the drag.
bool ScrollView::panShouldBegin() {
    if (!scrollEnabled)
        return false;
    if (auto content = touchView_.lock(); content && content.get() != this) {
        bool stillDelayed =
            delaysContentTouches && base::Clock::monotonic() - touchDownTime_ < kContentTouchDelay;
        if (!stillDelayed && !(canCancelContentTouches && touchesShouldCancelInContentView(*content)))
            return false;
    }
    Point t = pan_->translationInView(this);
    Axis axis = std::abs(t.x) > std::abs(t.y) ? Axis::X : Axis::Y;
    double direction = -(axis == Axis::X ? t.x : t.y);  // the offset moves against the finger
    if (!canScrollOn(axis))
        return false;
    if (hasRoomToScroll(axis, direction))
        return true;
    for (auto v = superview(); v; v = v->superview()) {
        auto* outer = dynamic_cast<ScrollView*>(v.get());
        if (outer && outer->scrollEnabled && outer->hasRoomToScroll(axis, direction))
            return false;
    }
    return true;
}

// Indicators.

void ScrollView::showIndicators() {
    base::RunLoop::main().cancelPerforms(this);
    bool show[2] = {showsHorizontalScrollIndicator && rangeOn(Axis::X) > kEpsilon,
                    showsVerticalScrollIndicator && rangeOn(Axis::Y) > kEpsilon};
    std::shared_ptr<View> indicators[2] = {horizontalIndicator_, verticalIndicator_};
    for (int i = 0; i < 2; ++i) {
        auto& indicator = indicators[i];
        if (!show[i]) {
            indicator->setHidden(true);
            indicator->removeFromSuperview();
            continue;
        }
        Color color = indicatorStyle == ScrollViewIndicatorStyle::White ? Color::white(1, 0.5)
                      : indicatorStyle == ScrollViewIndicatorStyle::Black ? Color::white(0, 0.5)
                                                                          : Color::white(0, 0.35);
        indicator->setBackgroundColor(color);
        addSubview(indicator);  // to the front
        indicator->setHidden(false);
    }
    updateIndicators();
}

void ScrollView::hideIndicatorsLater() {
    auto& loop = base::RunLoop::main();
    loop.cancelPerforms(this);
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(sharedFromThis());
    loop.perform(this, weak, "hideScrollIndicators", kIndicatorHideDelay, [weak] {
        auto view = weak.lock();
        if (!view || view->dragging_ || view->motion_ || view->zooming_)
            return;
        for (auto& indicator : {view->horizontalIndicator_, view->verticalIndicator_}) {
            indicator->setHidden(true);
            indicator->removeFromSuperview();
        }
    });
}

void ScrollView::flashScrollIndicators() {
    showIndicators();
    hideIndicatorsLater();
}

// Each indicator's length is the visible share of the content, shortened by any pull past an
// edge; it sits in the content's coordinates, so it is placed again after every move.
void ScrollView::updateIndicators() {
    if (!horizontalIndicator_)
        return;
    Rect b = bounds();
    Point offset = b.origin;
    Point min = minimumContentOffset(), max = maximumContentOffset();
    const EdgeInsets& ins = scrollIndicatorInsets;
    for (int i = 0; i < 2; ++i) {
        auto& indicator = i == 0 ? horizontalIndicator_ : verticalIndicator_;
        if (indicator->superview().get() != this)
            continue;
        double visible = i == 0 ? b.width() : b.height();
        double content = i == 0 ? contentSize_.width + contentInset_.left + contentInset_.right
                                : contentSize_.height + contentInset_.top + contentInset_.bottom;
        double track = visible - 2 * kIndicatorMargin - (i == 0 ? ins.left + ins.right : ins.top + ins.bottom);
        double lo = on(min, i), hi = on(max, i), v = on(offset, i);
        double length = content > 0 ? track * std::min(1.0, visible / content) : track;
        if (v < lo)
            length -= lo - v;
        else if (v > hi)
            length -= v - hi;
        length = std::max(kIndicatorMinLength, std::min(length, track));
        double ratio = hi > lo ? std::clamp((v - lo) / (hi - lo), 0.0, 1.0) : 0;
        double along = ratio * (track - length) + kIndicatorMargin;
        if (i == 0) {
            indicator->setFrame({offset.x + ins.left + along,
                                 offset.y + b.height() - ins.bottom - kIndicatorThickness - kIndicatorMargin,
                                 length, kIndicatorThickness});
        } else {
            indicator->setFrame({offset.x + b.width() - ins.right - kIndicatorThickness - kIndicatorMargin,
                                 offset.y + ins.top + along, kIndicatorThickness, length});
        }
    }
}

}  // namespace ui
