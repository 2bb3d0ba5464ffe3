// The shops the shopper keeps as favourites on the marketplace (the favourites service's
// shops), five a page, newest first, with pull-to-refresh, a load-more footer, swipe-to-delete
// and a tap that opens the shop by its seller.
//
// The list and whether more pages exist are kept in the account-area cache
// ("CollectShops.data"), so coming back shows the last list at once; the server is asked on
// every appearance, but only when the cache says a favourite changed (or nothing is shown).
// Such a request starts again at page 1, and a further page counts only once it arrived, so a
// failed page is asked again the next time. A delete waits for the server's word and removes
// the very favourite it named, whichever row shows it by then.
//
// Contract: main thread only; made with create(), pushed with the tab bar hidden.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVCollectItemData.h"
#include "UI/Kit/LoadMoreView.h"
#include "UI/Kit/ZDRefreshControl.h"
#include "UI/Kit/ZDViewController.h"
#include "base/Date.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class KVGetCollectRequestEx;
class KVManageCollectRequestEx;
class VariableOrderDownloader;
class ZDImageView;

// One collected shop: its picture (the shop default until it arrives), name, owner and
// popularity over a cut line, 100 points high.
class ZDCollectShopView : public ui::TableViewCell {
public:
    static constexpr char kIdentifier[] = "AddCell";
    static double cellHeight() { return 100; }

    // initWithStyle:reuseIdentifier:
    static std::shared_ptr<ZDCollectShopView> create(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                                     const std::string& reuseIdentifier = kIdentifier);
    ~ZDCollectShopView() override;
    std::string className() const override { return "ZDCollectShopView"; }

    const std::shared_ptr<KVCollectItemData>& shopItem() const { return shopItem_; }
    // Keeps the record and shows its picture: the cached one, or the default while it downloads.
    void setShopItem(std::shared_ptr<KVCollectItemData> record);
    // The name, the owner and the popularity of the record.
    void configWithItemData(const KVCollectItemData& record);
    // The record's picture path as given.
    const std::string& getImgUrl() const { return imgUrl_; }
    // The address the picture is asked at; "" without a picture.
    const std::string& pictureUrl() const { return pictureUrl_; }
    void setItemImage(std::shared_ptr<ui::Image> image);

    const std::shared_ptr<ZDImageView>& shopImageView() const { return shopImageView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& ownerLabel() const { return ownerLabel_; }
    const std::shared_ptr<ui::Label>& popularityLabel() const { return popularityLabel_; }

protected:
    ZDCollectShopView() = default;

private:
    void pictureArrived(const std::string& url, std::shared_ptr<ui::Image> image);

    std::shared_ptr<KVCollectItemData> shopItem_;
    std::string imgUrl_;
    std::string pictureUrl_;
    std::shared_ptr<ZDImageView> shopImageView_;
    std::shared_ptr<ui::Label> nameLabel_, ownerLabel_, popularityLabel_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
};

class ZDCollectShopViewController : public ZDViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ZDRefreshControlDelegate,
                                    public LoadMoreViewDelegate {
public:
    static constexpr int kPageSize = 5;
    static constexpr char kEmptyIdentifier[] = "emptyShopCell";

    static std::shared_ptr<ZDCollectShopViewController> create();
    ~ZDCollectShopViewController() override;
    std::string className() const override { return "ZDCollectShopViewController"; }
    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<KVCollectItemData>>& shopList() const { return shopList_; }
    int curPage() const { return curPage_; }
    bool isRequestList() const { return isRequestList_; }
    bool isLoadingMore() const { return isLoadingMore_; }
    bool isHasMore() const { return isHasMore_; }

    void loadDataFromCache();
    void saveToCache();
    // Asks page 1 unless a request is out or the cached rows stand.
    void requestGetShopCollectList();
    // Removes a favourite by its record id (the shop id without the type digit).
    void requestRemoveShopCollect(const std::string& infoId);
    // The empty row's button: back to the home tab.
    void actionShopEmpty();

    void getShopCollectListSuccess(KVGetCollectRequestEx& request);
    void getShopCollectListFailed(KVGetCollectRequestEx& request);
    void removeShopCollectSuccess(KVManageCollectRequestEx& request);
    void removeShopCollectFail(KVManageCollectRequestEx& request);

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

private:
    std::shared_ptr<ZDCollectShopViewController> self();
    void sendListRequest(int page);
    std::shared_ptr<ui::TableViewCell> emptyCell(ui::TableView& table);
    void closeHeader();
    void closeFooter();

    std::shared_ptr<ui::TableView> tableView_;
    std::vector<std::shared_ptr<KVCollectItemData>> shopList_;
    int curPage_ = 1;
    int requestedPage_ = 1;  // the page the outstanding list request asks
    bool isRequestList_ = false;
    bool isLoadingMore_ = false;
    bool isHasMore_ = false;
    std::optional<base::Date> lastRefreshDate_;
    std::shared_ptr<ZDRefreshControl> refreshView_;
    std::shared_ptr<LoadMoreView> itemloadMoreView_;
};
