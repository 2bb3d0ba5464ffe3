// Touch handling of the grid layout while editing: pressing delete buttons, dragging a view
// to a new place, scrolling while dragging, and dragging views out to delete them.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "UI/Kit/ZDGridLayoutScrollView.h"
#include "base/Timer.h"
#include "ui/Touch.h"
#include "ui/Window.h"

namespace {

constexpr double kAutoscrollInterval = 0.5;
constexpr double kDragOutDelay = 0.8;
constexpr double kHoverMoveDuration = 0.2;
constexpr double kRestoreDuration = 0.3;
constexpr double kEdgeMargin = 5;

ui::Point touchPosition(const ui::TouchSet& touches, const ui::View* view) {
    return touches.empty() ? ui::Point{} : touches.front()->locationInView(view);
}

// Holds `v` to [low, high], the upper bound first.
double clampUpperFirst(double v, double low, double high) {
    return std::max(std::min(v, high), low);
}

}  // namespace

void ZDGridLayoutScrollView::touchesBegan(const ui::TouchSet& touches, ui::Event&) {
    if (!editable)
        return;
    touchPoint_ = movePoint_ = touchPosition(touches, this);
    moved_ = false;
    initialTouch_ = false;
    if (editing_)
        beginDragSubviewAt(touchPoint_);
    else
        initialTouch_ = true;
}

void ZDGridLayoutScrollView::beginDragSubviewAt(ui::Point p) {
    if (!editing_) {
        scrollEnabled = true;
        return;
    }
    restoreDragView();
    scrollEnabled = false;
    if (!dragOutDeletion) {
        for (size_t i = 0; i < gridViews_.size(); ++i) {
            const auto& view = gridViews_[i];
            auto button = UIViewZDGridLayout::getDeleteButton(*view);
            if (!button)
                continue;
            const ui::Rect r = ZDGridLayoutDeleteButton::deleteRectForSuperviewFrame(
                rectForGridViewAtIndex(static_cast<int>(i)), deleteButtonModification());
            if (r.contains(p)) {
                deletingView_ = view;
                button->setHighlighted(true);
                return;
            }
        }
    }
    if (gridViews_.empty()) {
        scrollEnabled = true;
        return;
    }
    std::shared_ptr<ui::View> found;
    int foundIndex = -1;
    for (int i = static_cast<int>(gridViews_.size()) - 1; i >= 0; --i) {
        const auto& view = gridViews_[static_cast<size_t>(i)];
        if (allowsDragging(*view) && rectForGridViewAtIndex(i).contains(p)) {
            found = view;
            foundIndex = i;
            break;
        }
    }
    if (!found) {
        scrollEnabled = true;
        return;
    }
    viewOriginalIndex_ = foundIndex;
    dragAnchor_ = {p.x - found->frame().x(), p.y - found->frame().y()};
    beingDraggedView_ = found;
    if (!alwaysShowHoverView)
        UIViewZDGridLayout::addSelectionMask(*found);
    if (auto parent = found->superview())
        parent->bringSubviewToFront(found.get());
    draggingHoverView_ = ZDGridLayoutDragHoverView::create(*found);
    relocateDragHoverView(false);
    if (!alwaysShowHoverView)
        draggingHoverView_->setHidden(true);
    if (noWobbleOnDragging) {
        for (const auto& view : gridViews_)
            UIViewZDGridLayout::removeWobbleAnimation(*view);
    } else {
        UIViewZDGridLayout::addWobbleAnimation(*draggingHoverView_, kWobbleAngle);
    }
    if (auto d = delegate())
        d->onSubviewDragBegin(*this, *found, foundIndex);
}

