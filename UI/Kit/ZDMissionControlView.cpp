#include "UI/Kit/ZDMissionControlView.h"

#include <algorithm>
#include <cmath>

#include "Assist/ZDImage.h"
#include "UI/Kit/UIButtonEX.h"
#include "base/Timer.h"
#include "ui/Touch.h"

namespace {

constexpr double kPickUpDuration = 0.3;
constexpr double kPickUpScale = 1.1;
constexpr double kPickUpAlpha = 0.7;
constexpr double kRemovedAlpha = 0.1;
constexpr double kCloseHitOutset = 15;

// The drag handle: a button that lets its actions see the event being handled, since the
// reordering follows that event's touches.
class DragHandle final : public ui::Button {
public:
    static std::shared_ptr<DragHandle> create() {
        std::shared_ptr<DragHandle> button(new DragHandle());
        button->initWithFrame({});
        return button;
    }
    ui::Event* currentEvent() const { return event_; }

    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override { handle(event, [&] { ui::Button::touchesBegan(touches, event); }); }
    void touchesMoved(const ui::TouchSet& touches, ui::Event& event) override { handle(event, [&] { ui::Button::touchesMoved(touches, event); }); }
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override { handle(event, [&] { ui::Button::touchesEnded(touches, event); }); }
    void touchesCancelled(const ui::TouchSet& touches, ui::Event& event) override {
        handle(event, [&] { ui::Button::touchesCancelled(touches, event); });
    }

private:
    DragHandle() = default;
    template <class F>
    void handle(ui::Event& event, F&& f) {
        event_ = &event;
        f();
        event_ = nullptr;
    }
    ui::Event* event_ = nullptr;
};

bool intersects(const ui::Rect& a, const ui::Rect& b) {
    return a.x() < b.x() + b.width() && b.x() < a.x() + a.width() && a.y() < b.y() + b.height() &&
           b.y() < a.y() + a.height() && a.width() > 0 && a.height() > 0 && b.width() > 0 && b.height() > 0;
}

ui::IndexPath pathForRow(int row) {
    return ui::IndexPath::indexPathForRow(row, 0);
}

}  // namespace

// ZDMissionControlViewItem

std::shared_ptr<ZDMissionControlViewItem> ZDMissionControlViewItem::create(const std::string& reuseIdentifier) {
    std::shared_ptr<ZDMissionControlViewItem> item(new ZDMissionControlViewItem());
    item->initWithReuseIdentifier(reuseIdentifier);
    return item;
}

std::shared_ptr<ZDMissionControlViewItem> ZDMissionControlViewItem::createWithFrame(const ui::Rect& frame) {
    std::shared_ptr<ZDMissionControlViewItem> item(new ZDMissionControlViewItem());
    item->initWithFrame(frame);
    return item;
}

void ZDMissionControlViewItem::initWithReuseIdentifier(const std::string& reuseIdentifier) {
    initWithFrame({0, 0, 320, 416});
    reuseIdentifier_ = reuseIdentifier;
    std::weak_ptr<ZDMissionControlViewItem> weak = std::static_pointer_cast<ZDMissionControlViewItem>(sharedFromThis());

    auto handle = DragHandle::create();
    dragBtn_ = handle;
    std::weak_ptr<DragHandle> weakHandle = handle;
    auto forward = [weak, weakHandle](void (ZDMissionControlViewItem::*step)(ui::Event*)) {
        return [weak, weakHandle, step](ui::Control&, unsigned) {
            auto self = weak.lock();
            auto h = weakHandle.lock();
            if (self && h)
                ((*self).*step)(h->currentEvent());
        };
    };
    handle->addTarget(nullptr, forward(&ZDMissionControlViewItem::onBeginDrag), ui::ControlEventTouchDown);
    handle->addTarget(nullptr, forward(&ZDMissionControlViewItem::onEndDrag),
                      ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside);
    handle->addTarget(nullptr, forward(&ZDMissionControlViewItem::onDragging),
                      ui::ControlEventTouchDragInside | ui::ControlEventTouchDragOutside);
    addSubview(dragBtn_);

    closeBtn_ = ui::Button::create();
    UIButtonEX::setHitEdgeInsets(*closeBtn_, {-kCloseHitOutset, -kCloseHitOutset, -kCloseHitOutset, -kCloseHitOutset});
    closeBtn_->setBackgroundImage(ZDImage::imageNamed("close"), ui::ControlStateNormal);
    closeBtn_->addTarget(nullptr, [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock())
            self->onClose();
    }, ui::ControlEventTouchUpInside);
    addSubview(closeBtn_);
}

