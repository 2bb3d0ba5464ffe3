#include "ui/Layer.h"

#include <algorithm>
#include <typeinfo>

#include "base/RunLoop.h"
#include "base/TestingReset.h"
#include "ui/Animation.h"
#include "ui/Image.h"

namespace ui {

namespace {

// Layers marked for layout since the last pass; the pass runs once per run-loop turn.
struct LayoutScheduler {
    std::vector<std::weak_ptr<Layer>> marked;
    bool posted = false;
    uint64_t generation = 0;  // of the posted pass
};

LayoutScheduler& layoutScheduler() {
    static auto* scheduler = new LayoutScheduler();  // lives as long as the main loop's tasks
    return *scheduler;
}

std::shared_ptr<const Layer> rootOf(const Layer& layer) {
    auto root = layer.shared_from_this();
    while (auto up = root->superlayer())
        root = up;
    return root;
}

}  // namespace

void Layer::runLayoutPass() {
    auto& scheduler = layoutScheduler();
    scheduler.posted = false;
    auto marked = std::move(scheduler.marked);
    scheduler.marked.clear();
    // Layers marked during the pass are listed for the next one.
    for (const auto& weak : marked) {
        if (auto layer = weak.lock())
            layer->inLayoutList_ = false;
    }
    for (const auto& weak : marked) {
        auto root = weak.lock();
        if (!root)
            continue;
        while (auto up = root->superlayer())
            root = up;
        root->layoutIfNeeded();  // nothing to do for roots already laid out in this pass
    }
}

std::shared_ptr<Layer> Layer::create() {
    return std::shared_ptr<Layer>(new Layer());
}

Layer::~Layer() {
    for (auto& sublayer : sublayers_)
        sublayer->superlayer_.reset();
}

// Geometry.

void Layer::setBounds(const Rect& bounds) {
    Size old = bounds_.size;
    bounds_ = bounds;
    if (old != bounds_.size)
        boundsSizeChanged(old);
}

void Layer::setPosition(Point position) {
    position_ = position;
}

void Layer::setAnchorPoint(Point anchorPoint) {
    anchorPoint_ = anchorPoint;
}

AffineTransform Layer::transformToSuperlayer() const {
    double ax = bounds_.origin.x + anchorPoint_.x * bounds_.size.width;
    double ay = bounds_.origin.y + anchorPoint_.y * bounds_.size.height;
    return AffineTransform::translation(-ax, -ay)
        .concat(transform_.affine())
        .concat(AffineTransform::translation(position_.x, position_.y));
}

Rect Layer::frame() const {
    return transformToSuperlayer().apply(bounds_);
}

void Layer::setFrame(const Rect& frame) {
    Size old = bounds_.size;
    if (transform_.isIdentity()) {
        bounds_.size = frame.size;
        position_ = {frame.origin.x + anchorPoint_.x * frame.size.width,
                     frame.origin.y + anchorPoint_.y * frame.size.height};
    } else {
        Rect current = this->frame();
        bounds_.size.width = current.size.width != 0
                                 ? bounds_.size.width * frame.size.width / current.size.width
                                 : frame.size.width;
        bounds_.size.height = current.size.height != 0
                                  ? bounds_.size.height * frame.size.height / current.size.height
                                  : frame.size.height;
        Rect moved = this->frame();
        position_.x += frame.origin.x - moved.origin.x;
        position_.y += frame.origin.y - moved.origin.y;
    }
    if (old != bounds_.size)
        boundsSizeChanged(old);
}

void Layer::setTransform(const Transform3D& transform) {
    transform_ = transform;
}

void Layer::boundsSizeChanged(Size oldSize) {
    setNeedsLayout();
    if (auto owner = delegate.lock())
        owner->layerBoundsSizeDidChange(*this, oldSize);
}

AffineTransform Layer::transformToRoot() const {
    AffineTransform t = transformToSuperlayer();
    for (auto up = superlayer(); up; up = up->superlayer())
        t = t.concat(up->transformToSuperlayer());
    return t;
}

namespace {

// From a layer's coordinates to its root's (root's own transform excluded).
AffineTransform toRootSpace(const Layer& layer) {
    AffineTransform t;
    const Layer* current = &layer;
    for (auto up = current->superlayer(); up; up = up->superlayer()) {
        t = t.concat(current->transformToSuperlayer());
        current = up.get();
    }
    return t;
}

// From `from`'s coordinates to `to`'s: inside one tree through the root, otherwise through
// the roots' parent space (the screen, for windows).
AffineTransform between(const Layer& from, const Layer* to) {
    if (!to)
        return toRootSpace(from);
    auto fromRoot = rootOf(from);
    auto toRoot = rootOf(*to);
    if (fromRoot == toRoot)
        return toRootSpace(from).concat(toRootSpace(*to).inverted());
    AffineTransform fromScreen = toRootSpace(from).concat(fromRoot->transformToSuperlayer());
    AffineTransform toScreen = toRootSpace(*to).concat(toRoot->transformToSuperlayer());
    return fromScreen.concat(toScreen.inverted());
}

}  // namespace

Point Layer::convertPointToLayer(Point p, const Layer* toLayer) const {
    return between(*this, toLayer).apply(p);
}

Point Layer::convertPointFromLayer(Point p, const Layer* fromLayer) const {
    if (!fromLayer)
        return toRootSpace(*this).inverted().apply(p);
    return fromLayer->convertPointToLayer(p, this);
}

Rect Layer::convertRectToLayer(const Rect& r, const Layer* toLayer) const {
    return between(*this, toLayer).apply(r);
}

Rect Layer::convertRectFromLayer(const Rect& r, const Layer* fromLayer) const {
    if (!fromLayer)
        return toRootSpace(*this).inverted().apply(r);
    return fromLayer->convertRectToLayer(r, this);
}

// Appearance.

void Layer::setOpacity(double opacity) {
    opacity_ = std::clamp(opacity, 0.0, 1.0);
}

void Layer::setHidden(bool hidden) {
    hidden_ = hidden;
}

void Layer::setBackgroundColor(const Color& color) {
    backgroundColor_ = color;
}

void Layer::setCornerRadius(double radius) {
    cornerRadius_ = std::max(0.0, radius);
}

void Layer::setMasksToBounds(bool masks) {
    masksToBounds_ = masks;
}

void Layer::setBorderWidth(double width) {
    borderWidth_ = std::max(0.0, width);
}

void Layer::setBorderColor(const Color& color) {
    borderColor_ = color;
}

void Layer::setShadowColor(const Color& color) {
    shadowColor_ = color;
}

void Layer::setShadowOpacity(double opacity) {
    shadowOpacity_ = std::clamp(opacity, 0.0, 1.0);
}

void Layer::setShadowOffset(Size offset) {
    shadowOffset_ = offset;
}

void Layer::setShadowRadius(double radius) {
    shadowRadius_ = std::max(0.0, radius);
}

void Layer::setShadowPath(std::optional<BezierPath> path) {
    shadowPath_ = std::move(path);
}

void Layer::setContents(std::shared_ptr<const Image> image) {
    contents_ = std::move(image);
}

void Layer::setContentsGravity(ContentsGravity gravity) {
    contentsGravity_ = gravity;
}

void Layer::setContentsScale(double scale) {
    if (scale > 0)
        contentsScale_ = scale;
}

void Layer::setMask(std::shared_ptr<Layer> mask) {
    if (mask && (mask.get() == this || isDescendantOf(mask.get())))
        return;
    if (mask)
        mask->removeFromSuperlayer();
    mask_ = std::move(mask);
}

// The tree.

void Layer::insertAt(const std::shared_ptr<Layer>& layer, size_t index) {
    if (!layer || layer.get() == this || isDescendantOf(layer.get()))
        return;
    auto keep = layer;  // the old superlayer may hold the only reference
    if (auto old = layer->superlayer()) {
        auto& list = old->sublayers_;
        auto it = std::find(list.begin(), list.end(), layer);
        if (it != list.end()) {
            if (old.get() == this && static_cast<size_t>(it - list.begin()) < index)
                --index;
            list.erase(it);
        }
    }
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->superlayer_ = weak_from_this();
    if (layer->needsLayout_ || layer->descendantNeedsLayout_)
        layer->markAncestorsForLayout();
    setNeedsLayout();
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    insertAt(layer, sublayers_.size());
}

void Layer::insertSublayerAtIndex(const std::shared_ptr<Layer>& layer, size_t index) {
    insertAt(layer, index);
}

void Layer::insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling) {
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                           [&](const auto& l) { return l.get() == sibling; });
    insertAt(layer, static_cast<size_t>(it - sublayers_.begin()));
}