void ZDGridLayoutScrollView::touchesMoved(const ui::TouchSet& touches, ui::Event&) {
    if (!editable)
        return;
    moved_ = true;
    if (!editing_)
        return;
    movePoint_ = touchPosition(touches, this);
    if (deletingView_) {
        if (auto button = UIViewZDGridLayout::getDeleteButton(*deletingView_))
            button->setHighlighted(
                ZDGridLayoutDeleteButton::deleteRectForSuperviewFrame(deletingView_->frame(), {}).contains(movePoint_));
        return;
    }
    if (!beingDraggedView_)
        return;
    autoscrollX_ = autoscrollY_ = 0;
    const ui::Point offset = contentOffset();
    pointToEdge_ = {movePoint_.x - offset.x, movePoint_.y - offset.y};
    relocateDragHoverView(false);
    const ui::Rect f = frame();
    if (pointToEdge_.x < gridWidth_ / 2)
        autoscrollX_ = -1;
    else if (pointToEdge_.x > f.width() - gridWidth_ / 2)
        autoscrollX_ = 1;
    if (pointToEdge_.y < gridHeight_ / 2)
        autoscrollY_ = -1;
    else if (pointToEdge_.y > f.height() - gridHeight_ / 2)
        autoscrollY_ = 1;
    const ui::Rect b = bounds();
    clampedPointToEdge_ = {clampUpperFirst(pointToEdge_.x, 0, b.width()), clampUpperFirst(pointToEdge_.y, 0, b.height())};
    const ui::Rect visible{0, 0, b.width(), b.height()};
    const bool inside = visible.contains(pointToEdge_);

    if (!(dragOutDeletion && pendingDeletion_)) {
        moveGridView(beingDraggedView_, calculateInsertIndex(false));
    } else if (inside) {
        pendingDeletion_ = false;
        restoreBeingDraggedViewAt(calculateInsertIndex(true), false);
    }

    if ((pendingDeletion_ && dragOutDeletion) || (autoscrollX_ == 0 && autoscrollY_ == 0)) {
        stopTimer(dragScrollTimer_);
    } else if (!dragScrollTimer_) {
        auto weak = weakThis();
        dragScrollTimer_ = base::Timer::scheduled(
            kAutoscrollInterval, true,
            [weak](base::Timer&) {
                if (auto self = weak.lock())
                    self->dragAutoscroll();
            },
            weak);
    }

    if (dragOutDeletion && !pendingDeletion_) {
        if (inside) {
            stopTimer(dragOutTimer_);
        } else if (dragOutOnEdgeDeletion) {
            dragOutDeletionEvent();
        } else if (!dragOutTimer_) {
            auto weak = weakThis();
            dragOutTimer_ = base::Timer::scheduled(
                kDragOutDelay, false,
                [weak](base::Timer&) {
                    if (auto self = weak.lock())
                        self->dragOutDeletionEvent();
                },
                weak);
        }
    }
}

int ZDGridLayoutScrollView::calculateInsertIndex(bool oneExtra) {
    if (!beingDraggedView_)
        return 0;
    const ui::Rect f = beingDraggedView_->frame();
    const ui::Point center = beingDraggedView_->center();
    const ui::Point offset = contentOffset();
    const ui::Size content = contentSize();
    double x = clampedPointToEdge_.x - dragAnchor_.x + (center.x - f.x()) + offset.x;
    double y = clampedPointToEdge_.y - dragAnchor_.y + (center.y - f.y()) + offset.y;
    x = clampUpperFirst(x, 1, content.width - 1);
    y = clampUpperFirst(y, 1, content.height - 1);

    const int n = static_cast<int>(gridViews_.size()) + (oneExtra ? 1 : 0);
    double W = gridWidth_, H = gridHeight_;
    int C = static_cast<int>(columnCount_);
    if (style_ == 2) {
        H = frame().height() / n;
    } else if (style_ == 1) {
        C = n == 0 ? 1 : n;
        W = frame().width() / C;
    }
    const int lastRow = (n + C - 1) / C - 1;
    int row = H > 0 ? static_cast<int>(std::floor(y / H)) : 0;
    row = std::max(std::min(row, lastRow), 0);
    int column = W > 0 ? static_cast<int>(x / W) : 0;
    column = std::max(std::min(column, C - 1), 0);
    return std::clamp(row * C + column, 0, n);
}

