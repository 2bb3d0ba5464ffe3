// The table of the list screens. On top of the platform table it offers:
// - table-delegate mode (while tableDelegate() is set): a count-based delegate; a section
//   without data shows one row of the visible height, the loading row the first time and the
//   empty-state row afterwards;
// - plain mode (otherwise): every message goes to the data source and delegate a screen set
//   with setDataSource / setDelegate;
// - paging: a load-more footer under the last row asks pagingDataSource for the next page
//   when the user scrolls past the end;
// - an optional pull-to-refresh header wired to the table delegate.
//
// Contract:
// - Main thread only. Made with create(); the table is its own base data source and delegate
//   (held weakly by the base), and holds the outer data source, the outer delegate, the
//   table delegate, the paging data source and the swipe delegate weakly.
// - Messages of the platform data-source protocol that the table does not answer itself go to
//   the outer data source, those of the delegate protocol to the outer delegate.
// - A screen ends a page load or a refresh by calling reloadData (through the ZDTableView).
// - A pull that nobody handles (no trigRefresh) or a load the paging data source refuses
//   leaves nothing running: the header goes back to normal at the end of that drag, the
//   footer hides at once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Date.h"
#include "UI/Kit/ZDLoadMoreView.h"
#include "UI/Kit/ZDRefreshControl.h"
#include "ui/TableView.h"

namespace ui {
class Label;
}

class ZDTableView;

// The count-based delegate. Optional methods answer nullopt, or false for "not handled".
class ZDTableViewDelegate {
public:
    virtual ~ZDTableViewDelegate() = default;
    virtual int dataCountInSection(int section) = 0;
    virtual std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                              const ui::IndexPath& path) = 0;
    virtual double tableViewHeightForRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) = 0;
    virtual void tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) = 0;

    // Image name of the loading row's background pattern.
    virtual std::optional<std::string> tableViewEmptyCellBackground() { return std::nullopt; }
    // Picture and text of the empty-state row.
    virtual std::optional<std::string> tableViewEmptyImage() { return std::nullopt; }
    virtual std::optional<std::string> tableViewEmptyText() { return std::nullopt; }
    // Fills the new empty-state row itself; true when it did.
    virtual bool customEmptyCell(ui::TableViewCell& /*cell*/) { return false; }
    // Styles the empty-state label itself; true when it did.
    virtual bool tableViewEmptyLabel(ui::Label& /*label*/) { return false; }
    virtual std::optional<ui::TableViewCellEditingStyle> editStyleAtIndexPath(const ui::IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForDeleteConfirmAtIndexPath(const ui::IndexPath&) {
        return std::nullopt;
    }
    // The user confirmed the edit (delete) of a data row; true when handled.
    virtual bool handleEndEditAtIndexPath(const ui::IndexPath&) { return false; }
    // The user pulled to refresh: start reloading and answer true; false: not handled.
    virtual bool trigRefresh(ZDTableView& /*table*/) { return false; }
    virtual std::optional<bool> tableViewIsRefreshing(ZDTableView& /*table*/) { return std::nullopt; }
    virtual std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(ZDTableView&) {
        return std::nullopt;
    }
    virtual std::optional<int> tableViewSectionForSectionIndexTitle(ZDTableView&, const std::string& /*title*/,
                                                                   int /*index*/) {
        return std::nullopt;
    }
};

class ZDTableViewPagingDelegate {
public:
    virtual ~ZDTableViewPagingDelegate() = default;
    virtual bool hasMoreDataForTableView(ZDTableView& table) = 0;
    // Start loading the next page; true when a load was started.
    virtual bool loadMoreDataForTableView(ZDTableView& table) = 0;
};

// Kept for the screens that swipe rows; the table stores it and never calls it.
class ZDTableViewSwipeDelegate {
public:
    virtual ~ZDTableViewSwipeDelegate() = default;
};

