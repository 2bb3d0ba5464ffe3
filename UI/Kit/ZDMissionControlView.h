// A horizontally scrolling strip of equal-width cards, one per column, in the manner of a task
// switcher (ZDMissionControlView), and its cards (ZDMissionControlViewItem). A data source
// supplies the cards and takes back those that left the visible area, as a table does with
// its cells. A card swiped up or down far enough (or closed with its button) is removed; a
// card held by its drag handle is moved sideways to reorder, the strip scrolling by itself
// at its edges.
//
// Contract: main thread only. The data source and a card's strip are held weakly. Only the
// columns that meet the visible area have cards. After a removal the data source hears
// itemRemovedAtIndexPath and should reload the strip (reloadData), so the cards after the
// removed one move up a column; the card that takes the removed card's place, or the one
// before when the last went, slides into its slot at the next layout pass.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/IndexPath.h"
#include "ui/ScrollView.h"

namespace base {
class Timer;
}

class ZDMissionControlView;

class ZDMissionControlViewItem : public ui::View {
public:
    // A card of 320 × 416 with its drag handle and close button (their frames are left to
    // whoever builds the card).
    static std::shared_ptr<ZDMissionControlViewItem> create(const std::string& reuseIdentifier);
    // A plain card without buttons.
    static std::shared_ptr<ZDMissionControlViewItem> createWithFrame(const ui::Rect& frame);
    std::string className() const override { return "ZDMissionControlViewItem"; }

    const std::shared_ptr<ui::Button>& dragBtn() const { return dragBtn_; }
    const std::shared_ptr<ui::Button>& closeBtn() const { return closeBtn_; }
    const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
    std::weak_ptr<ZDMissionControlView> controlView;
    // Kept only: the data source adds it to the card and lays it out.
    std::shared_ptr<ui::View> contentView;

    // A place for subclasses; does nothing.
    virtual void prepareForReuse() {}

    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, ui::Event& event) override;

    void onBeginDrag(ui::Event* event);
    void onDragging(ui::Event* event);
    void onEndDrag(ui::Event* event);
    void onClose();

protected:
    ZDMissionControlViewItem() = default;
    void initWithReuseIdentifier(const std::string& reuseIdentifier);

private:
    ui::Point startTouch_;
    ui::Point startFrameOrigin_;
    std::shared_ptr<ui::Button> dragBtn_;
    std::shared_ptr<ui::Button> closeBtn_;
    std::optional<std::string> reuseIdentifier_;
};

class ZDMisssionControlViewDataSource {
public:
    virtual ~ZDMisssionControlViewDataSource() = default;
    virtual unsigned columnsInMissionControlView(ZDMissionControlView&) = 0;
    virtual std::shared_ptr<ZDMissionControlViewItem> missionControlViewItemForIndexPath(ZDMissionControlView&,
                                                                                       const ui::IndexPath&) = 0;
    // Told before the strip updates its own record of the cards.
    virtual void missionControlViewMoveItemAtIndexPath(ZDMissionControlView&, const ui::IndexPath& from,
                                                       const ui::IndexPath& to) = 0;
    // nullopt: not implemented (no card can be removed).
    virtual std::optional<bool> itemCanBeRemovedAtIndexPath(const ui::IndexPath&) { return std::nullopt; }
    virtual void itemRemovedAtIndexPath(const ui::IndexPath&) {}
};

class ZDMissionControlView : public ui::ScrollView {
public:
    static constexpr double kRemoveDuration = 0.3;
    static constexpr double kReorderDuration = 0.5;
    static constexpr double kAutoDragInterval = 0.1;

    static std::shared_ptr<ZDMissionControlView> create(const ui::Rect& frame);
    ~ZDMissionControlView() override;
    std::string className() const override { return "ZDMissionControlView"; }

    std::weak_ptr<ZDMisssionControlViewDataSource> dataSource;
    double columnWidth = 0;  // setting it lays nothing out
    unsigned columns() const { return columns_; }
    bool inReorderMode() const { return inReorderMode_; }
    bool autoDraggingMode() const { return autoDraggingMode_; }
    const std::optional<ui::IndexPath>& animatingIndexPath() const { return animatingIndexPath_; }
    bool autoDraggingTimerRunning() const { return autoDraggingTimer_ != nullptr; }

    void reloadData();
    std::shared_ptr<ZDMissionControlViewItem> dequeueReusableItemWithIdentifier(const std::string& identifier);
    std::shared_ptr<ZDMissionControlViewItem> itemForIndexPath(const ui::IndexPath& path) const;
    std::optional<ui::IndexPath> indexPathForItem(const ZDMissionControlViewItem& item) const;
    std::vector<std::shared_ptr<ZDMissionControlViewItem>> reusableItems() const { return reusableItems_; }

    // Swipes (dx is not used).
    void movingItem(ZDMissionControlViewItem& item, double dx, double dy);
    void endMoveItem(ZDMissionControlViewItem& item, double dx, double dy);
    void animationDidStop(const std::string& animationID, bool finished, const ui::IndexPath& context);

    // Reordering.
    void beginReordering(ZDMissionControlViewItem& item, ui::Event* event);
    void endReorderingWithEvent(ui::Event* event);
    void autoDragging(int sign);
    void onDraggingTick();
    void checkItemSwap(int direction);

    void layoutSubviews() override;
    void touchesMoved(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;

protected:
    ZDMissionControlView() = default;
    void setupDefaults();

private:
    std::shared_ptr<ZDMisssionControlViewDataSource> source() const { return dataSource.lock(); }
    std::weak_ptr<ZDMissionControlView> weakThis();
    void setNeedsReload();
    void reloadDataIfNeeded();
    void updateContentSize();
    void layoutMissionControlView();
    void stopAutoDraggingTimer();

    std::map<ui::IndexPath, std::shared_ptr<ZDMissionControlViewItem>> cachedItems_;
    std::vector<std::shared_ptr<ZDMissionControlViewItem>> reusableItems_;
    unsigned columns_ = 0;
    bool needsReload_ = false;
    bool inReorderMode_ = false;
    bool reorderInReady_ = false;
    std::shared_ptr<ZDMissionControlViewItem> draggingItem_;
    std::optional<ui::IndexPath> draggingIndexPath_;
    std::optional<ui::IndexPath> animatingIndexPath_;
    std::shared_ptr<ui::Touch> dragTouch_;
    ui::Point dragStartTouchPt_, lastDragTouchPt_, dragItemStartCenter_;
    bool autoDraggingMode_ = false;
    int autoDragSign_ = 0;
    std::shared_ptr<base::Timer> autoDraggingTimer_;
};
