// The item list that the item list page, the search result page and the shop item list embed:
// the sort bar as the header of a paged table, the items in one of three row styles (the
// integer "ZP_ITEM_LIST_STYLE": 0 normal, 1 big pictures, 2 two columns), further pages when
// the shopper reaches the bottom, the sift page from a button in the host's navigation bar,
// the host's navigation bar shrinking to a 20-point strip while the shopper scrolls down (and
// growing back on the way up), and the item detail on a tap. The list never talks to a
// server: its data source runs every request with the list's filter and hands the rows back.
// A pull past the top asks page 1 again. When the first page failed and no rows are held, the
// empty row says the list could not be loaded (not that nothing matched) and that a pull
// loads it again.
//
// Contract:
// - Main thread only. The host sets parentController, dataSource, delegate, enableSift,
//   toolBarTitles, pageNo and the filter before the view loads, then adds the list's view to
//   its own. Host, data source and delegate are held weakly.
// - Exactly one of refreshData / refreshFailed answers each requestItemList. Rows whose item
//   id is already listed are dropped; page 1 replaces the rows.
// - Paging stops when the rows reach the total, when the pages asked cover the total (at
//   pageSize a page), or when a page added no new rows.
// - Sort actions, sift results and a pull ask page 1 again; sort segments and the sift button
//   do nothing while the navigation bar is moving (barHiddenState 2). A pull that fails keeps
//   the rows and the page number it found.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assist/VariableOrderDownloader.h"
#include "UI/Kit/ZDMaskView.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/Search/ItemListCell.h"
#include "UI/Search/ItemSearchFilter.h"
#include "UI/Search/NavigationBarShrinker.h"
#include "ui/ViewController.h"

namespace ui {
class ImageView;
class Label;
class NavigationController;
}  // namespace ui
class ItemListData;
class ItemListDataEx;
class SiftCondition;
class UniversalItemListViewController;
class ZDNavigationController;

using SiftConditions = std::vector<std::shared_ptr<SiftCondition>>;

// Runs the list's requests (the host).
class ItemListDataSource {
public:
    virtual ~ItemListDataSource() = default;
    // Start the request of page pageNo() with the filter's conditions; answer it with the
    // list's refreshData or refreshFailed.
    virtual void requestItemList(ItemSearchFilter& filter) = 0;
    // Takes the sort of segment `index` over: writes its own order into the filter and sets
    // the list's page number to 1, then answers true. False: not implemented.
    virtual bool onToolBarPressed(UniversalItemListViewController& /*list*/, int /*index*/) { return false; }
};

// Told about the navigation bar's shrinking (the host). Both optional.
class ItemListViewControllerDelegate {
public:
    virtual ~ItemListViewControllerDelegate() = default;
    // How many points the bar is now below 44 (0 to 24).
    virtual void navigationBarDidDecrease(double /*decrease*/) {}
    virtual std::optional<std::string> titleForNavigationBarHide() { return std::nullopt; }
};

// The conditions the sift page reports.
class ZDItemSiftDelegate {
public:
    virtual ~ZDItemSiftDelegate() = default;
    virtual void onCategorySiftConfirmed(const std::shared_ptr<SiftCondition>& condition) = 0;
    virtual void onBrandSiftConfirmed(const SiftConditions& brands) = 0;
    virtual void onLocationSiftConfirmed(const std::optional<std::string>& location) = 0;
    virtual void onPriceSiftConfirmedWithMinPrice(uint32_t minPrice, uint32_t maxPrice) = 0;
    virtual void onStatusSiftConfirmedWithPZOnline(int pzOnline, int manyPoints, int vip, int miaosha,
                                                   int postFee) = 0;
    virtual void onAuctionTagConfirmed(const std::string& tag) = 0;
};

// The sift page as the list drives it; the sift screens provide it through the factory.
class ItemListSiftPage {
public:
    virtual ~ItemListSiftPage() = default;
    virtual std::shared_ptr<ui::ViewController> viewController() = 0;
    virtual void setBrands(const SiftConditions& brands) = 0;
    virtual void setCategories(const SiftConditions& categories) = 0;
    virtual void setProperties(const SiftConditions& properties) = 0;
    virtual void configStatusWithPZOnline(int pzOnline, int manyPoints, int vip, int miaosha, int postFee) = 0;
    virtual void configWithLocation(const std::optional<std::string>& location, uint32_t minPrice, uint32_t maxPrice,
                                    const SiftConditions& brands, const SiftConditions& categories,
                                    const SiftConditions& properties) = 0;
};
using ItemListSiftPageFactory =
    std::function<std::shared_ptr<ItemListSiftPage>(const std::shared_ptr<ZDItemSiftDelegate>& siftDelegate)>;

