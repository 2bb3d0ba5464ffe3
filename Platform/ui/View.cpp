#include "ui/View.h"

#include <algorithm>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_set>
#include <utility>

#include "ui/GestureRecognizer.h"
#include "ui/Window.h"

namespace ui {

std::shared_ptr<View> View::create(const Rect& frame) {
    auto view = std::shared_ptr<View>(new View());
    view->initWithFrame(frame);
    return view;
}

View::~View() = default;

void View::initWithFrame(const Rect& frame) {
    layer();
    if (layer_->delegate.expired())
        layer_->delegate = std::static_pointer_cast<View>(shared_from_this());
    setFrame(frame);
}

const std::shared_ptr<Layer>& View::makeLayer() const {
    layer_ = makeBackingLayer();
    // Not yet owned by a shared_ptr (a constructor asking): initWithFrame sets it later.
    if (auto self = std::const_pointer_cast<Responder>(weak_from_this().lock()))
        layer_->delegate = std::static_pointer_cast<View>(self);
    return layer_;
}

// Geometry and appearance.

void View::setFrame(const Rect& frame) {
    ViewAnimation::viewWillChange(*this);
    layer()->setFrame(frame);
}

void View::setBounds(const Rect& bounds) {
    ViewAnimation::viewWillChange(*this);
    layer()->setBounds(bounds);
}

void View::setCenter(Point center) {
    ViewAnimation::viewWillChange(*this);
    layer()->setPosition(center);
}

void View::setTransform(const AffineTransform& transform) {
    ViewAnimation::viewWillChange(*this);
    layer()->setTransform(Transform3D::fromAffine(transform));
}

void View::setAlpha(double alpha) {
    ViewAnimation::viewWillChange(*this);
    layer()->setOpacity(alpha);
}

void View::setHidden(bool hidden) {
    layer()->setHidden(hidden);
}

void View::setBackgroundColor(const Color& color) {
    ViewAnimation::viewWillChange(*this);
    layer()->setBackgroundColor(color);
}

void View::setClipsToBounds(bool clips) {
    layer()->setMasksToBounds(clips);
}

void View::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    static constexpr ContentsGravity gravities[] = {
        ContentsGravity::Resize,      ContentsGravity::ResizeAspect, ContentsGravity::ResizeAspectFill,
        ContentsGravity::Resize,      ContentsGravity::Center,       ContentsGravity::Top,
        ContentsGravity::Bottom,      ContentsGravity::Left,         ContentsGravity::Right,
        ContentsGravity::TopLeft,     ContentsGravity::TopRight,     ContentsGravity::BottomLeft,
        ContentsGravity::BottomRight,
    };
    layer()->setContentsGravity(gravities[static_cast<int>(mode)]);
}

// The tree.

std::shared_ptr<Window> View::window() const {
    // Each superview is held by its own superview (the root by its owner), so plain pointers
    // stay valid along the walk.
    const View* root = this;
    for (const View* up = root->superview_.lock().get(); up; up = up->superview_.lock().get())
        root = up;
    auto* window = dynamic_cast<const Window*>(root);
    if (!window)
        return nullptr;
    return std::const_pointer_cast<Window>(std::static_pointer_cast<const Window>(window->shared_from_this()));
}

bool View::isDescendantOfView(const View* view) const {
    if (!view)
        return false;
    for (auto current = std::static_pointer_cast<const View>(shared_from_this()); current;
         current = current->superview()) {
        if (current.get() == view)
            return true;
    }
    return false;
}

void View::notifyWindowChange(Window* newWindow, bool after) {
    if (after)
        didMoveToWindow();
    else
        willMoveToWindow(newWindow);
    auto subviews = subviews_;
    for (const auto& subview : subviews)
        subview->notifyWindowChange(newWindow, after);
}

// Puts a subview's layer among this layer's sublayers in the place its view holds: below the
// next subview's layer, else above the previous one's, else on top.
void View::placeLayerOf(const View& subview) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == &subview; });
    if (it == subviews_.end())
        return;
    if (it + 1 != subviews_.end())
        layer()->insertSublayerBelow(subview.layer(), (*(it + 1))->layer().get());
    else if (it != subviews_.begin())
        layer()->insertSublayerAbove(subview.layer(), (*(it - 1))->layer().get());
    else
        layer()->addSublayer(subview.layer());
}

