#include "UI/Kit/ZDGridLayoutScrollView.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "ui/ImageView.h"
#include "ui/LongPressGestureRecognizer.h"

namespace {

constexpr double kLayoutAnimationDuration = 0.3;

}  // namespace

std::shared_ptr<ZDGridLayoutScrollView> ZDGridLayoutScrollView::create(const ui::Rect& frame, int style,
                                                                      unsigned columnCount, double gridWidth,
                                                                      double gridHeight) {
    std::shared_ptr<ZDGridLayoutScrollView> view(new ZDGridLayoutScrollView());
    view->initWithFrameStyle(frame, style, columnCount, gridWidth, gridHeight);
    return view;
}

std::shared_ptr<ZDGridLayoutScrollView> ZDGridLayoutScrollView::createAsHorizontalLineStyle(const ui::Rect& frame,
                                                                                           double gridHeight) {
    return create(frame, 1, 1, 0, gridHeight);
}

std::shared_ptr<ZDGridLayoutScrollView> ZDGridLayoutScrollView::createAsVerticalLineStyle(const ui::Rect& frame,
                                                                                         double gridWidth) {
    return create(frame, 2, 1, gridWidth, 0);
}

ZDGridLayoutScrollView::~ZDGridLayoutScrollView() {
    stopTimer(dragScrollTimer_);
    stopTimer(dragOutTimer_);
}

std::weak_ptr<ZDGridLayoutScrollView> ZDGridLayoutScrollView::weakThis() {
    return std::static_pointer_cast<ZDGridLayoutScrollView>(sharedFromThis());
}

void ZDGridLayoutScrollView::initWithFrameStyle(const ui::Rect& frame, int style, unsigned columnCount,
                                                double gridWidth, double gridHeight) {
    ui::ScrollView::initWithFrame(frame);
    setBackgroundColor(ui::Color::clear());
    gridContentView_ = ui::View::create();
    splitViews_ = ui::View::create();
    addSubview(gridContentView_);
    addSubview(splitViews_);
    gridViews_.reserve(40);
    style_ = style;
    gridWidth_ = gridWidth;
    gridHeight_ = gridHeight;
    columnCount_ = columnCount == 0 ? 1 : columnCount;
    auto weak = weakThis();
    longPressGesture_ = ui::LongPressGestureRecognizer::create(
        [weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->beginEdit();
        },
        weak);
    addGestureRecognizer(longPressGesture_);
}

void ZDGridLayoutScrollView::stopTimer(std::shared_ptr<base::Timer>& timer) {
    if (timer)
        timer->invalidate();
    timer.reset();
}

int ZDGridLayoutScrollView::indexOf(const ui::View* view) const {
    for (size_t i = 0; i < gridViews_.size(); ++i)
        if (gridViews_[i].get() == view)
            return static_cast<int>(i);
    return -1;
}

bool ZDGridLayoutScrollView::refusesDeletion(ui::View& view) const {
    auto d = delegate();
    if (!d)
        return false;
    const auto answer = d->isSubviewDeletable(const_cast<ZDGridLayoutScrollView&>(*this), view);
    return answer && !*answer;
}

bool ZDGridLayoutScrollView::allowsDragging(ui::View& view) const {
    auto d = delegate();
    if (!d)
        return true;
    return d->isSubviewDragable(const_cast<ZDGridLayoutScrollView&>(*this), view).value_or(true);
}

void ZDGridLayoutScrollView::setHorizontalSplitImage(std::shared_ptr<ui::Image> image) {
    horizontalSplitImage_ = std::move(image);
    setNeedsLayout();
}

void ZDGridLayoutScrollView::setVerticalSplitImage(std::shared_ptr<ui::Image> image) {
    verticalSplitImage_ = std::move(image);
    setNeedsLayout();
}

// The grid views.

void ZDGridLayoutScrollView::addGridView(const std::shared_ptr<ui::View>& view) {
    if (!view || indexOf(view.get()) >= 0)
        return;
    gridViews_.push_back(view);
    gridViewCountChanged();
}

void ZDGridLayoutScrollView::insertGridView(const std::shared_ptr<ui::View>& view, int index) {
    if (!view)
        return;
    const int current = indexOf(view.get());
    if (current >= 0) {
        if (current == index)
            setNeedsLayout();
        else
            moveGridView(view, index);
        return;
    }
    if (index < 0 || index > static_cast<int>(gridViews_.size()))
        return;
    gridViews_.insert(gridViews_.begin() + index, view);
    gridViewCountChanged();
}

void ZDGridLayoutScrollView::removeGridView(const std::shared_ptr<ui::View>& view) {
    const int index = indexOf(view.get());
    if (index >= 0)
        removeGridViewAt(static_cast<unsigned>(index));
}

void ZDGridLayoutScrollView::removeGridViewAt(unsigned index) {
    if (index >= gridViews_.size())
        return;
    auto view = gridViews_[index];
    view->removeFromSuperview();
    gridViews_.erase(gridViews_.begin() + index);
    gridViewCountChanged();
}

void ZDGridLayoutScrollView::moveGridView(const std::shared_ptr<ui::View>& view, int index) {
    const int current = indexOf(view.get());
    if (current < 0 || current == index || index < 0 || index >= static_cast<int>(gridViews_.size()))
        return;
    auto keep = gridViews_[static_cast<size_t>(current)];
    gridViews_.erase(gridViews_.begin() + current);
    insertGridView(keep, index);
}

void ZDGridLayoutScrollView::updateGridViews(std::vector<std::shared_ptr<ui::View>> views) {
    for (const auto& view : gridViews_)
        view->removeFromSuperview();
    gridViews_.clear();
    for (auto& view : views)
        if (view && indexOf(view.get()) < 0)
            gridViews_.push_back(std::move(view));
    gridViewCountChanged();
}

