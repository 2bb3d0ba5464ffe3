// Scroll view zooming: the delegate's view for zooming gets a scale transform (its top-left
// corner kept) and the content size follows its frame; pinches stretch past the limits and
// spring back.
#include <algorithm>
#include <cmath>

#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/ScrollView.h"

namespace ui {

std::shared_ptr<View> ScrollView::zoomView() {
    auto d = delegate();
    return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

bool ScrollView::canZoom() {
    return maximumZoomScale > minimumZoomScale && zoomView() != nullptr;
}

void ScrollView::applyZoomScale(double scale) {
    auto view = zoomView();
    if (!view || scale <= 0)
        return;
    Point origin = view->frame().origin;
    Size size = view->bounds().size;
    view->setTransform(AffineTransform::scale(scale, scale));
    view->setCenter({origin.x + size.width * scale / 2, origin.y + size.height * scale / 2});
    bool changed = scale != zoomScale_;
    zoomScale_ = scale;
    setContentSize(view->frame().size);
    if (changed) {
        if (auto d = delegate())
            d->scrollViewDidZoom(*this);
    }
}

Point ScrollView::offsetForZoom(double scale, Point anchor) {
    auto view = zoomView();
    Point offset = contentOffset();
    if (!view || zoomScale_ <= 0)
        return offset;
    Point origin = view->frame().origin;
    double ratio = scale / zoomScale_;
    Point content{offset.x + anchor.x, offset.y + anchor.y};
    Point scaled{origin.x + (content.x - origin.x) * ratio, origin.y + (content.y - origin.y) * ratio};
    return {scaled.x - anchor.x, scaled.y - anchor.y};
}

void ScrollView::setZoomScale(double scale, bool animated) {
    auto view = zoomView();
    if (!view)
        return;
    double s = std::clamp(scale, std::min(minimumZoomScale, maximumZoomScale), maximumZoomScale);
    Size size = bounds().size;
    Point offset = offsetForZoom(s, {size.width / 2, size.height / 2});
    Size viewSize = view->bounds().size;
    offset = clampedOffset(offset, {viewSize.width * s, viewSize.height * s});
    if (s == zoomScale_ && offset == contentOffset())
        return;
    if (animated) {
        animateZoom(s, offset);
        return;
    }
    stopMotion();
    applyZoomScale(s);
    moveContent(offset);
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    auto view = zoomView();
    if (!view || rect.isEmpty())
        return;
    Rect r = rect.standardized();
    Size size = bounds().size;
    double s = std::min(size.width / r.width(), size.height / r.height());
    s = std::clamp(s, std::min(minimumZoomScale, maximumZoomScale), maximumZoomScale);
    Point origin = view->frame().origin;
    Rect viewBounds = view->bounds();
    Point center{origin.x + (r.midX() - viewBounds.x()) * s, origin.y + (r.midY() - viewBounds.y()) * s};
    Point offset = clampedOffset({center.x - size.width / 2, center.y - size.height / 2},
                                 {viewBounds.width() * s, viewBounds.height() * s});
    if (animated) {
        animateZoom(s, offset);
        return;
    }
    stopMotion();
    applyZoomScale(s);
    moveContent(offset);
}

void ScrollView::handlePinch() {
    auto keep = sharedFromThis();
    auto view = zoomView();
    auto d = delegate();
    GestureState state = pinch_->state();
    if (state == GestureState::Began) {
        interruptMotion();
        zooming_ = true;
        pinchStartScale_ = zoomScale_;
        showIndicators();
        if (d)
            d->scrollViewWillBeginZooming(*this, view.get());
    }
    if (!view)
        zooming_ = false;
    if (!zooming_)
        return;
    if (state == GestureState::Began || state == GestureState::Changed) {
        double s = pinchStartScale_ * pinch_->scale();
        double lo = std::min(minimumZoomScale, maximumZoomScale), hi = maximumZoomScale;
        // Past a limit the scale follows the fingers by the square root of the excess.
        if (s > hi)
            s = bouncesZoom ? hi * std::sqrt(s / hi) : hi;
        else if (s < lo)
            s = bouncesZoom ? lo * std::sqrt(s / lo) : lo;
        Point location = pinch_->locationInView(this);
        Point offset = contentOffset();
        pinchAnchor_ = {location.x - offset.x, location.y - offset.y};
        Point next = offsetForZoom(s, pinchAnchor_);
        applyZoomScale(s);
        moveContent(next);
        return;
    }
    if (state != GestureState::Ended && state != GestureState::Cancelled)
        return;
    zooming_ = false;
    if (dragging_) {
        // A drag that goes on counts from here.
        dragStart_ = unbanded(contentOffset());
        pan_->setTranslation({0, 0}, this);
    }
    double s = std::clamp(zoomScale_, std::min(minimumZoomScale, maximumZoomScale), maximumZoomScale);
    Size viewSize = view->bounds().size;
    Point offset = clampedOffset(offsetForZoom(s, pinchAnchor_), {viewSize.width * s, viewSize.height * s});
    if (s != zoomScale_ || (!dragging_ && offset != contentOffset())) {
        animateZoom(s, dragging_ ? contentOffset() : offset);
        return;
    }
    if (!dragging_)
        hideIndicatorsLater();
    if (d)
        d->scrollViewDidEndZooming(*this, view.get(), zoomScale_);
}

}  // namespace ui