void ZDGridLayoutScrollView::relocateDragHoverView(bool animated) {
    if (!draggingHoverView_ || !beingDraggedView_)
        return;
    auto window = this->window();
    if (!window)
        return;
    if (animated)
        draggingHoverView_->setFrame(beingDraggedView_->superview()
                                         ? beingDraggedView_->superview()->convertRectToView(beingDraggedView_->frame(), window.get())
                                         : beingDraggedView_->frame());
    const ui::Point finger = convertPointToView(movePoint_, window.get());
    const ui::Rect target{{finger.x - dragAnchor_.x, finger.y - dragAnchor_.y}, draggingHoverView_->frame().size};
    window->addSubview(draggingHoverView_);
    if (animated) {
        auto hover = draggingHoverView_;
        ui::View::animateWithDuration(kHoverMoveDuration, [hover, target] { hover->setFrame(target); });
    } else {
        draggingHoverView_->setFrame(target);
    }
}

void ZDGridLayoutScrollView::dragAutoscroll() {
    const ui::Point offset = contentOffset();
    const ui::Size content = contentSize();
    const ui::Rect b = bounds();
    const ui::Point target{clampUpperFirst(offset.x + gridWidth_ * autoscrollX_, 0, content.width - b.width()),
                           clampUpperFirst(offset.y + gridHeight_ * autoscrollY_, 0, content.height - b.height())};
    auto weak = weakThis();
    ui::View::animateWithDuration(
        kHoverMoveDuration,
        [weak, target] {
            if (auto self = weak.lock())
                self->setContentOffset(target);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (self && self->beingDraggedView_)
                self->moveGridView(self->beingDraggedView_, self->calculateInsertIndex(false));
        });
}

void ZDGridLayoutScrollView::dragOutDeletionEvent() {
    dragOutTimer_.reset();
    stopTimer(dragScrollTimer_);
    if (!beingDraggedView_)
        return;
    pendingDeletion_ = true;
    if (draggingHoverView_ && !refusesDeletion(*beingDraggedView_))
        UIViewZDGridLayout::addTrashIcon(*draggingHoverView_);
    if (!alwaysShowHoverView && draggingHoverView_) {
        draggingHoverView_->setHidden(false);
        relocateDragHoverView(true);
    }
    const int index = indexOf(beingDraggedView_.get());
    if (index >= 0)
        gridViews_.erase(gridViews_.begin() + index);  // it stays in its superview
    originalAlpha_ = beingDraggedView_->alpha();
    beingDraggedView_->setAlpha(0);
    gridViewCountChanged();
}

void ZDGridLayoutScrollView::restoreBeingDraggedViewAt(int index, bool removeHover) {
    if (!beingDraggedView_)
        return;
    if (moved_) {
        const ui::Rect f = beingDraggedView_->frame();
        beingDraggedView_->setFrame({{movePoint_.x - dragAnchor_.x, movePoint_.y - dragAnchor_.y}, f.size});
    }
    beingDraggedView_->setAlpha(originalAlpha_);
    insertGridView(beingDraggedView_, index);
    layoutIfNeeded();
    auto hover = draggingHoverView_;
    if (!hover)
        return;
    UIViewZDGridLayout::removeTrashIcon(*hover);
    const auto hoverParent = hover->superview();
    const ui::Rect target = convertRectToView(rectForGridViewAtIndex(index), hoverParent.get());
    draggingHoverViewInAnimation_ = true;
    auto weak = weakThis();
    ui::View::animateWithDuration(
        kRestoreDuration,
        [hover, target] {
            hover->setFrame(target);
            hover->setAlpha(0);
        },
        [weak, hover, removeHover](bool) {
            hover->setAlpha(1);
            auto self = weak.lock();
            if (!self)
                return;
            if (!self->alwaysShowHoverView)
                hover->setHidden(true);
            if (removeHover || self->draggingHoverShouldBeRemoved_) {
                hover->removeFromSuperview();
                if (self->draggingHoverView_ == hover)
                    self->draggingHoverView_.reset();
                self->draggingHoverShouldBeRemoved_ = false;
            }
            self->draggingHoverViewInAnimation_ = false;
        });
}

