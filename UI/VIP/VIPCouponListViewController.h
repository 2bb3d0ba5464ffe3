// The member club's full coupon list: pages of five coupons, pulled to refresh and loaded
// further at the end; a card's left part opens the coupon's shop, its right part buys the
// coupon with points after a confirmation naming the price for the shopper's level.
//
// Contract: main thread only; made with create(). A failed page is asked for again by the
// next load (the page number is taken back). Leaving cancels its pending calls.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "UI/Kit/ZDLoadMoreView.h"
#include "UI/Kit/ZDRefreshControl.h"
#include "UI/VIP/VIPCells.h"
#include "UI/VIP/VIPClubScreen.h"
#include "base/Date.h"
#include "ui/TableView.h"

class VIPCouponListViewController : public VIPClubScreen,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ZDRefreshControlDelegate,
                                    public ZDLoadMoreViewDelegate,
                                    public CouponItemCellDelegate {
public:
    static constexpr int32_t kPageSize = 5;

    static std::shared_ptr<VIPCouponListViewController> create() {
        return ZDViewController::create<VIPCouponListViewController>();
    }
    ~VIPCouponListViewController() override;
    std::string className() const override { return "VIPCouponListViewController"; }
    void init() override;
    void loadView() override;
    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;

    void refreshDidTriggerRefresh(ZDRefreshControl& control) override;
    bool refreshDataSourceIsLoading(ZDRefreshControl& control) override;
    std::optional<base::Date> refreshDataSourceLastUpdated(ZDRefreshControl&) override;
    void loadMoreScrollViewDidTriggerLoadMore(ZDLoadMoreView& footer) override;
    bool loadMoreScrollViewIsLoading(ZDLoadMoreView& footer) override;
    bool loadMoreScrollViewNeedLoadMore(ZDLoadMoreView& footer) override;

    void onCellButtonClick(CouponItemCell&, const std::shared_ptr<ZDLogicModel_VIPCouponItem>& coupon) override;
    void onShopButtonClick(CouponItemCell&, const std::shared_ptr<ZDLogicModel_VIPCouponItem>& coupon) override;

    void zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& error) override;

    std::shared_ptr<ui::TableView> couponListTableView;
    std::shared_ptr<ZDRefreshControl> refreshView;
    std::shared_ptr<ZDLoadMoreView> loadMoreView;
    std::vector<std::shared_ptr<ZDLogicModel_VIPCouponItem>> couponList;
    bool isReloading = false;
    bool isLoadingMore = false;
    bool couponListHasMore = true;
    int32_t currentPage = 1;
    std::optional<base::Date> lastRefreshDate;

protected:
    void offerTaken() override;

private:
    void askPage();
    void pageEnded();
};

// Opens a club offer's shop when its id is a number other than 0.
void vipOpenShop(ZDViewController& screen, const std::optional<std::string>& shopId);
