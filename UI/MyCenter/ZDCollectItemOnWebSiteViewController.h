// The items the shopper keeps as favourites on the marketplace's web site (the favourites
// service's items), five a page, as the service orders them. The list and whether more pages
// exist are kept in the account-area cache ("CollectItemsOnWeb.data"); a cached list is shown
// as it is unless the cache asks for a refresh. Pull-to-refresh reloads from page 1; a further
// page is counted only once it arrived, so a failed page is asked again the next time.
//
// entryType 0: a row opens the item page. entryType 1 (WeChat asked for content): a row is
// sent to WeChat as a web page and the screen closes.
//
// Contract: main thread only; made with create(), pushed with the tab bar hidden. The
// delegate (the opener, held weakly) closes the screen when told of the back button.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVCollectItemData.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/Kit/ZDViewController.h"
#include "ui/AlertView.h"

class ZDCollectItemOnWebSiteViewController;

class ZDCollectItemOnWebSiteViewControllerDelegate {
public:
    virtual ~ZDCollectItemOnWebSiteViewControllerDelegate() = default;
    // collectItemOnWebSiteViewController: the back button; true when the delegate closes it.
    virtual bool collectItemOnWebSiteViewController(ZDCollectItemOnWebSiteViewController&) { return false; }
};

class ZDCollectItemOnWebSiteViewController : public ZDViewController,
                                             public ZDTableViewDelegate,
                                             public ZDTableViewPagingDelegate,
                                             public ui::AlertViewDelegate {
public:
    static constexpr int kPageSize = 5;
    // The mobile site's page that shows a shared item ("<host>/app/share.jsp", on https).
    static std::string sharePage();
    static std::shared_ptr<ZDCollectItemOnWebSiteViewController> create();
    std::string className() const override { return "ZDCollectItemOnWebSiteViewController"; }
    void viewDidLoad() override;

    std::weak_ptr<ZDCollectItemOnWebSiteViewControllerDelegate> delegate;
    int entryType = 0;

    const std::shared_ptr<ZDTableView>& tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<KVCollectItemData>>& itemList() const { return itemList_; }
    int curPage() const { return curPage_; }
    bool isRequestList() const { return isRequestList_; }
    bool isHasMore() const { return isHasMore_; }

    void loadDataFromCache();
    void saveToCache();
    // Asks the current page unless one is out or the cached rows stand.
    void requestGetCollectList();
    void actionBack();

    // Table.
    int dataCountInSection(int) override { return static_cast<int>(itemList_.size()); }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                     const ui::IndexPath& path) override;
    double tableViewHeightForRowAtIndexPath(ZDTableView&, const ui::IndexPath&) override { return 100; }
    void tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    std::optional<std::string> tableViewEmptyImage() override { return "darev_icon_favorite_empty"; }
    std::optional<std::string> tableViewEmptyText() override;
    bool trigRefresh(ZDTableView& table) override;
    std::optional<bool> tableViewIsRefreshing(ZDTableView&) override { return isRequestList_; }
    bool hasMoreDataForTableView(ZDTableView&) override { return isHasMore_; }
    bool loadMoreDataForTableView(ZDTableView& table) override;

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    void init() override;

private:
    std::shared_ptr<ZDCollectItemOnWebSiteViewController> self();
    void requestGetCollectListImp(int page);
    void sendToWeixin(const KVCollectItemData& record);
    void popOpenedController();

    std::shared_ptr<ZDTableView> tableView_;
    std::vector<std::shared_ptr<KVCollectItemData>> itemList_;
    int curPage_ = 1;
    bool isRequestList_ = false;
    bool isHasMore_ = false;
    bool requestFirstPage_ = false;
};