void ZDGridLayoutScrollView::vanishHoverViewAnimated() {
    auto hover = draggingHoverView_;
    if (!hover)
        return;
    draggingHoverViewInAnimation_ = true;
    auto weak = weakThis();
    ui::View::animateWithDuration(
        kHoverMoveDuration,
        [hover] {
            hover->setAlpha(0);
            hover->setTransform(ui::AffineTransform::rotation(std::numbers::pi).scaled(0, 0));
        },
        [weak, hover](bool) {
            hover->removeFromSuperview();
            if (auto self = weak.lock()) {
                self->draggingHoverViewInAnimation_ = false;
                if (self->draggingHoverView_ == hover)
                    self->draggingHoverView_.reset();
            }
        });
}

void ZDGridLayoutScrollView::restoreDragView() {
    auto dragged = beingDraggedView_;
    scrollEnabled = true;
    if (dragged && !alwaysShowHoverView)
        UIViewZDGridLayout::removeSelectionMask(*dragged);
    beingDraggedView_.reset();
    if (deletingView_)
        if (auto button = UIViewZDGridLayout::getDeleteButton(*deletingView_))
            button->setHighlighted(false);
    deletingView_.reset();
    if (draggingHoverViewInAnimation_) {
        draggingHoverShouldBeRemoved_ = true;
    } else if (draggingHoverView_) {
        draggingHoverView_->removeFromSuperview();
        draggingHoverView_.reset();
    }
    stopTimer(dragScrollTimer_);
    stopTimer(dragOutTimer_);
    pendingDeletion_ = false;
    if (editing_ && noWobbleOnDragging)
        wobbleAll();
    if (dragged) {
        if (auto d = delegate()) {
            const int index = indexOf(dragged.get());
            d->onSubviewDragEnd(*this, *dragged, index < 0, viewOriginalIndex_, index < 0 ? kNotFound : index);
        }
    }
}

void ZDGridLayoutScrollView::touchesEnded(const ui::TouchSet& touches, ui::Event&) {
    if (!editable)
        return;
    if (!editing_) {
        moved_ = false;
        return;
    }
    const ui::Point p = touchPosition(touches, this);
    if (deletingView_) {
        if (ZDGridLayoutDeleteButton::deleteRectForSuperviewFrame(deletingView_->frame(), {}).contains(p)) {
            auto victim = deletingView_;
            removeGridView(victim);
            if (auto d = delegate())
                d->onSubviewDeleted(*this, *victim);
            restoreDragView();
        }
    } else if (moved_ || initialTouch_) {
        initialTouch_ = false;
        if (dragOutDeletion && dragOutOnEdgeDeletion && beingDraggedView_) {
            const ui::Point offset = contentOffset();
            const ui::Point e{p.x - offset.x, p.y - offset.y};
            const ui::Rect b = bounds();
            const bool droppedInside = e.x >= kEdgeMargin && e.y >= kEdgeMargin && e.x <= b.width() - kEdgeMargin &&
                                       e.y <= b.height() - kEdgeMargin;
            if (!droppedInside) {
                if (refusesDeletion(*beingDraggedView_)) {
                    pendingDeletion_ = false;
                    restoreBeingDraggedViewAt(viewOriginalIndex_, true);
                } else {
                    if (alwaysShowHoverView)
                        vanishHoverViewAnimated();
                    auto victim = beingDraggedView_;
                    const int index = indexOf(victim.get());
                    if (index >= 0)
                        gridViews_.erase(gridViews_.begin() + index);
                    victim->removeFromSuperview();
                    gridViewCountChanged();
                    if (auto d = delegate())
                        d->onSubviewDeleted(*this, *victim);
                }
            }
            restoreDragView();
        } else if (pendingDeletion_ && beingDraggedView_) {
            vanishHoverViewAnimated();
            auto victim = beingDraggedView_;
            victim->removeFromSuperview();
            if (refusesDeletion(*victim)) {
                restoreBeingDraggedViewAt(viewOriginalIndex_, true);
            } else if (auto d = delegate()) {
                d->onSubviewDeleted(*this, *victim);
            }
            restoreDragView();
        } else {
            restoreDragView();
        }
    } else {
        endEdit();
    }
    moved_ = false;
}

void ZDGridLayoutScrollView::touchesCancelled(const ui::TouchSet&, ui::Event&) {
    if (!editable || !editing_)
        return;
    if (pendingDeletion_)
        restoreBeingDraggedViewAt(viewOriginalIndex_, true);
    restoreDragView();
}