// Takes the view by value: callers may pass a reference into subviews_, which this changes.
void View::insertAt(std::shared_ptr<View> view, size_t index) {
    if (!view || view.get() == this || isDescendantOfView(view.get()))
        return;
    auto oldSuperview = view->superview();
    if (oldSuperview.get() == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        size_t from = static_cast<size_t>(it - subviews_.begin());
        subviews_.erase(it);
        if (from < index)
            --index;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
        placeLayerOf(*view);
        return;
    }
    auto newWindow = window();
    auto oldWindow = view->window();
    bool windowChanges = newWindow != oldWindow;
    if (oldSuperview)
        oldSuperview->willRemoveSubview(*view);
    view->willMoveToSuperview(this);
    if (windowChanges)
        view->notifyWindowChange(newWindow.get(), false);
    if (oldSuperview) {
        std::erase(oldSuperview->subviews_, view);
        oldSuperview->setNeedsLayout();
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = std::static_pointer_cast<View>(shared_from_this());
    placeLayerOf(*view);
    if (windowChanges)
        view->notifyWindowChange(newWindow.get(), true);
    view->didMoveToSuperview();
    didAddSubview(*view);
    setNeedsLayout();
    view->setNeedsLayout();
}

void View::addSubview(const std::shared_ptr<View>& view) {
    insertAt(view, subviews_.size());
}

void View::insertSubviewAtIndex(const std::shared_ptr<View>& view, size_t index) {
    insertAt(view, index);
}

void View::insertSubviewAboveSubview(const std::shared_ptr<View>& view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == sibling; });
    insertAt(view, it == subviews_.end() ? subviews_.size() : static_cast<size_t>(it - subviews_.begin()) + 1);
}

void View::insertSubviewBelowSubview(const std::shared_ptr<View>& view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == sibling; });
    insertAt(view, static_cast<size_t>(it - subviews_.begin()));
}

void View::bringSubviewToFront(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == view; });
    if (it != subviews_.end())
        insertAt(*it, subviews_.size());
}

void View::sendSubviewToBack(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == view; });
    if (it != subviews_.end())
        insertAt(*it, 0);
}

void View::exchangeSubviewAtIndex(size_t index1, size_t index2) {
    if (index1 >= subviews_.size() || index2 >= subviews_.size() || index1 == index2)
        return;
    std::swap(subviews_[index1], subviews_[index2]);
    layer()->exchangeSublayers(subviews_[index1]->layer().get(), subviews_[index2]->layer().get());
}