class ZDTableView : public ui::TableView,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate,
                    public ZDRefreshControlDelegate,
                    public ZDLoadMoreViewDelegate {
public:
    static constexpr double kLoadMoreHeight = 50;
    static constexpr const char* kLoadCellId = "loadCellId";
    static constexpr const char* kEmptyCellId = "emptyCellId";
    static constexpr const char* kLoadingText = "正在载入...";

    static std::shared_ptr<ZDTableView> create(const ui::Rect& frame = {},
                                               ui::TableViewStyle style = ui::TableViewStyle::Plain);
    std::string className() const override { return "ZDTableView"; }
    void initWithFrameStyle(const ui::Rect& frame, ui::TableViewStyle style) override;

    // The outer data source and delegate (plain mode, and what table-delegate mode passes on).
    void setDataSource(const std::shared_ptr<ui::TableViewDataSource>& dataSource);
    void setDelegate(const std::shared_ptr<ui::TableViewDelegate>& delegate);
    std::shared_ptr<ui::TableViewDataSource> originalDataSource() const { return originalDataSource_.lock(); }
    std::shared_ptr<ui::TableViewDelegate> originalDelegate() const { return originalDelegate_.lock(); }

    std::shared_ptr<ZDTableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    void setTableDelegate(const std::shared_ptr<ZDTableViewDelegate>& tableDelegate);
    std::weak_ptr<ZDTableViewPagingDelegate> pagingDataSource;
    std::weak_ptr<ZDTableViewSwipeDelegate> swipeDelegate;

    bool isPaging() const { return isPaging_; }
    void setIsPaging(bool paging);
    // The next empty section shows the loading row; cleared once data or that row was shown.
    bool needLoad = true;
    bool isLoading() const { return isLoading_; }
    bool refreshing() const { return refreshing_; }
    std::optional<base::Date> lastRefreshDate() const { return lastRefreshDate_; }
    const std::shared_ptr<ZDRefreshControl>& refreshView() const { return refreshView_; }
    const std::shared_ptr<ZDLoadMoreView>& loadMoreView() const { return loadMoreView_; }

    // On: adds the pull-to-refresh header (an empty text keeps the normal state's own text).
    // Off: nothing happens.
    void setRefreshHeader(bool on, const std::string& tipText);

    // Reloads the rows and ends a running page load and refresh.
    void reloadData();

    std::shared_ptr<ui::TableViewCell> createLoadingCell(ui::TableView& table);
    std::shared_ptr<ui::TableViewCell> createEmptyCell(ui::TableView& table,
                                                       const std::optional<std::string>& imageName,
                                                       const std::optional<std::string>& tips);

    // ui::TableViewDataSource.
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&, int) override;
    std::optional<std::string> tableViewTitleForFooterInSection(ui::TableView&, int) override;
    std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<bool> tableViewCanMoveRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(ui::TableView&) override;
    std::optional<int> tableViewSectionForSectionIndexTitle(ui::TableView&, const std::string&, int) override;
    void tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, const ui::IndexPath&) override;
    bool implementsCommitEditingStyle() const override { return true; }
    void tableViewMoveRowAtIndexPath(ui::TableView&, const ui::IndexPath&, const ui::IndexPath&) override;
    bool implementsMoveRow() const override;

    // ui::TableViewDelegate.
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, int) override;
    std::optional<double> tableViewHeightForFooterInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView&, int) override;
    void tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell&, const ui::IndexPath&) override;
    std::optional<ui::IndexPath> tableViewWillSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<ui::IndexPath> tableViewWillDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<ui::TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath&) override;
    std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath&) override;
    void tableViewAccessoryButtonTappedForRowWithIndexPath(ui::TableView&, const ui::IndexPath&) override;

    // ui::ScrollViewDelegate.
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidZoom(ui::ScrollView&) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;
    void scrollViewWillEndDragging(ui::ScrollView&, ui::Point velocity, ui::Point& target) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView&) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override;
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override;
    void scrollViewWillBeginZooming(ui::ScrollView&, ui::View*) override;
    void scrollViewDidEndZooming(ui::ScrollView&, ui::View*, double scale) override;
    std::optional<bool> scrollViewShouldScrollToTop(ui::ScrollView&) override;
    void scrollViewDidScrollToTop(ui::ScrollView&) override;

    // ZDRefreshControlDelegate.
    void refreshDidTriggerRefresh(ZDRefreshControl&) override;
    bool refreshDataSourceIsLoading(ZDRefreshControl&) override;
    std::optional<base::Date> refreshDataSourceLastUpdated(ZDRefreshControl&) override;

    // ZDLoadMoreViewDelegate.
    void loadMoreScrollViewDidTriggerLoadMore(ZDLoadMoreView&) override;
    bool loadMoreScrollViewIsLoading(ZDLoadMoreView&) override;
    bool loadMoreScrollViewNeedLoadMore(ZDLoadMoreView&) override;

protected:
    ZDTableView() = default;

private:
    std::shared_ptr<ZDTableView> self();
    std::optional<std::vector<std::string>> outerSectionIndexTitles();
    std::optional<int> outerSectionForSectionIndexTitle(const std::string& title, int index);

    bool isLoading_ = false;
    bool refreshing_ = false;
    bool pullTriggered_ = false;  // the header triggered during the drag being ended
    unsigned reloadCount_ = 0;    // reloadData calls, to see one made inside a delegate call
    std::optional<base::Date> lastRefreshDate_;
    std::shared_ptr<ZDRefreshControl> refreshView_;
    std::shared_ptr<ZDLoadMoreView> loadMoreView_;
    std::weak_ptr<ui::TableViewDataSource> originalDataSource_;
    std::weak_ptr<ui::TableViewDelegate> originalDelegate_;
    bool isPaging_ = false;
    std::weak_ptr<ZDTableViewDelegate> tableDelegate_;
};