void ZDMissionControlViewItem::touchesBegan(const ui::TouchSet& touches, ui::Event& event) {
    auto strip = controlView.lock();
    if (strip && !strip->inReorderMode() && !touches.empty()) {
        startTouch_ = touches.front()->locationInView(superview().get());
        startFrameOrigin_ = frame().origin;
        strip->scrollEnabled = false;
    }
    ui::View::touchesBegan(touches, event);
}

void ZDMissionControlViewItem::touchesMoved(const ui::TouchSet& touches, ui::Event& event) {
    auto strip = controlView.lock();
    if (strip && !strip->inReorderMode() && !touches.empty()) {
        const ui::Point p = touches.front()->locationInView(superview().get());
        strip->movingItem(*this, p.x - startTouch_.x, p.y - startTouch_.y);
    }
    ui::View::touchesMoved(touches, event);
}

void ZDMissionControlViewItem::touchesEnded(const ui::TouchSet& touches, ui::Event& event) {
    auto strip = controlView.lock();
    if (strip && !strip->inReorderMode() && !touches.empty()) {
        const ui::Point p = touches.front()->locationInView(superview().get());
        // The card rests at y 0, so the vertical value is the swipe's length.
        strip->endMoveItem(*this, startFrameOrigin_.x + p.x - startTouch_.x, startFrameOrigin_.y + p.y - startTouch_.y);
        strip->scrollEnabled = true;
    }
    ui::View::touchesEnded(touches, event);
}

void ZDMissionControlViewItem::touchesCancelled(const ui::TouchSet& touches, ui::Event& event) {
    if (auto strip = controlView.lock(); strip && !touches.empty()) {
        const ui::Point p = touches.front()->locationInView(superview().get());
        strip->endMoveItem(*this, p.x - startTouch_.x, p.y - startTouch_.y);
        strip->scrollEnabled = true;
    }
    ui::View::touchesCancelled(touches, event);
}

void ZDMissionControlViewItem::onBeginDrag(ui::Event* event) {
    auto strip = controlView.lock();
    if (!strip || strip->inReorderMode() || strip->autoDraggingMode())
        return;
    strip->beginReordering(*this, event);
    const ui::Rect f = frame();
    if (f.x() + f.width() >= strip->contentOffset().x + strip->frame().width())
        strip->autoDragging(1);
}

void ZDMissionControlViewItem::onDragging(ui::Event* event) {
    auto next = nextResponder();
    if (next && event)
        next->touchesMoved(event->allTouches(), *event);
}

void ZDMissionControlViewItem::onEndDrag(ui::Event* event) {
    if (auto strip = controlView.lock())
        strip->endReorderingWithEvent(event);
}

void ZDMissionControlViewItem::onClose() {
    if (auto strip = controlView.lock())
        strip->endMoveItem(*this, 0, frame().height() / 2);
}

// ZDMissionControlView

std::shared_ptr<ZDMissionControlView> ZDMissionControlView::create(const ui::Rect& frame) {
    std::shared_ptr<ZDMissionControlView> view(new ZDMissionControlView());
    view->initWithFrame(frame);
    view->setupDefaults();
    return view;
}

ZDMissionControlView::~ZDMissionControlView() {
    stopAutoDraggingTimer();
}

std::weak_ptr<ZDMissionControlView> ZDMissionControlView::weakThis() {
    return std::static_pointer_cast<ZDMissionControlView>(sharedFromThis());
}

void ZDMissionControlView::setupDefaults() {
    pagingEnabled = false;
    cachedItems_.clear();
    reusableItems_.clear();
}

void ZDMissionControlView::reloadData() {
    for (const auto& [path, item] : cachedItems_)
        item->removeFromSuperview();
    for (const auto& item : reusableItems_)
        item->removeFromSuperview();
    cachedItems_.clear();
    reusableItems_.clear();
    updateContentSize();
    needsReload_ = false;
    setNeedsLayout();  // the visible columns get their cards at the next pass
}

