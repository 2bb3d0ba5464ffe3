// The member club's home: the club's banner, its hot items and its first coupons in one
// table, reloaded by pulling. The banner follows its action; a hot item's picture opens its
// shop (a hot coupon) or its goods; a hot coupon's button takes it for points and a club
// coupon's right part buys it for points, each after a confirmation naming the price for the
// shopper's member level; the coupon section's header opens the full coupon list.
//
// Contract: main thread only; made with create(). Leaving drops the picture downloads and
// cancels the pending calls. The page counts as empty only when banner, hot items and coupons
// are all empty.
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "Logic/Engine/ZDVIPModels.h"
#include "UI/Kit/ZDRefreshControl.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/VIP/VIPCells.h"
#include "UI/VIP/VIPClubScreen.h"
#include "base/Date.h"
#include "ui/TableView.h"

class VariableOrderDownloader;
class ZDCacheObject;

class VIPHomeViewController : public VIPClubScreen,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ZDRefreshControlDelegate,
                              public HomeBannerCellDelegate,
                              public HomeItemCellDelegate,
                              public CouponItemCellDelegate,
                              public ActionProcessDelegate {
public:
    static std::shared_ptr<VIPHomeViewController> create() { return ZDViewController::create<VIPHomeViewController>(); }
    ~VIPHomeViewController() override;
    std::string className() const override { return "VIPHomeViewController"; }
    void init() override;
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override;
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView&, int section) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;

    void refreshDidTriggerRefresh(ZDRefreshControl& control) override;
    bool refreshDataSourceIsLoading(ZDRefreshControl& control) override;
    std::optional<base::Date> refreshDataSourceLastUpdated(ZDRefreshControl&) override;

    void onImageViewClick(HomeBannerCell&, const std::shared_ptr<ZDLogicModel_VIPBanner>& banner) override;
    void onImageViewClick(HomeItemCell&, const std::shared_ptr<ZDLogicModel_VIPItem>& item) override;
    void onCellButtonClick(HomeItemCell&, const std::shared_ptr<ZDLogicModel_VIPItem>& item) override;
    void onCellButtonClick(CouponItemCell&, const std::shared_ptr<ZDLogicModel_VIPCouponItem>& coupon) override;
    void onShopButtonClick(CouponItemCell&, const std::shared_ptr<ZDLogicModel_VIPCouponItem>& coupon) override;

    void zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& error) override;

    // The picture URL sized for width x height points (screen scale, and / 1.5 unless the
    // high-resolution mode is on).
    static std::string formatImageUrl(const std::string& url, double width, double height);
    void handleCouponSectionTap();
    void doneLoadingTableViewData();
    void loadImageFinished(const ZDCacheObject& object, const std::any& userInfo);

    std::shared_ptr<ui::TableView> homeTableView;
    std::shared_ptr<ZDRefreshControl> refreshView;
    ZDVIPHomeListResponse::Lists homeList;
    bool hasHomeList = false;  // a reply with lists came
    bool isReloading = false;
    std::optional<base::Date> lastRefreshDate;
    std::shared_ptr<VariableOrderDownloader> bannerDownloader, varDownloader;

protected:
    void offerTaken() override;

private:
    bool pageIsEmpty() const;
    void openItem(const ZDLogicModel_VIPItem& item);
};
