// The index of the app server's activities, newest first, five at a time, each a framed
// picture. Pulling down or the refresh button reloads from the newest; scrolling to the end
// loads five more; a tap opens the activity's item list. The last page received is kept in
// Documents as "bannerList.data" and shown at once when the screen opens.
//
// Contract: main thread only; a ZDViewController made with create() (the page registry makes
// it by class name). One index request at a time; every reply and failure ends the loading
// and load-more states, so paging and pulling work again after them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/EGORefreshTableHeaderView.h"
#include "UI/Kit/LoadMoreView.h"
#include "UI/Kit/ZDViewController.h"
#include "base/Date.h"
#include "ui/TableView.h"

class BannerIndex;
class VariableOrderDownloader;
namespace ui {
class ActivityIndicatorView;
class NavigationController;
}

class BannerIndexViewController : public ZDViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public EGORefreshTableHeaderDelegate,
                                  public LoadMoreViewDelegate {
public:
    static constexpr int32_t kPageSize = 5;
    static constexpr char kLocalFileName[] = "bannerList.data";

    static std::shared_ptr<BannerIndexViewController> create() {
        return ZDViewController::create<BannerIndexViewController>();
    }
    ~BannerIndexViewController() override;
    std::string className() const override { return "BannerIndexViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    void loadBannerList();
    void actionRefresh();
    std::vector<std::shared_ptr<BannerIndex>> readBannerListFromLocal() const;
    void saveBannerListToLocal(const std::string& json) const;
    static std::string localBannerListFileName();

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;

    void egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;
    std::optional<base::Date> egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView& view) override;
    void loadMoreScrollViewDidTriggerLoadMore(LoadMoreView& footer) override;
    bool loadMoreScrollViewIsLoading(LoadMoreView& footer) override;
    bool loadMoreScrollViewNeedLoadMore(LoadMoreView& footer) override;

    std::vector<std::shared_ptr<BannerIndex>> banners;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<EGORefreshTableHeaderView> refreshView;
    std::shared_ptr<LoadMoreView> itemloadMoreView;
    std::shared_ptr<ui::ActivityIndicatorView> activator;
    std::optional<base::Date> lastRefreshDate;
    struct {
        bool isLoading = false;
        bool isPullDownRefresh = false;
        bool isLoadFailed = false;
    } flags;
    bool isLoadingMore = false;
    bool isHasMore = false;
    int curPage = 0;
    double curID = -1;
    std::weak_ptr<ui::NavigationController> navController;

private:
    void addPictureTask(const BannerIndex& banner);
    void stopActivator();
    void loadImageFinished(const ui::IndexPath& path);
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
};