void Layer::insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling) {
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                           [&](const auto& l) { return l.get() == sibling; });
    insertAt(layer, it == sublayers_.end() ? sublayers_.size()
                                           : static_cast<size_t>(it - sublayers_.begin()) + 1);
}

void Layer::replaceSublayer(const Layer* oldLayer, const std::shared_ptr<Layer>& newLayer) {
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                           [&](const auto& l) { return l.get() == oldLayer; });
    if (it == sublayers_.end() || !newLayer || newLayer.get() == oldLayer)
        return;
    size_t index = static_cast<size_t>(it - sublayers_.begin());
    (*it)->removeFromSuperlayer();
    insertAt(newLayer, index);
}

void Layer::removeFromSuperlayer() {
    auto up = superlayer();
    if (!up)
        return;
    auto keep = shared_from_this();
    auto& list = up->sublayers_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    superlayer_.reset();
    up->setNeedsLayout();
}

void Layer::exchangeSublayers(const Layer* a, const Layer* b) {
    auto find = [&](const Layer* l) {
        return std::find_if(sublayers_.begin(), sublayers_.end(),
                            [&](const auto& s) { return s.get() == l; });
    };
    auto ia = find(a), ib = find(b);
    if (ia != sublayers_.end() && ib != sublayers_.end())
        std::iter_swap(ia, ib);
}

