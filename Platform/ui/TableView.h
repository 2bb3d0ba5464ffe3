// Tables: a scroll view showing rows in sections, with headers and footers, cells made by a data
// source and reused by identifier, selection, editing and animated updates.
//
// Contract:
// - Main thread only. The data source and the delegate are held weakly; optional methods have
//   defaults that say "not implemented" (std::nullopt / nullptr / the given path), so the table
//   falls back on rowHeight, sectionHeaderHeight and the like.
// - Geometry: the row, header and footer heights are asked when data loads (the first layout,
//   reloadData, an update) and kept as prefix sums, so finding the rows of a rect or a point is
//   a binary search. Content: tableHeaderView, then each section (header, rows, footer), then
//   tableFooterView.
// - Only the rows in the bounds have cells. Scrolling lays them out at once: cells that leave
//   go to the reuse pool of their identifier (and out of the tree by the end of the pass: one
//   handed out again within the same pass moves within the tree instead, without the move
//   hooks), dequeueReusableCell hands them out again after prepareForReuse().
//   cellForRowAtIndexPath answers only visible rows. A scroll that brings no row in or out
//   touches no cell.
// - Updates: insert/delete/move/reload calls between beginUpdates and endUpdates make one batch
//   (a call outside a batch is a batch of its own). Deletions and reloads name old index paths,
//   insertions new ones. At endUpdates the data source's counts are checked against the batch;
//   on a mismatch the table logs it and reloads instead. Rows move to their new places in a
//   View::animateWithDuration block of kRowAnimationDuration; removed cells go to the pool when
//   it completes on the clock.
// - Selection is single. A tap (touch up on a cell without a scroll in between) asks
//   tableViewWillSelectRowAtIndexPath (which may redirect or cancel), deselects the previous
//   row through willDeselect/didDeselect, then selects and calls tableViewDidSelectRowAtIndexPath.
//   Programmatic select/deselect calls no delegate method. reloadData clears the selection.
// - Editing: a horizontal swipe over an editable row whose data source implements
//   commitEditingStyle asks the row's editing style once; Delete shows that row's delete button,
//   any other style shows nothing (a delegate may show a control of its own). Either way the
//   swipe is no tap. A tap anywhere else, or a scroll, hides the button. Tapping the button calls tableViewCommitEditingStyle(Delete); the data
//   source then deletes the row from its data and calls deleteRowsAtIndexPaths.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/IndexPath.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewGeometry.h"

namespace ui {

class SwipeGestureRecognizer;
class TableViewIndex;
struct TableUpdateBatch;

class TableView : public ScrollView {
public:
    static constexpr double kRowAnimationDuration = 0.3;
    static constexpr double kSectionIndexWidth = 16;
    // How far a finger may travel on a row and still tap it (as far as a tap recogniser allows).
    static constexpr double kTapSlop = 10;

    static std::shared_ptr<TableView> create(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;
    std::string className() const override { return "TableView"; }
    // Set-up with a style; subclasses' factories call it (initWithFrame uses the plain style).
    virtual void initWithFrameStyle(const Rect& frame, TableViewStyle style);
    void initWithFrame(const Rect& frame) override { initWithFrameStyle(frame, TableViewStyle::Plain); }

    TableViewStyle style() const { return style_; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<TableViewDataSource>& dataSource);
    // The delegate is the scroll view's delegate too.
    std::shared_ptr<TableViewDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<TableViewDelegate>& delegate);

    // Heights used where the delegate answers none; changes show at the next reloadData.
    double rowHeight = 44;
    double sectionHeaderHeight = 22;  // grouped: 10
    double sectionFooterHeight = 22;  // grouped: 10
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& color);
    const EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);
    // Fills the bounds behind the content, not scrolling with it.
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Above the first section / below the last, keeping their heights and taking the width.
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);
    bool allowsSelection = true;
    bool allowsSelectionDuringEditing = false;
    // The index shows only when the table has at least this many rows.
    int sectionIndexMinimumDisplayRowCount = 0;

    // Data and geometry (loading the data first if it has not been loaded).
    int numberOfSections();
    int numberOfRowsInSection(int section);
    Rect rectForSection(int section);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);
    Rect rectForRowAtIndexPath(const IndexPath& path);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect);

    // Visible rows.
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& path) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    // The header or footer view shown for a visible section; null otherwise.
    std::shared_ptr<View> headerViewForSection(int section) const;
    std::shared_ptr<View> footerViewForSection(int section) const;

    // A cell from the reuse pool (after prepareForReuse), or null when none is free.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    // Reloading and updates.
    void reloadData();
    void reloadSectionIndexTitles();
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void moveRowAtIndexPath(const IndexPath& from, const IndexPath& to);
    void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void moveSection(int from, int to);

    // Scrolling.
    void scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated);
    void scrollToNearestSelectedRow(TableViewScrollPosition position, bool animated);

    // Selection.
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    // Selects (null: deselects) and scrolls the row to `position`; no delegate method is called.
    void selectRowAtIndexPath(const std::optional<IndexPath>& path, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& path, bool animated);

    // Editing.
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    virtual void setEditing(bool editing, bool animated);
    // The row showing its delete button after a swipe, if any.
    std::optional<IndexPath> indexPathForDeleteConfirmation() const { return swipedRow_; }

    // The section index (null while the data source gives no titles); for tests and dumps.
    std::shared_ptr<View> sectionIndexView() const;

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, Event& event) override;
    void touchesMoved(const TouchSet& touches, Event& event) override;
    void touchesEnded(const TouchSet& touches, Event& event) override;
    void touchesCancelled(const TouchSet& touches, Event& event) override;

