// A scroll view that lays caller-supplied views (the grid views) out in a grid of equal cells,
// row by row, with an edit mode in the manner of a phone's home screen: a long press starts
// it, the views wobble, deletable ones get a delete button, and views can be dragged to a new
// place, dragged out to be deleted, or deleted with their button.
//
// Contract: main thread only. The delegate is held weakly; each of its methods is optional
// and without an answer every view may be dragged and deleted. While editing, the view takes
// every touch itself (the grid views get none). Every drag ends in restoreDragView, which
// reports its outcome to the delegate exactly once. The drag timers hold the view weakly.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

namespace base {
class Timer;
}
namespace ui {
class Image;
class LongPressGestureRecognizer;
}  // namespace ui

class ZDGridLayoutScrollView;

class ZDGridLayoutScrollViewDelegate {
public:
    virtual ~ZDGridLayoutScrollViewDelegate() = default;
    virtual void onLayoutAnimationFinished(ZDGridLayoutScrollView&) {}
    virtual void onEditBegin(ZDGridLayoutScrollView&) {}
    virtual void onEditEnd(ZDGridLayoutScrollView&) {}
    // nullopt: not implemented (the view may be dragged, or deleted).
    virtual std::optional<bool> isSubviewDragable(ZDGridLayoutScrollView&, ui::View&) { return std::nullopt; }
    virtual std::optional<bool> isSubviewDeletable(ZDGridLayoutScrollView&, ui::View&) { return std::nullopt; }
    virtual void onSubviewDeleted(ZDGridLayoutScrollView&, ui::View&) {}
    virtual void onSubviewDragBegin(ZDGridLayoutScrollView&, ui::View&, int /*currentIndex*/) {}
    // `to` is kNotFound for a deleted view.
    virtual void onSubviewDragEnd(ZDGridLayoutScrollView&, ui::View&, bool /*deleted*/, int /*from*/, int /*to*/) {}
};

class ZDGridLayoutScrollView : public ui::ScrollView {
public:
    static constexpr int kNotFound = 2147483647;
    static constexpr double kWobbleAngle = 0.02;

    // style 0: a fixed grid of `columnCount` columns of the given cell size; 1: one row, each
    // view an equal share of the width; 2: one column, each an equal share of the height.
    static std::shared_ptr<ZDGridLayoutScrollView> create(const ui::Rect& frame, int style, unsigned columnCount,
                                                          double gridWidth, double gridHeight);
    static std::shared_ptr<ZDGridLayoutScrollView> createAsHorizontalLineStyle(const ui::Rect& frame, double gridHeight);
    static std::shared_ptr<ZDGridLayoutScrollView> createAsVerticalLineStyle(const ui::Rect& frame, double gridWidth);
    ~ZDGridLayoutScrollView() override;
    std::string className() const override { return "ZDGridLayoutScrollView"; }

    const std::shared_ptr<ui::View>& gridContentView() const { return gridContentView_; }
    const std::shared_ptr<ui::View>& splitViews() const { return splitViews_; }
    const std::vector<std::shared_ptr<ui::View>>& gridViews() const { return gridViews_; }
    int updateCount() const { return updateCount_; }
    unsigned columnCount() const { return columnCount_; }
    double gridWidth() const { return gridWidth_; }
    double gridHeight() const { return gridHeight_; }
    int style() const { return style_; }
    bool editing() const { return editing_; }
    const std::shared_ptr<ui::LongPressGestureRecognizer>& longPressGesture() const { return longPressGesture_; }

    bool animatable = true;
    bool editable = true;
    bool alwaysShowHoverView = true;
    bool dragOutDeletion = false;
    bool dragOutOnEdgeDeletion = false;
    bool noWobbleOnDragging = false;
    // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, 4 centre.
    int deleteButtonPosition = 0;
    std::weak_ptr<ZDGridLayoutScrollViewDelegate> dataSource;

    const std::shared_ptr<ui::Image>& horizontalSplitImage() const { return horizontalSplitImage_; }
    void setHorizontalSplitImage(std::shared_ptr<ui::Image> image);
    const std::shared_ptr<ui::Image>& verticalSplitImage() const { return verticalSplitImage_; }
    void setVerticalSplitImage(std::shared_ptr<ui::Image> image);

    // The grid views.
    void addGridView(const std::shared_ptr<ui::View>& view);
    void insertGridView(const std::shared_ptr<ui::View>& view, int index);
    void removeGridView(const std::shared_ptr<ui::View>& view);
    void removeGridViewAt(unsigned index);
    void moveGridView(const std::shared_ptr<ui::View>& view, int index);
    void updateGridViews(std::vector<std::shared_ptr<ui::View>> views);
    void removeAllGridViews();
    void gridViewCountChanged();
    ui::Rect rectForGridViewAtIndex(int index) const;
    void beginUpdate();
    void endUpdate();
    void layoutAnimationFinished();

    // Edit mode.
    void beginEdit();
    void endEdit();
    // How far the delete buttons have moved since edit mode began (the cells may have grown).
    ui::Point deleteButtonModification() const;