bool Layer::isDescendantOf(const Layer* layer) const {
    for (const Layer* current = this; current;) {
        if (current == layer)
            return true;
        auto up = current->superlayer_.lock();
        current = up.get();
    }
    return false;
}

// Layout and display.

void Layer::markAncestorsForLayout() {
    for (auto up = superlayer(); up && !up->descendantNeedsLayout_; up = up->superlayer())
        up->descendantNeedsLayout_ = true;
}

void Layer::setNeedsLayout() {
    if (!needsLayout_) {
        needsLayout_ = true;
        markAncestorsForLayout();
        if (!inLayoutList_) {
            std::weak_ptr<Layer> self = weak_from_this();
            inLayoutList_ = !self.expired();  // one not yet owned cannot be found by the pass
            layoutScheduler().marked.push_back(std::move(self));
        }
    }
    auto& scheduler = layoutScheduler();
    if (!scheduler.posted && !scheduler.marked.empty()) {
        scheduler.posted = true;
        // A pass thrown away unrun (a loop cleared of its tasks) must not block the next.
        struct Unblock {
            explicit Unblock(uint64_t g) : generation(g) {}
            uint64_t generation;
            ~Unblock() {
                if (layoutScheduler().generation == generation)
                    layoutScheduler().posted = false;
            }
        };
        auto unblock = std::make_unique<Unblock>(++scheduler.generation);
        base::RunLoop::main().post([unblock = std::move(unblock)] { runLayoutPass(); });
    }
}

void Layer::layoutIfNeeded() {
    if (!needsLayout_ && !descendantNeedsLayout_)
        return;
    auto keep = shared_from_this();
    if (needsLayout_) {
        needsLayout_ = false;
        layoutSublayers();
    }
    // Laying out this layer may have marked sublayers; they set the flag again.
    if (!descendantNeedsLayout_)
        return;
    descendantNeedsLayout_ = false;
    auto sublayers = sublayers_;
    for (const auto& sublayer : sublayers) {
        if (sublayer->superlayer_.lock().get() == this)
            sublayer->layoutIfNeeded();
    }
}

void Layer::layoutSublayers() {
    if (auto owner = delegate.lock())
        owner->layoutSublayersOfLayer(*this);
}

void Layer::setNeedsDisplay() {
    needsDisplay_ = true;
}

bool Layer::mayDraw() {
    if (typeid(*this) != typeid(Layer))
        return true;  // a subclass may draw in drawInContext
    auto owner = delegate.lock();
    return owner && owner->drawsLayer(*this);
}

bool Layer::drawInContext(GraphicsContext& context) {
    if (auto owner = delegate.lock())
        return owner->drawLayer(*this, context);
    return false;
}

// Animation storage.

void Layer::addAnimation(std::shared_ptr<Animation> animation, std::string key) {
    if (!animation)
        return;
    removeAnimation(key);
    // The layer keeps a scheduled copy (see ui/Animation.h).
    auto scheduled = AnimationSchedule::attach(*this, *animation, key);
    animations_.emplace_back(std::move(key), std::move(scheduled));
}

void Layer::removeAnimation(const std::string& key) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const auto& entry) { return entry.first == key; });
    if (it == animations_.end())
        return;
    auto removed = std::move(it->second);
    animations_.erase(it);
    AnimationSchedule::detach(*removed);
}

void Layer::removeAllAnimations() {
    auto removed = std::move(animations_);
    animations_.clear();
    for (auto& entry : removed)
        AnimationSchedule::detach(*entry.second);
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
    for (const auto& [k, animation] : animations_) {
        if (k == key)
            return animation;
    }
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : animations_)
        keys.push_back(entry.first);
    return keys;
}

void resetLayoutForTesting() {
    // A later generation, so that no pass posted before the reset can count as the current one.
    uint64_t generation = layoutScheduler().generation + 1;
    layoutScheduler() = LayoutScheduler{};
    layoutScheduler().generation = generation;
}

}  // namespace ui