void ZDGridLayoutScrollView::removeAllGridViews() {
    updateGridViews({});
}

void ZDGridLayoutScrollView::gridViewCountChanged() {
    const size_t count = gridViews_.size();
    if (style_ == 2 && count > 0) {
        gridHeight_ = frame().height() / static_cast<double>(count);
    } else if (style_ == 1) {
        columnCount_ = count == 0 ? 1 : static_cast<unsigned>(count);
        gridWidth_ = frame().width() / columnCount_;
    }
    setNeedsLayout();
}

ui::Rect ZDGridLayoutScrollView::rectForGridViewAtIndex(int index) const {
    const unsigned i = static_cast<unsigned>(index);
    const unsigned row = i / columnCount_, column = i % columnCount_;
    return {column * gridWidth_, row * gridHeight_, gridWidth_, gridHeight_};
}

void ZDGridLayoutScrollView::beginUpdate() {
    ++updateCount_;
}

void ZDGridLayoutScrollView::endUpdate() {
    --updateCount_;
    if (updateCount_ == 0)
        setNeedsLayout();
}

void ZDGridLayoutScrollView::setContentInset(const ui::EdgeInsets&) {
    ui::ScrollView::setContentInset({});
}

void ZDGridLayoutScrollView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    if (updateCount_ != 0)
        return;
    const auto splits = splitViews_->subviews();
    for (const auto& split : splits)
        split->removeFromSuperview();

    const double W = gridWidth_, H = gridHeight_;
    const unsigned C = columnCount_;
    double largestCenterY = 0;
    // The views are taken as they stand: the block runs at once.
    auto place = [this, W, H, C, &largestCenterY] {
        for (size_t i = 0; i < gridViews_.size(); ++i) {
            const double y = (static_cast<double>(i / C) + 0.5) * H;
            gridViews_[i]->setCenter({(static_cast<double>(i % C) + 0.5) * W, y});
            largestCenterY = std::max(largestCenterY, y);
        }
    };
    if (animatable) {
        auto weak = weakThis();
        ui::View::animateWithDuration(kLayoutAnimationDuration, 0, ui::AnimationOptions::CurveEaseIn, place,
                                      [weak](bool) {
                                          if (auto self = weak.lock())
                                              self->layoutAnimationFinished();
                                      });
    } else {
        place();
    }

    const ui::Size content{C * W, largestCenterY + H / 2};
    gridContentView_->setFrame({0, 0, content.width, content.height});
    for (const auto& view : gridViews_)
        gridContentView_->addSubview(view);
    if (beingDraggedView_)
        if (auto parent = beingDraggedView_->superview())
            parent->bringSubviewToFront(beingDraggedView_.get());
    setContentSize(content);

    if ((horizontalSplitImage_ || verticalSplitImage_) && !gridViews_.empty()) {
        const size_t count = gridViews_.size();
        for (size_t i = 0; i < count; ++i) {
            const ui::Rect cell = rectForGridViewAtIndex(static_cast<int>(i));
            if (horizontalSplitImage_ && (i + 1) % C != 0) {
                auto split = ui::ImageView::withImage(horizontalSplitImage_);
                split->setFrame({{cell.x() + W, cell.y()}, horizontalSplitImage_->size()});
                splitViews_->addSubview(split);
            }
            if (verticalSplitImage_ && i + C < count) {
                auto split = ui::ImageView::withImage(verticalSplitImage_);
                split->setFrame({{cell.x(), cell.y() + H}, verticalSplitImage_->size()});
                splitViews_->addSubview(split);
            }
        }
    }
    if (!animatable)
        if (auto d = delegate())
            d->onLayoutAnimationFinished(*this);
}

void ZDGridLayoutScrollView::layoutAnimationFinished() {
    if (auto d = delegate())
        d->onLayoutAnimationFinished(*this);
}

std::shared_ptr<ui::View> ZDGridLayoutScrollView::hitTest(ui::Point point, ui::Event* event) {
    if (editing_)
        return sharedFromThis();
    return ui::ScrollView::hitTest(point, event);
}

// Edit mode.

void ZDGridLayoutScrollView::wobbleAll() {
    for (const auto& view : gridViews_)
        UIViewZDGridLayout::addWobbleAnimation(*view, kWobbleAngle);
}

void ZDGridLayoutScrollView::beginEdit() {
    if (editing_ || !editable)
        return;
    editing_ = true;
    removeGestureRecognizer(longPressGesture_.get());
    initialGridWidth_ = gridWidth_;
    initialGridHeight_ = gridHeight_;
    if (!dragOutDeletion) {
        for (const auto& view : gridViews_) {
            if (refusesDeletion(*view))
                continue;
            view->userInteractionEnabled = false;
            view->addSubview(ZDGridLayoutDeleteButton::create(view->frame().size, *this));
        }
    }
    wobbleAll();
    if (auto d = delegate())
        d->onEditBegin(*this);
}

void ZDGridLayoutScrollView::endEdit() {
    if (!editing_)
        return;
    editing_ = false;
    addGestureRecognizer(longPressGesture_);
    restoreDragView();
    for (const auto& view : gridViews_) {
        if (!dragOutDeletion) {
            view->userInteractionEnabled = true;
            if (auto button = UIViewZDGridLayout::getDeleteButton(*view))
                button->removeFromSuperview();
        }
        UIViewZDGridLayout::removeWobbleAnimation(*view);
    }
    if (auto d = delegate())
        d->onEditEnd(*this);
}

ui::Point ZDGridLayoutScrollView::deleteButtonModification() const {
    return {(gridWidth_ - initialGridWidth_) / 2, (gridHeight_ - initialGridHeight_) / 2};
}