    // Dragging (while editing).
    void beginDragSubviewAt(ui::Point point);
    int calculateInsertIndex(bool oneExtra);
    void relocateDragHoverView(bool animated);
    void dragAutoscroll();
    void dragOutDeletionEvent();
    void restoreBeingDraggedViewAt(int index, bool removeHover);
    void vanishHoverViewAnimated();
    void restoreDragView();
    // The drag's state, for whoever watches it.
    const std::shared_ptr<ui::View>& beingDraggedView() const { return beingDraggedView_; }
    const std::shared_ptr<ui::View>& deletingView() const { return deletingView_; }
    const std::shared_ptr<ui::View>& draggingHoverView() const { return draggingHoverView_; }
    bool pendingDeletion() const { return pendingDeletion_; }
    int autoscrollX() const { return autoscrollX_; }
    int autoscrollY() const { return autoscrollY_; }

    void layoutSubviews() override;
    void setContentInset(const ui::EdgeInsets& inset) override;
    std::shared_ptr<ui::View> hitTest(ui::Point point, ui::Event* event) override;
    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, ui::Event& event) override;

protected:
    ZDGridLayoutScrollView() = default;
    void initWithFrameStyle(const ui::Rect& frame, int style, unsigned columnCount, double gridWidth,
                            double gridHeight);

private:
    std::shared_ptr<ZDGridLayoutScrollViewDelegate> delegate() const { return dataSource.lock(); }
    bool refusesDeletion(ui::View& view) const;
    bool allowsDragging(ui::View& view) const;
    int indexOf(const ui::View* view) const;
    void wobbleAll();
    void stopTimer(std::shared_ptr<base::Timer>& timer);
    std::weak_ptr<ZDGridLayoutScrollView> weakThis();

    std::shared_ptr<ui::View> gridContentView_;
    std::shared_ptr<ui::View> splitViews_;
    int updateCount_ = 0;
    unsigned columnCount_ = 1;
    double gridWidth_ = 0, gridHeight_ = 0;
    double initialGridWidth_ = 0, initialGridHeight_ = 0;
    std::vector<std::shared_ptr<ui::View>> gridViews_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPressGesture_;
    int style_ = 0;
    bool editing_ = false;
    std::shared_ptr<ui::Image> horizontalSplitImage_, verticalSplitImage_;

    // The drag.
    bool moved_ = false;
    bool initialTouch_ = false;
    bool pendingDeletion_ = false;
    bool draggingHoverViewInAnimation_ = false;
    bool draggingHoverShouldBeRemoved_ = false;
    int viewOriginalIndex_ = 0;
    double originalAlpha_ = 1;
    ui::Point touchPoint_, dragAnchor_, movePoint_, pointToEdge_, clampedPointToEdge_;
    std::shared_ptr<ui::View> beingDraggedView_;
    std::shared_ptr<ui::View> deletingView_;
    std::shared_ptr<ui::View> draggingHoverView_;
    int autoscrollX_ = 0, autoscrollY_ = 0;
    std::shared_ptr<base::Timer> dragScrollTimer_;
    std::shared_ptr<base::Timer> dragOutTimer_;
};

// The delete button placed in a deletable grid view in edit mode. All buttons share one
// rectangle within a cell, the one computed when a button was last made.
class ZDGridLayoutDeleteButton : public ui::Button {
public:
    // `superviewSize`: the size of the grid view that will hold the button.
    static std::shared_ptr<ZDGridLayoutDeleteButton> create(ui::Size superviewSize, const ZDGridLayoutScrollView& layoutView);
    std::string className() const override { return "ZDGridLayoutDeleteButton"; }
    // Where the button of the cell or view with frame `frame` is, in the grid's coordinates.
    static ui::Rect deleteRectForSuperviewFrame(const ui::Rect& frame, ui::Point modification);

protected:
    ZDGridLayoutDeleteButton() = default;
};

// The image "close.png" at its own size, shown on the hover view of a view about to go.
class ZDGridLayoutTrashIcon : public ui::ImageView {
public:
    static std::shared_ptr<ZDGridLayoutTrashIcon> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDGridLayoutTrashIcon"; }
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDGridLayoutTrashIcon() = default;
};

// A half-transparent picture of a grid view, floating above the window while it is dragged.
class ZDGridLayoutDragHoverView : public ui::View {
public:
    static std::shared_ptr<ZDGridLayoutDragHoverView> create(ui::View& view);
    std::string className() const override { return "ZDGridLayoutDragHoverView"; }

protected:
    ZDGridLayoutDragHoverView() = default;
};

// A dark veil over a grid view.
class ZDGridLayoutSelectionMask : public ui::View {
public:
    static std::shared_ptr<ZDGridLayoutSelectionMask> create(const ui::Rect& frame);
    std::string className() const override { return "ZDGridLayoutSelectionMask"; }

protected:
    ZDGridLayoutSelectionMask() = default;
};

// What edit mode adds to any view.
namespace UIViewZDGridLayout {
std::shared_ptr<ZDGridLayoutDeleteButton> getDeleteButton(const ui::View& view);
void addSelectionMask(ui::View& view);
void removeSelectionMask(ui::View& view);
void addTrashIcon(ui::View& view);
void removeTrashIcon(ui::View& view);
void addWobbleAnimation(ui::View& view, double angle);
void removeWobbleAnimation(ui::View& view);
}  // namespace UIViewZDGridLayout
