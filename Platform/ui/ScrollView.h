// Scroll views: a window onto content larger than the view, moved by dragging, flinging,
// paging and zooming.
//
// Contract:
// - Main thread only. The content offset is the bounds' origin. Without bouncing the offset
//   stays within [-inset.top/left, contentSize + inset.bottom/right - bounds]; with it a drag
//   may pull past the edges (by half the finger's travel) and the view springs back when the
//   finger lifts.
// - Dragging is a pan gesture recognizer of the view (panGestureRecognizer()); of nested
//   scroll views the innermost that can move in the drag's direction takes it (one at its
//   edge leaves it to an outer one that can); one that cannot move along the drag's axis at
//   all (no range there, no alwaysBounce) never takes it, and the content's own gestures get
//   the drag. A touch-down stops a fling that is in bounds.
//   The recognizers' delegate is the scroll view's own: do not replace it.
//   Zooming is a pinch recognizer that begins only when the delegate answers
//   viewForZoomingInScrollView and the scale limits differ; the zoomed view gets a scale
//   transform with its top-left corner kept and the content size follows its frame. A pinch
//   past the limits stretches by the square root of the excess (with bouncesZoom) and
//   springs back over 0.3 s before scrollViewDidEndZooming.
// - A fling decelerates on the run loop's clock (base::Clock): the velocity decays by the
//   deceleration rate per millisecond (0.998 normal, 0.99 fast) until it falls below 0.05
//   points/ms or it reaches an edge (where, with bounces, it overshoots and springs back);
//   with paging the offset settles over 0.3 s on the nearest page, or the next one in a
//   flick's direction (one page at most). setContentOffset(animated) moves over 0.3 s.
// - The delegate is held weakly and told, in this order for a drag and fling:
//   scrollViewWillBeginDragging, scrollViewDidScroll (each move),
//   scrollViewWillEndDragging (velocity in points/ms, target offset it may change),
//   scrollViewDidEndDragging (decelerate: whether it will move on),
//   scrollViewWillBeginDecelerating, scrollViewDidScroll..., scrollViewDidEndDecelerating.
//   A release with no fling while pulled past an edge decelerates too (the spring-back), and
//   its target follows inset changes made meanwhile (pull-to-refresh sets one in
//   scrollViewDidEndDragging). An animated setContentOffset ends with
//   scrollViewDidEndScrollingAnimation, scrollToTop with scrollViewDidScrollToTop, an animated
//   zoom with scrollViewDidEndZooming. Changing the inset of a resting view moves its offset
//   into the new range (inside an animation block, animated).
// - The indicators are subviews only while shown: from the start of a move until 0.5 s after
//   it ends. Offset changes mark the view for layout (content placed by layoutSubviews
//   follows the scrolling).
#pragma once

#include <memory>
#include <optional>

#include "ui/View.h"

namespace ui {

class PanGestureRecognizer;
class PinchGestureRecognizer;
class ScrollView;

enum class ScrollViewIndicatorStyle { Default, Black, White };
enum class ScrollViewKeyboardDismissMode { None, OnDrag, Interactive };

inline constexpr double kScrollViewDecelerationRateNormal = 0.998;
inline constexpr double kScrollViewDecelerationRateFast = 0.99;

// Every method is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewWillEndDragging(ScrollView&, Point /*velocity*/, Point& /*targetContentOffset*/) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    // The view that zooms; nullptr: not implemented (no zooming).
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView&, View* /*view*/) {}
    virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, double /*scale*/) {}
    // Default true.
    virtual std::optional<bool> scrollViewShouldScrollToTop(ScrollView&) { return std::nullopt; }
    virtual void scrollViewDidScrollToTop(ScrollView&) {}
};

class ScrollView : public View {
public:
    static std::shared_ptr<ScrollView> create(const Rect& frame = {});
    std::string className() const override { return "ScrollView"; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ScrollViewDelegate>& delegate) { delegate_ = delegate; }