protected:
    TableView();  // out of line: the members need types the header only declares
    void contentOffsetDidChange() override;

private:
    friend class TableViewCell;
    friend class TableViewIndex;
    struct Gestures;

    // Data (TableView.cpp).
    void ensureLoaded();
    void loadGeometry();
    double headerHeightFor(int section, TableViewDataSource* ds, TableViewDelegate* d);
    double footerHeightFor(int section, TableViewDataSource* ds, TableViewDelegate* d);
    void updateContentSize();
    bool isValid(const IndexPath& path) const;

    // Visible views (TableViewLayout.cpp).
    double cellWidth() const;
    void layoutVisible();
    void layoutCells();
    void fillRows(const IndexPath& first, const IndexPath& last, double width, bool refresh,
                  const std::vector<std::shared_ptr<TableViewCell>>& released);
    void layoutHeadersAndFooters();
    void layoutFixedViews();
    Rect displayedHeaderRect(int section) const;
    std::shared_ptr<TableViewCell> makeCell(const IndexPath& path);
    void configureCell(TableViewCell& cell, const IndexPath& path);
    // Gives the cell back to the reuse pool and takes it out of the tree.
    void enqueueCell(const std::shared_ptr<TableViewCell>& cell);
    // Gives the cell back to the pool, leaving it where it is in the tree.
    void poolCell(const std::shared_ptr<TableViewCell>& cell);
    std::shared_ptr<View> makeHeaderFooter(int section, bool header);
    void placeCell(const std::shared_ptr<TableViewCell>& cell, const IndexPath& path);
    void placeHeaderFooter(const std::shared_ptr<View>& view);
    void updateSectionIndex();
    void sectionIndexTapped(int index);

    // Selection and editing (TableViewSelection.cpp).
    TableViewCellEditingStyle editingStyleFor(const IndexPath& path);
    bool canEditRow(const IndexPath& path);
    void userSelectRow(const IndexPath& path);
    void setSelectedRow(const std::optional<IndexPath>& path, bool animated);
    void cellAccessoryTapped(TableViewCell& cell);
    void cellEditingControlTapped(TableViewCell& cell);
    void cellDeleteTapped(TableViewCell& cell);
    void showDeleteConfirmation(const IndexPath& path);
    void hideDeleteConfirmation(bool animated);
    void handleSwipe();
    bool swipeCanBegin();
    std::shared_ptr<TableViewCell> cellForTouchedView(View* view) const;

    // Updates (TableViewUpdates.cpp).
    TableUpdateBatch& batch();
    void applyUpdates(TableUpdateBatch batch);

    TableViewStyle style_ = TableViewStyle::Plain;
    std::weak_ptr<TableViewDataSource> dataSource_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::white(0.78);
    EdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;

    bool needsReload_ = true;
    bool inLayout_ = false;
    // The visible cells' frames may be stale (the geometry or the width changed since they were
    // set); otherwise a scroll only adds and removes cells.
    bool framesDirty_ = true;
    double laidOutWidth_ = -1;
    TableGeometry geometry_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> cells_;        // visible rows
    // The rows of the last cell layout: where the next one starts its search.
    std::optional<TableGeometry::RowRange> visibleRange_;
    std::vector<std::shared_ptr<TableViewCell>> leavingCells_;         // animating out
    std::unordered_map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusePool_;
    std::map<int, std::shared_ptr<View>> headers_;
    std::map<int, std::shared_ptr<View>> footers_;
    std::vector<std::string> indexTitles_;
    std::shared_ptr<TableViewIndex> indexView_;

    std::optional<IndexPath> selected_;
    bool editing_ = false;
    std::optional<IndexPath> swipedRow_;
    std::weak_ptr<TableViewCell> touchedCell_;  // highlighted by a touch that may become a tap
    bool swallowTouch_ = false;                 // the touch only dismissed a delete button, or moved off its tap
    Point touchStart_;                          // where the touch on touchedCell_ went down, in window points
    std::shared_ptr<Gestures> gestures_;
    std::shared_ptr<SwipeGestureRecognizer> swipe_;

    int updateDepth_ = 0;
    std::unique_ptr<TableUpdateBatch> batch_;
};

}  // namespace ui