void ZDMissionControlView::setNeedsReload() {
    needsReload_ = true;
    setNeedsLayout();
}

void ZDMissionControlView::reloadDataIfNeeded() {
    if (needsReload_)
        reloadData();
}

void ZDMissionControlView::updateContentSize() {
    const double height = frame().height();
    if (auto ds = source()) {
        columns_ = ds->columnsInMissionControlView(*this);
        setContentSize({columns_ * columnWidth, height});
    } else {
        setContentSize({0, height});
    }
}

void ZDMissionControlView::layoutSubviews() {
    reloadDataIfNeeded();
    layoutMissionControlView();
    ui::ScrollView::layoutSubviews();
}

void ZDMissionControlView::layoutMissionControlView() {
    const double w = columnWidth;
    const ui::Rect b = bounds();
    const ui::Rect visible{contentOffset().x, 0, b.width(), b.height()};
    auto oldItems = std::move(cachedItems_);
    cachedItems_.clear();
    auto ds = source();
    for (unsigned i = 0; i < columns_; ++i) {
        const int row = static_cast<int>(i);
        const ui::Rect column{i * w, 0, w, b.height()};
        if (draggingItem_ && draggingIndexPath_ && draggingIndexPath_->row == row) {
            cachedItems_[*draggingIndexPath_] = draggingItem_;
            oldItems.erase(*draggingIndexPath_);
            continue;
        }
        if (!intersects(column, visible))
            continue;
        const ui::IndexPath path = pathForRow(row);
        std::shared_ptr<ZDMissionControlViewItem> item;
        if (auto it = oldItems.find(path); it != oldItems.end())
            item = it->second;
        else if (ds)
            item = ds->missionControlViewItemForIndexPath(*this, path);
        if (!item)
            continue;
        if (item->dragBtn() && item->subviews().back() != item->dragBtn())
            item->bringSubviewToFront(item->dragBtn().get());
        cachedItems_[path] = item;
        oldItems.erase(path);
        item->controlView = weakThis();
        if (animatingIndexPath_ && animatingIndexPath_->row == row) {
            animatingIndexPath_.reset();
            ui::View::animateWithDuration(kReorderDuration, [item, column] { item->setFrame(column); });
        } else {
            item->setFrame(column);
        }
        item->setBackgroundColor(backgroundColor());
        if (item->superview().get() != this)
            addSubview(item);
    }
    // Reordering the subviews asks for layout: only when the card is not in front already.
    if (draggingItem_ && subviews().back() != draggingItem_)
        bringSubviewToFront(draggingItem_.get());
    for (const auto& [path, item] : oldItems) {
        if (item->reuseIdentifier()) {
            if (std::find(reusableItems_.begin(), reusableItems_.end(), item) == reusableItems_.end())
                reusableItems_.push_back(item);  // stays in the tree, off screen
        } else {
            item->removeFromSuperview();
        }
    }
    for (const auto& item : reusableItems_) {
        bool cached = false;
        for (const auto& [path, shown] : cachedItems_)
            cached |= shown == item;
        if (!cached && intersects(item->frame(), visible))
            item->removeFromSuperview();
    }
}

std::shared_ptr<ZDMissionControlViewItem> ZDMissionControlView::dequeueReusableItemWithIdentifier(
    const std::string& identifier) {
    for (auto it = reusableItems_.begin(); it != reusableItems_.end(); ++it) {
        if ((*it)->reuseIdentifier() == identifier) {
            auto item = *it;
            reusableItems_.erase(it);
            item->prepareForReuse();
            return item;
        }
    }
    return nullptr;
}

std::shared_ptr<ZDMissionControlViewItem> ZDMissionControlView::itemForIndexPath(const ui::IndexPath& path) const {
    auto it = cachedItems_.find(path);
    return it == cachedItems_.end() ? nullptr : it->second;
}

std::optional<ui::IndexPath> ZDMissionControlView::indexPathForItem(const ZDMissionControlViewItem& item) const {
    for (const auto& [path, cached] : cachedItems_)
        if (cached.get() == &item)
            return path;
    return std::nullopt;
}

// Swipes.

void ZDMissionControlView::movingItem(ZDMissionControlViewItem& item, double, double dy) {
    if (!indexPathForItem(item))
        return;
    const ui::Rect f = item.frame();
    item.setFrame({f.x(), dy, f.width(), f.height()});
}

