// The items the shopper liked in the app (the app server's like list), five a page in the
// server's order, under a header row that leads to the favourites kept on the web site.
//
// Logged out, the rows are the likes kept on the device, and a delete removes one there at
// once. The first list request after a login uploads the device's likes first; they are
// dropped from the device once the server took them, or when it refused them outright, never
// on a reply that could not be read or a failed connection. Logged in, the list and whether
// more pages exist are kept in the account-area cache ("CollectItems.data") and asked again
// only when the cache says so; a delete waits for the server's reply.
//
// entryType 0: a row opens the item page; rows can be deleted. entryType 1 (WeChat asked the
// client for content, through the page "likeItem"): a row is sent to WeChat as a web page and
// the screen closes; no deletes.
//
// Contract: main thread only; a ZDViewController made with create(), pushed with the tab bar
// hidden.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Logic/Engine/ZDLikeResponses.h"
#include "UI/Kit/LoadMoreView.h"
#include "UI/Kit/ZDRefreshControl.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/MyCenter/ZDCollectItemOnWebSiteViewController.h"
#include "base/Date.h"
#include "ui/AlertView.h"
#include "ui/TableView.h"

class ZDCollectItemViewController : public ZDViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ZDRefreshControlDelegate,
                                    public LoadMoreViewDelegate,
                                    public ZDCollectItemOnWebSiteViewControllerDelegate,
                                    public ui::AlertViewDelegate {
public:
    static constexpr int kPageSize = 5;
    static constexpr double kRowHeight = 100;
    static constexpr double kHeaderHeight = 60;

    static std::shared_ptr<ZDCollectItemViewController> create();
    std::string className() const override { return "ZDCollectItemViewController"; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    int entryType = 0;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const ZDLikeItemList& mLikeList() const { return mLikeList_; }
    bool isRequestList() const { return isRequestList_; }
    bool isLoadingMore() const { return isLoadingMore_; }
    bool isHasMore() const { return isHasMore_; }

    void requestGetLikeListEx();
    void loadDataFromCache();
    void saveToCache();
    void handleSingleTap();
    void actionBack();
    void actionEmpty();
    // Deletes the like of a row (swipe to delete).
    void deleteRow(int row);

    // Table.
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& path) override;
    bool implementsCommitEditingStyle() const override { return true; }
    std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&,
                                                                                          const ui::IndexPath&) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;

    // Refresh header and load-more footer.
    void refreshDidTriggerRefresh(ZDRefreshControl&) override;
    bool refreshDataSourceIsLoading(ZDRefreshControl&) override { return isRequestList_; }
    std::optional<base::Date> refreshDataSourceLastUpdated(ZDRefreshControl&) override;
    void loadMoreScrollViewDidTriggerLoadMore(LoadMoreView&) override;
    bool loadMoreScrollViewIsLoading(LoadMoreView&) override { return isLoadingMore_; }
    bool loadMoreScrollViewNeedLoadMore(LoadMoreView&) override { return isHasMore_; }

    // Replies of the like engine.
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    bool collectItemOnWebSiteViewController(ZDCollectItemOnWebSiteViewController& screen) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    void init() override;

private:
    std::shared_ptr<ZDCollectItemViewController> self();
    void loadLocalLikeList();
    void requestFirstPage();
    void openWebSiteFavourites();
    void closeHeader();
    void closeFooter();
    void popOpenedController(double delay);
    void removeRowAt(size_t row);

    std::shared_ptr<ui::TableView> tableView_;
    ZDLikeItemList mLikeList_;
    bool isRequestList_ = false;
    bool isLoadingMore_ = false;
    bool isHasMore_ = false;
    std::optional<base::Date> lastRefreshDate_;
    std::shared_ptr<ZDRefreshControl> refreshView_;
    std::shared_ptr<LoadMoreView> itemloadMoreView_;
};
