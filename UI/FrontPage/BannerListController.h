// The activity item list page: one activity (a banner) shown as its title and a list of
// styled rows, on the activity's background colour or picture. Pulling past the top moves to
// the previous activity, pulling past the bottom to the next one; the new activity slides in
// over a snapshot of the old. A tap on a row element routes its action string.
//
// Contract: main thread only; a ZDViewController made with create() or init(id). The first
// activity is asked for when the view loads; openers may set notNeededRefresh, the delegate,
// the tracking record and hidesBottomBarWhenPushed before the push. The delegate is held
// weakly. On destruction the page cancels its app-server requests.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/EGORefreshTableHeaderView.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDStyledCell.h"
#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

class BannerListController;
class JsonCellData;
class VariableOrderDownloader;
class ZDTableView;
namespace ui {
class Image;
class ImageView;
class Label;
}  // namespace ui

class BannerListControllerDelegate {
public:
    virtual ~BannerListControllerDelegate() = default;
    // The shopper tapped back; answer true when handled (false: not implemented, the page
    // pops itself).
    virtual bool bannerListControllerDidNavigationBack(BannerListController&) { return false; }
};

class BannerListController : public ZDViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ZDStyledCellDelegate,
                             public EGORefreshTableHeaderDelegate,
                             public ActionProcessDelegate {
public:
    static constexpr double kPullHeight = 65;
    static constexpr double kHoldDistance = 66;
    static constexpr double kSlideDuration = 0.4;
    static constexpr char kCellIdentifier[] = "BannerListIdentifier";

    static std::shared_ptr<BannerListController> create() { return ZDViewController::create<BannerListController>(); }
    // init: the page of the activity `bannerId`.
    static std::shared_ptr<BannerListController> init(const std::string& bannerId);
    // The page starts below the navigation bar.
    void init() override;
    ~BannerListController() override;
    std::string className() const override { return "BannerListController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Asks for the activity `id` (command 201) and makes it the activity shown.
    void requestData(const std::string& id);
    // Asks the activity index for the previous (true) or next neighbour (command 202).
    void loadBannerID(bool previous);
    void prepareAndSendToUsertrack(const std::string& id, const std::string& name);
    void scrollToNext(const std::shared_ptr<ui::Image>& snapshot);
    void scrollToPrevious(const std::shared_ptr<ui::Image>& snapshot);
    void actionBack();

    std::string bannerId;
    std::string prevBannerId;
    std::string nextBannerId;
    std::vector<std::shared_ptr<JsonCellData>> jsonRows;
    bool isLoading = false;
    bool isBeginningBanner = false;
    bool isToNext = false;
    bool loadingPre = false;
    // When set the page never shows pull views: it shows exactly one activity.
    bool notNeededRefresh = false;
    std::weak_ptr<BannerListControllerDelegate> delegate;

    const std::shared_ptr<ZDTableView>& tableView() const { return tableView_; }
    const std::shared_ptr<EGORefreshTableHeaderView>& prevLoadView() const { return prevLoadView_; }
    const std::shared_ptr<EGORefreshTableHeaderView>& nextLoadView() const { return nextLoadView_; }
    const std::shared_ptr<VariableOrderDownloader>& downloader() const { return downloader_; }
    // The extra ("no more") label of a pull view.
    static std::shared_ptr<ui::Label> extraLabelOf(EGORefreshTableHeaderView& view);

    // App-server replies.
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // Table.
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

    // Rows, pull views and routing.
    void cellDidSelect(ZDStyledCell& cell, const std::shared_ptr<JsonCellData>& cellData) override;
    void egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;
    std::optional<base::Date> egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView& view) override;

private:
    std::shared_ptr<BannerListController> self();
    void activityArrived(const class ZDBannerItemResponse& reply);
    void indexArrived(const class ZDBannerIndexListResponse& reply);
    void applyBackground(const std::string& bg);
    void addPullViews();
    void dropPullViews();
    std::shared_ptr<EGORefreshTableHeaderView> makePullView(bool top);
    void slide(const std::shared_ptr<ui::Image>& snapshot, bool toNext);

    std::shared_ptr<ZDTableView> tableView_;
    std::shared_ptr<EGORefreshTableHeaderView> prevLoadView_;
    std::shared_ptr<EGORefreshTableHeaderView> nextLoadView_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
    std::shared_ptr<ui::ImageView> logoImg_;
};