class UniversalItemListViewController : public ui::ViewController,
                                        public ZDTableViewDelegate,
                                        public ZDTableViewPagingDelegate,
                                        public ui::TableViewDelegate,
                                        public ItemListMultiColumnsCellDelgate,
                                        public ZDMaskViewDelegate,
                                        public ZDItemSiftDelegate {
public:
    static constexpr double kToolBarHeight = 50;
    static constexpr double kBarHeight = NavigationBarShrinker::kBarHeight;
    static constexpr const char* kStyleKey = "ZP_ITEM_LIST_STYLE";

    static std::shared_ptr<UniversalItemListViewController> create();
    std::string className() const override { return "UniversalItemListViewController"; }
    ~UniversalItemListViewController() override;

    // The sift page the list opens; without one the list offers no sift button.
    static void setSiftPageFactory(ItemListSiftPageFactory factory);

    // --- set by the host ---------------------------------------------------------------------
    void setParentController(const std::shared_ptr<ui::ViewController>& host) { parentController_ = host; }
    void setDataSource(const std::shared_ptr<ItemListDataSource>& source) { dataSource_ = source; }
    void setDelegate(const std::shared_ptr<ItemListViewControllerDelegate>& delegate) { delegate_ = delegate; }
    bool enableSift = false;
    std::vector<std::string> toolBarTitles;
    uint32_t pageNo = 1;
    // Items a page of the data source's search (the end of paging).
    uint32_t pageSize = 10;
    ItemSearchFilter& filter() { return filter_; }
    void setFilter(const ItemSearchFilter& filter) { filter_ = filter; }

    // --- for hosts ---------------------------------------------------------------------------
    void updateListHeight(double height);
    void increaseListHeight(double extra);
    void addHeaderView(const std::shared_ptr<ui::View>& header);
    void reqItemList();
    void restoreNavigationLeftItem();
    const std::vector<std::shared_ptr<ItemListData>>& listDatas() const { return listDatas_; }
    // A page's answer: raw search rows or display rows; nullopt rows is a failed page.
    void refreshData(const std::optional<std::vector<std::shared_ptr<ItemListDataEx>>>& rows, int64_t total,
                     const SiftConditions* brands, const SiftConditions* categories, const SiftConditions* properties);
    void refreshData(const std::optional<std::vector<std::shared_ptr<ItemListData>>>& rows, int64_t total,
                     const SiftConditions* brands, const SiftConditions* categories, const SiftConditions* properties);
    void refreshFailed();

    // --- state, for hosts and tests ----------------------------------------------------------
    int listStyle() const { return listStyle_; }
    uint32_t totalItem() const { return totalItem_; }
    bool isLoading() const { return isLoading_; }
    // The last answer was a failure and no rows are held: the empty row tells of the failure.
    bool showsLoadFailure() const { return loadFailed_; }
    int barHiddenState() const;
    int curSortSegmentIndex() const { return curSortSegmentIndex_; }
    const std::shared_ptr<ItemSearchToolBar>& headerView() const { return headerView_; }
    const std::shared_ptr<ZDTableView>& tableView() const { return tableView_; }
    const SiftConditions& brandArr() const { return brandArr_; }
    const SiftConditions& categoryArr() const { return categoryArr_; }
    const SiftConditions& propArr() const { return propArr_; }
    const SiftConditions& historyCategoryArr() const { return historyCategoryArr_; }
    const std::shared_ptr<VariableOrderDownloader>& downloader() const { return varDownloader_; }
    const std::shared_ptr<ui::Label>& fakeTitleView() const;
    const std::shared_ptr<ui::ImageView>& snapshotView() const;
    bool isSiftPageVisible() const;

    // --- the sort bar's actions ----------------------------------------------------------------
    void sortSegmentClick();
    void hotSortButtonPressed();
    void soldSortButtonPressed();
    void priceSortButtonPressed();
    void toggleSiftPage();
    void hideSiftPage(bool animated = true);

    // --- the navigation bar's shrinking --------------------------------------------------------
    void updateNavigationBarAndView(double offset);
    // Shows again the bar views the shrinking hid.
    void ensureRestoreNavigationBar();
    // Brings a bar that is not whole back to 44.
    void resetUIOnBarHidden();

    // ui::ViewController.
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ZDTableViewDelegate, ZDTableViewPagingDelegate.
    int dataCountInSection(int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                      const ui::IndexPath& path) override;
    double tableViewHeightForRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    std::optional<std::string> tableViewEmptyCellBackground() override;
    std::optional<std::string> tableViewEmptyImage() override;
    std::optional<std::string> tableViewEmptyText() override;
    bool customEmptyCell(ui::TableViewCell& cell) override;
    bool trigRefresh(ZDTableView& table) override;
    std::optional<bool> tableViewIsRefreshing(ZDTableView& table) override;
    bool hasMoreDataForTableView(ZDTableView& table) override;
    bool loadMoreDataForTableView(ZDTableView& table) override;
    // ui::TableViewDelegate: the sort bar as the section header, and the scroll events.
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView&, int) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;
    void scrollViewDidScroll(ui::ScrollView&) override;

    void cellDidSelect(ItemListMultiColumnsCell& cell, int subIndex) override;
    void didTouchMask(ZDMaskView& mask) override;

    // ZDItemSiftDelegate.
    void onCategorySiftConfirmed(const std::shared_ptr<SiftCondition>& condition) override;
    void onBrandSiftConfirmed(const SiftConditions& brands) override;
    void onLocationSiftConfirmed(const std::optional<std::string>& location) override;
    void onPriceSiftConfirmedWithMinPrice(uint32_t minPrice, uint32_t maxPrice) override;
    void onStatusSiftConfirmedWithPZOnline(int pzOnline, int manyPoints, int vip, int miaosha, int postFee) override;
    void onAuctionTagConfirmed(const std::string& tag) override;