void ZDMissionControlView::endMoveItem(ZDMissionControlViewItem& item, double, double dy) {
    const auto path = indexPathForItem(item);
    if (!path)
        return;
    auto ds = source();
    const bool removable = ds && ds->itemCanBeRemovedAtIndexPath(*path).value_or(false);
    const ui::Rect f = item.frame();
    const double h = f.height();
    const bool remove = std::abs(dy) > h / 3 && removable;
    const double targetY = remove ? (dy > 0 ? h : -h) : 0;
    auto card = std::static_pointer_cast<ZDMissionControlViewItem>(item.sharedFromThis());
    auto weak = weakThis();
    const ui::IndexPath context = *path;
    ui::View::animateWithDuration(
        kRemoveDuration,
        [card, f, targetY, h, remove] {
            card->setFrame({f.x(), targetY, f.width(), h});
            if (remove)
                card->setAlpha(kRemovedAlpha);
        },
        [weak, remove, context](bool finished) {
            if (!remove)
                return;
            if (auto self = weak.lock())
                self->animationDidStop("remove", finished, context);
        });
}

void ZDMissionControlView::animationDidStop(const std::string& animationID, bool, const ui::IndexPath& p) {
    if (animationID != "remove")
        return;
    const unsigned countBefore = columns_;
    if (auto ds = source())
        ds->itemRemovedAtIndexPath(p);
    if (auto it = cachedItems_.find(p); it != cachedItems_.end()) {
        it->second->removeFromSuperview();
        cachedItems_.erase(it);
    }
    const bool wasLast = countBefore == 0 || p.row >= static_cast<int>(countBefore) - 1;
    animatingIndexPath_ = pathForRow(wasLast ? p.row - 1 : p.row);
    updateContentSize();
    setNeedsLayout();
}

// Reordering.

void ZDMissionControlView::beginReordering(ZDMissionControlViewItem& item, ui::Event* event) {
    inReorderMode_ = true;
    reorderInReady_ = false;
    scrollEnabled = false;
    draggingItem_ = std::static_pointer_cast<ZDMissionControlViewItem>(item.sharedFromThis());
    draggingIndexPath_ = indexPathForItem(item);
    bringSubviewToFront(&item);
    dragTouch_ = event && !event->allTouches().empty() ? event->allTouches().front() : nullptr;
    dragStartTouchPt_ = dragTouch_ ? dragTouch_->locationInView(this) : item.center();
    dragItemStartCenter_ = item.center();
    lastDragTouchPt_ = dragStartTouchPt_;
    auto content = item.contentView;
    auto weak = weakThis();
    ui::View::animateWithDuration(
        kPickUpDuration,
        [content] {
            if (content) {
                content->setTransform(ui::AffineTransform::scale(kPickUpScale, kPickUpScale));
                content->setAlpha(kPickUpAlpha);
            }
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self || !self->inReorderMode_)
                return;
            self->reorderInReady_ = true;
            if (self->autoDraggingMode_)
                self->autoDragging(1);
        });
}

void ZDMissionControlView::touchesMoved(const ui::TouchSet& touches, ui::Event& event) {
    if (!inReorderMode_ || !draggingItem_) {
        ui::ScrollView::touchesMoved(touches, event);
        return;
    }
    if (autoDraggingMode_)
        stopAutoDraggingTimer();
    if (touches.empty())
        return;
    const ui::Point p = touches.front()->locationInView(this);
    const double w = columnWidth;
    const double cx = dragItemStartCenter_.x + p.x - dragStartTouchPt_.x;
    if (cx + w / 2 <= contentSize().width && cx - w / 2 >= 0)
        draggingItem_->setCenter({cx, dragItemStartCenter_.y});
    const ui::Rect f = draggingItem_->frame();
    const double visibleRight = contentOffset().x + frame().width();
    if (visibleRight <= f.x() + f.width()) {
        setContentOffset({contentOffset().x + (f.x() + f.width()) - visibleRight, contentOffset().y});
        autoDragging(1);
    }
    if (f.x() < contentOffset().x) {
        setContentOffset({f.x(), contentOffset().y});
        autoDragging(-1);
    }
    if (p.x - lastDragTouchPt_.x > 0)
        checkItemSwap(1);
    else if (p.x - lastDragTouchPt_.x < 0)
        checkItemSwap(-1);
    lastDragTouchPt_ = p;
}