    Point contentOffset() const { return bounds().origin; }
    // Moves at once (telling the delegate scrollViewDidScroll when it changed).
    virtual void setContentOffset(Point offset);
    void setContentOffset(Point offset, bool animated);
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size size);
    EdgeInsets contentInset() const { return contentInset_; }
    virtual void setContentInset(const EdgeInsets& inset);
    EdgeInsets scrollIndicatorInsets;
    // Scrolls the least that shows `rect` (content coordinates).
    void scrollRectToVisible(const Rect& rect, bool animated);
    // The smallest and largest offsets a resting view may take.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    bool scrollEnabled = true;
    bool pagingEnabled = false;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool directionalLockEnabled = false;
    bool scrollsToTop = true;
    bool showsHorizontalScrollIndicator = true;
    bool showsVerticalScrollIndicator = true;
    ScrollViewIndicatorStyle indicatorStyle = ScrollViewIndicatorStyle::Default;
    ScrollViewKeyboardDismissMode keyboardDismissMode = ScrollViewKeyboardDismissMode::None;
    bool delaysContentTouches = true;
    bool canCancelContentTouches = true;
    double decelerationRate = kScrollViewDecelerationRateNormal;
    // Shows the indicators briefly.
    void flashScrollIndicators();
    // The indicator views (hidden while nothing moves); for tests and dumps.
    std::shared_ptr<View> horizontalScrollIndicator() const { return horizontalIndicator_; }
    std::shared_ptr<View> verticalScrollIndicator() const { return verticalIndicator_; }

    // Zoom.
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale = 1;
    double maximumZoomScale = 1;
    bool bouncesZoom = true;
    void zoomToRect(const Rect& rect, bool animated);
    bool isZooming() const { return zooming_; }
    bool isZoomBouncing() const { return zoomBouncing_; }

    // What is going on.
    // The finger is down on the content (a drag may start).
    bool isTracking() const;
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    // Scrolls to the top as a status-bar tap does (when scrollsToTop and the delegate agree).
    bool scrollToTop();

    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
    std::shared_ptr<PinchGestureRecognizer> pinchGestureRecognizer() const { return pinch_; }

    // Whether touches in content views may be cancelled for a drag; true except for controls.
    // Asked when a drag would begin over a content view that has had its touch for longer
    // than the content-touch delay (0.15 s, when delaysContentTouches); false keeps the touch
    // with the view and no drag begins (nor does one with canCancelContentTouches false).
    virtual bool touchesShouldCancelInContentView(View& view);

    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;
    void layoutSubviews() override;
    void initWithFrame(const Rect& frame) override;

protected:
    ScrollView() = default;
    // For subclasses (tables): called after every offset change, before the delegate hears it.
    virtual void contentOffsetDidChange() {}

private:
    struct Motion;           // the running deceleration, bounce or animated move (ScrollViewMotion.cpp)
    struct GestureDelegate;  // arbitration of the pan and pinch recognizers
    enum class Axis { X, Y };
    // How a motion ends: which delegate call closes it.
    enum class MotionKind { Deceleration, Animation, ScrollToTop, Zoom };

    void handlePan();
    void handlePinch();
    void stopMotion();
    void updateIndicators();

    // Geometry (ScrollView.cpp).
    double rangeOn(Axis axis) const;
    bool canScrollOn(Axis axis) const;  // has range, or always bounces on that axis
    bool hasRoomToScroll(Axis axis, double direction) const;
    Point clampedOffset(Point offset) const;
    Point clampedOffset(Point offset, Size contentSize) const;
    Point rubberBanded(Point raw) const;
    Point unbanded(Point offset) const;
    void moveContent(Point offset);  // sets the offset, keeping any motion going
    bool panShouldBegin();
    void touchDown(const Touch& touch);
    void showIndicators();
    void hideIndicatorsLater();

    // Drags and motions (ScrollViewMotion.cpp).
    void beginDrag();
    void dragMoved();
    void endDrag(bool cancelled);
    Point pagingTarget(Point offset, Point velocity) const;
    void startMotion(std::shared_ptr<Motion> motion);
    void stepMotion();
    void finishMotion();
    void animateTo(Point offset, MotionKind kind);
    void interruptMotion();  // a drag or pinch takes over: stops, closing a deceleration

    // Zoom (ScrollViewZoom.cpp).
    std::shared_ptr<View> zoomView();
    bool canZoom();
    void applyZoomScale(double scale);
    Point offsetForZoom(double scale, Point anchor);  // keeps the content under `anchor` (view point)
    void animateZoom(double scale, Point offset);

    std::weak_ptr<ScrollViewDelegate> delegate_;
    Size contentSize_;
    EdgeInsets contentInset_;
    double zoomScale_ = 1;
    bool zooming_ = false;
    bool zoomBouncing_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool endingDrag_ = false;  // inside the end-of-drag delegate calls
    int lockedAxis_ = -1;      // directional lock: the axis a drag keeps to (-1: none)
    Point dragStart_;          // unbanded offset the drag counts from
    double lastDragMove_ = 0;
    double touchDownTime_ = 0;
    std::weak_ptr<View> touchView_;
    double pinchStartScale_ = 1;
    Point pinchAnchor_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    std::shared_ptr<GestureDelegate> gestureDelegate_;
    std::shared_ptr<View> horizontalIndicator_;
    std::shared_ptr<View> verticalIndicator_;
    std::shared_ptr<Motion> motion_;
};

}  // namespace ui