protected:
    UniversalItemListViewController() = default;

private:
    std::shared_ptr<UniversalItemListViewController> self();
    void track(const std::string& control);
    void mergeFacets(SiftConditions& into, const SiftConditions* incoming);
    void openDetail(const std::string& itemId);
    void siftResultRequest();
    void showSiftPage();
    // Takes the sift page's container out of the window, telling it it disappears.
    void takeDownSiftContainer();
    void setBackGestureEnabled(bool enabled);
    std::shared_ptr<ui::NavigationController> hostNavigation() const;
    void loadImageFinished(const ZDCacheObject& object, const std::any& userInfo);
    // The empty row's two lines for the list's state.
    void showEmptyText();

    bool isLoading_ = false;
    bool loadFailed_ = false;
    // The page number a pull found, given back when the pull fails.
    std::optional<uint32_t> pageBeforePull_;
    std::weak_ptr<ui::Label> emptyLines_[2];
    std::unique_ptr<NavigationBarShrinker> barShrinker_;
    uint32_t totalItem_ = 0;
    bool lastPageAddedNothing_ = false;
    std::shared_ptr<ItemSearchToolBar> headerView_;
    int curSortSegmentIndex_ = 0;
    std::shared_ptr<ZDTableView> tableView_;
    std::shared_ptr<ui::ImageView> logoImg_;
    std::shared_ptr<ItemListSiftPage> siftCtrl_;
    std::shared_ptr<ZDNavigationController> siftNav_;
    std::shared_ptr<ZDMaskView> maskView_;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
    SiftConditions brandArr_, categoryArr_, propArr_;
    SiftConditions historyCategoryArr_;
    bool historyCategoryMade_ = false;
    SiftConditions historyBrandArr_;
    std::weak_ptr<ui::View> rootWindowView_;
    ItemSearchFilter filter_;
    int listStyle_ = 0;
    std::weak_ptr<ui::ViewController> parentController_;
    std::vector<std::shared_ptr<ItemListData>> listDatas_;
    std::weak_ptr<ItemListDataSource> dataSource_;
    std::weak_ptr<ItemListViewControllerDelegate> delegate_;
};
