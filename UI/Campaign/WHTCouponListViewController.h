// A seller's coupons (the page "shopCouponList" with the seller's `sellerId`): one card per
// coupon, their colours cycling red, yellow, green, blue; a tap claims the coupon, after the
// login screen when the shopper is logged out (the claim then goes 0.5 s after the login).
// A claim the service refuses shows the service's reason.
//
// Contract: main thread only; made with create() (the page registry assigns `sellerId`).
// Check-in requests are cancelled when the screen goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Logic/Checkin/WHTLogicEngines.h"
#include "UI/Campaign/WHTBaseViewController.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "ui/TableView.h"

class WHTCouponListViewController : public WHTBaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public MyDarevLoginViewControllerDelegate {
public:
    static std::shared_ptr<WHTCouponListViewController> create() { return initWithSellerId(""); }
    static std::shared_ptr<WHTCouponListViewController> initWithSellerId(const std::string& sellerId);
    std::string className() const override { return "WHTCouponListViewController"; }
    void viewDidLoad() override;

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(coupons.size()); }
    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, int section) override {
        return section == 0 ? 4 : 1;
    }
    std::optional<double> tableViewHeightForFooterInSection(ui::TableView&, int) override { return 4; }
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView&, int) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    void whtLogicEngineSuccess(WHTLogicEngine& engine, WHTURLRequest& request,
                               const std::shared_ptr<WHTURLResponse>& data) override;
    void whtLogicEngineFail(WHTLogicEngine& engine, WHTURLRequest& request,
                            const std::shared_ptr<WHTResponseError>& data) override;
    void myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController& screen) override;
    void myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController& screen) override;

    void requestSellerCoupons();
    void applySelectedCoupon();

    std::string sellerId;
    std::string applyCouponId;
    std::vector<std::shared_ptr<WHTLogicModel_CouponInfo>> coupons;
    std::shared_ptr<ui::TableView> tableView;
};