void ZDMissionControlView::touchesEnded(const ui::TouchSet& touches, ui::Event& event) {
    if (inReorderMode_)
        endReorderingWithEvent(&event);
    else
        ui::ScrollView::touchesEnded(touches, event);
}

void ZDMissionControlView::stopAutoDraggingTimer() {
    if (autoDraggingTimer_)
        autoDraggingTimer_->invalidate();
    autoDraggingTimer_.reset();
}

void ZDMissionControlView::autoDragging(int sign) {
    autoDraggingMode_ = true;
    autoDragSign_ = sign;
    if (draggingItem_ && reorderInReady_) {
        stopAutoDraggingTimer();
        auto weak = weakThis();
        autoDraggingTimer_ = base::Timer::scheduled(
            kAutoDragInterval, true,
            [weak](base::Timer&) {
                if (auto self = weak.lock())
                    self->onDraggingTick();
            },
            weak);
    }
}

void ZDMissionControlView::onDraggingTick() {
    if (!draggingItem_)
        return;
    const double x = contentOffset().x;
    const double maxX = contentSize().width - frame().width();
    // Only the bound ahead counts: from offset 0 the strip can still move right.
    if (autoDragSign_ > 0 ? !(x < maxX) : !(x > 0))
        return;
    const double target = std::clamp(x + columnWidth * autoDragSign_ / 10, 0.0, std::max(maxX, 0.0));
    const double step = target - x;
    setContentOffset({target, contentOffset().y});
    const ui::Rect f = draggingItem_->frame();
    draggingItem_->setFrame({f.x() + step, f.y(), f.width(), f.height()});
    checkItemSwap(autoDragSign_);
}

void ZDMissionControlView::checkItemSwap(int direction) {
    if (!draggingItem_ || !draggingIndexPath_)
        return;
    const double w = columnWidth;
    const int r = draggingIndexPath_->row;
    const double x = draggingItem_->frame().x();
    int target = -1;
    if (r < static_cast<int>(columns_) - 1 && direction > 0 && x >= (r + 1) * w - w / 2)
        target = r + 1;
    else if (r >= 1 && direction < 0 && x <= (r - 1) * w + w / 2)
        target = r - 1;
    if (target < 0)
        return;
    const ui::IndexPath from = *draggingIndexPath_, to = pathForRow(target);
    if (auto ds = source())
        ds->missionControlViewMoveItemAtIndexPath(*this, from, to);
    auto neighbour = itemForIndexPath(to);
    cachedItems_.erase(from);
    if (neighbour)
        cachedItems_[from] = neighbour;
    cachedItems_[to] = draggingItem_;
    animatingIndexPath_ = from;
    draggingIndexPath_ = to;
    setNeedsLayout();
}

void ZDMissionControlView::endReorderingWithEvent(ui::Event*) {
    inReorderMode_ = false;
    autoDraggingMode_ = false;
    reorderInReady_ = false;
    std::shared_ptr<ZDMissionControlViewItem> item = draggingIndexPath_ ? itemForIndexPath(*draggingIndexPath_) : nullptr;
    if (item && item->contentView) {
        item->contentView->setTransform(ui::AffineTransform::identity());
        item->contentView->setAlpha(1);
    }
    const double w = columnWidth;
    const int row = draggingIndexPath_ ? draggingIndexPath_->row : 0;
    auto weak = weakThis();
    ui::View::animateWithDuration(kRemoveDuration, [weak, item, row, w] {
        auto self = weak.lock();
        if (!self)
            return;
        if (item) {
            const ui::Rect f = item->frame();
            item->setFrame({row * w, 0, f.width(), f.height()});
        }
        const ui::Point offset = self->contentOffset();
        if (w > 0) {
            double k = std::trunc(offset.x / w);
            if (offset.x - k * w > w * 0.5)
                k += 1;
            self->setContentOffset({k * w, offset.y});
        }
    });
    draggingIndexPath_.reset();
    draggingItem_.reset();
    dragTouch_.reset();
    stopAutoDraggingTimer();
    scrollEnabled = true;
}