void View::removeFromSuperview() {
    auto superview = this->superview();
    if (!superview)
        return;
    auto keep = std::static_pointer_cast<View>(shared_from_this());
    auto oldWindow = window();
    superview->willRemoveSubview(*this);
    willMoveToSuperview(nullptr);
    if (oldWindow)
        notifyWindowChange(nullptr, false);
    std::erase(superview->subviews_, keep);
    superview_.reset();
    layer()->removeFromSuperlayer();
    if (oldWindow)
        notifyWindowChange(nullptr, true);
    didMoveToSuperview();
    superview->setNeedsLayout();
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    if (this->tag == tag)
        return std::static_pointer_cast<View>(shared_from_this());
    for (const auto& subview : subviews_) {
        if (auto found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

void View::willMoveToSuperview(View*) {}
void View::didMoveToSuperview() {}
void View::willMoveToWindow(Window*) {}
void View::didMoveToWindow() {}
void View::didAddSubview(View&) {}
void View::willRemoveSubview(View&) {}

// Layout.

Size View::sizeThatFits(Size) const {
    return bounds().size;
}

void View::sizeToFit() {
    Size size = sizeThatFits(bounds().size);
    setFrame({frame().origin, size});
}

void View::layoutSublayersOfLayer(Layer& layer) {
    if (&layer == layer_.get())
        layoutSubviews();
}

void View::layerBoundsSizeDidChange(Layer& layer, Size oldSize) {
    if (&layer != layer_.get())
        return;
    if (autoresizesSubviews)
        resizeSubviews(oldSize);
    if (contentMode_ == ContentMode::Redraw)
        setNeedsDisplay();
}

namespace {

// Shares the change of the superview's length among the flexible parts of one axis (leading
// margin, length, trailing margin) in proportion to their current lengths, or evenly when
// those are all zero.
void resizeAxis(double& origin, double& length, double oldTotal, double newTotal, bool flexLeading,
                bool flexLength, bool flexTrailing) {
    double delta = newTotal - oldTotal;
    int flexible = int(flexLeading) + int(flexLength) + int(flexTrailing);
    if (delta == 0 || flexible == 0)
        return;
    double leading = std::max(0.0, origin);
    double size = std::max(0.0, length);
    double trailing = std::max(0.0, oldTotal - origin - length);
    double sum = (flexLeading ? leading : 0) + (flexLength ? size : 0) + (flexTrailing ? trailing : 0);
    auto share = [&](bool flex, double part) {
        if (!flex)
            return 0.0;
        return sum > 0 ? delta * part / sum : delta / flexible;
    };
    origin += share(flexLeading, leading);
    length += share(flexLength, size);
}

}  // namespace

void View::resizeSubviews(Size oldSize) {
    Size newSize = bounds().size;
    auto subviews = subviews_;
    for (const auto& subview : subviews) {
        Autoresizing mask = subview->autoresizingMask;
        if (mask == Autoresizing::None)
            continue;
        Rect f = subview->frame();
        resizeAxis(f.origin.x, f.size.width, oldSize.width, newSize.width,
                   mask & Autoresizing::FlexibleLeftMargin, mask & Autoresizing::FlexibleWidth,
                   mask & Autoresizing::FlexibleRightMargin);
        resizeAxis(f.origin.y, f.size.height, oldSize.height, newSize.height,
                   mask & Autoresizing::FlexibleTopMargin, mask & Autoresizing::FlexibleHeight,
                   mask & Autoresizing::FlexibleBottomMargin);
        subview->setFrame(f);
    }
}

// Drawing.

namespace {

// The view classes whose drawRect is the plain one, learned as their views are drawn.
struct PlainDrawers {
    std::mutex lock;
    std::unordered_set<std::type_index> classes;
};
PlainDrawers& plainDrawers() {
    static PlainDrawers drawers;
    return drawers;
}

// The view whose drawing reached the plain drawRect (the drawing thread's latest).
thread_local const View* tPlainDrawRectReached = nullptr;

}  // namespace

// The plain drawRect draws nothing, and a class that keeps it is not drawn at all: the first
// drawing of one of its views tells so, and its other views are spared a drawing space (and
// the look for drawn pixels). An override draws all of its content, without calling this one.
void View::drawRect(GraphicsContext&, const Rect&) { tPlainDrawRectReached = this; }

bool View::drawsLayer(Layer& layer) {
    if (&layer != layer_.get() || typeid(*this) == typeid(View))
        return false;
    PlainDrawers& plain = plainDrawers();
    std::lock_guard guard(plain.lock);
    return !plain.classes.contains(std::type_index(typeid(*this)));
}

bool View::drawLayer(Layer& layer, GraphicsContext& context) {
    if (&layer != layer_.get())
        return false;
    tPlainDrawRectReached = nullptr;
    drawRect(context, bounds());
    if (std::exchange(tPlainDrawRectReached, nullptr) != this)
        return true;
    // The class keeps the plain drawRect: none of its views draws anything.
    PlainDrawers& plain = plainDrawers();
    std::lock_guard guard(plain.lock);
    plain.classes.insert(std::type_index(typeid(*this)));
    return false;
}

// Hit testing and conversions.

bool View::pointInside(Point point, Event*) {
    return bounds().contains(point);
}

std::shared_ptr<View> View::hitTest(Point point, Event* event) {
    if (!userInteractionEnabled || isHidden() || alpha() < 0.01)
        return nullptr;
    if (!pointInside(point, event))
        return nullptr;
    auto subviews = subviews_;
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        AffineTransform toSuper = (*it)->layer()->transformToSuperlayer();
        if (!toSuper.isInvertible())
            continue;
        if (auto hit = (*it)->hitTest(toSuper.inverted().apply(point), event))
            return hit;
    }
    return std::static_pointer_cast<View>(shared_from_this());
}

Point View::convertPointToView(Point p, const View* toView) const {
    return layer()->convertPointToLayer(p, toView ? toView->layer().get() : nullptr);
}

Point View::convertPointFromView(Point p, const View* fromView) const {
    return layer()->convertPointFromLayer(p, fromView ? fromView->layer().get() : nullptr);
}

Rect View::convertRectToView(const Rect& r, const View* toView) const {
    return layer()->convertRectToLayer(r, toView ? toView->layer().get() : nullptr);
}

Rect View::convertRectFromView(const Rect& r, const View* fromView) const {
    return layer()->convertRectFromLayer(r, fromView ? fromView->layer().get() : nullptr);
}

// Gestures and responders.

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer)
        return;
    if (auto owner = recognizer->view(); owner && owner.get() != this)
        owner->removeGestureRecognizer(recognizer.get());
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) != gestureRecognizers_.end())
        return;
    gestureRecognizers_.push_back(recognizer);
    recognizer->view_ = std::static_pointer_cast<View>(shared_from_this());
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                           [&](const auto& r) { return r.get() == recognizer; });
    if (it == gestureRecognizers_.end())
        return;
    auto keep = *it;
    gestureRecognizers_.erase(it);
    keep->view_.reset();
}

std::shared_ptr<Responder> View::nextResponder() const {
    if (auto controller = viewDelegate.lock())
        return controller;
    return superview();
}

bool View::endEditing(bool force) {
    auto win = window();
    auto current = std::dynamic_pointer_cast<View>(firstResponderOfWindow(win.get()));
    if (!current || !current->isDescendantOfView(this))
        return true;
    bool wasForced = isForcedResign();
    setForcedResign(force || wasForced);
    bool resigned = current->resignFirstResponder();
    setForcedResign(wasForced);
    return resigned;
}

namespace {
View::BackingLayerFactory gDefaultBackingLayerFactory = nullptr;
}  // namespace

std::shared_ptr<Layer> View::makeBackingLayer() const {
    return gDefaultBackingLayerFactory ? gDefaultBackingLayerFactory() : Layer::create();
}

void View::setDefaultBackingLayerFactory(BackingLayerFactory factory) {
    gDefaultBackingLayerFactory = factory;
}

}  // namespace ui
