// The shopper's shop coupons in two pages side by side: current coupons (usable, then not yet
// started) and history (used, then expired), switched by a two-segment control or by swiping.
// Each table is fed five coupons at a time and asks the next page when scrolled to its
// bottom; a failed page or a dropped one ends the loading state, so the table can page again.
// A tap opens the coupon's shop. Logged out, the login box comes first; cancelling it leaves.
//
// Contract: main thread only; made with initWithType(), pushed with the tab bar hidden.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Logic/Engine/ZDCouponResponses.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class ZDSegmentedControl;

// The five ticket pictures by colour type (0 red, 1 yellow, 2 green, 3 blue, 4 gray).
class CouponCellBackgroundCache {
public:
    static CouponCellBackgroundCache& sharedCache();
    void addImages();
    std::shared_ptr<ui::Image> getImageByType(int type) const;
    void clear();

private:
    std::vector<std::shared_ptr<ui::Image>> images_;
};

// The texts of a ticket.
class CouponCellContentView : public ui::View {
public:
    static std::shared_ptr<CouponCellContentView> create(const ui::Rect& frame);
    std::string className() const override { return "CouponCellContentView"; }
    // Lays the texts out again after the fields changed.
    void refresh();

    std::string shopName, discount, condition, startTime, endTime, status;
    int style = 0;

private:
    std::shared_ptr<ui::Label> label(int index);
    std::vector<std::shared_ptr<ui::Label>> labels_;
};

class CouponCell : public ui::TableViewCell {
public:
    static std::shared_ptr<CouponCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "CouponCell"; }
    void configData(const ZDCouponModel& coupon, int colourType);

    std::shared_ptr<ui::ImageView> background;
    std::shared_ptr<CouponCellContentView> content;
    std::shared_ptr<ui::ImageView> cover;
    std::shared_ptr<ui::ImageView> tagView;
    // The colour type whose picture the ticket shows (4 for gray).
    int shownType = -1;
    std::string coverName;
};

class MyCouponViewController : public ZDViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public MyDarevLoginViewControllerDelegate {
public:
    enum Status : int32_t { kUsable = 1, kNotStarted = 4, kUsed = -2, kExpired = 5 };
    static constexpr int32_t kPageSize = 5;

    static std::shared_ptr<MyCouponViewController> initWithType(int type);
    ~MyCouponViewController() override;
    std::string className() const override { return "MyCouponViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // 100 current, 101 history; trigger 0 from code, 1 from the control, 2 from swiping.
    void setSegIndex(int index, int trigger);

    int tableViewNumberOfRowsInSection(ui::TableView& table, int) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void scrollViewDidEndDragging(ui::ScrollView& scroll, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;
    void myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController& screen) override;
    void myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController& screen) override;

    int couponType = 0;
    int currentSegIndex() const { return currentSegIndex_; }
    const std::vector<std::shared_ptr<ZDCouponModel>>& currentCoupons() const { return currentCoupons_; }
    const std::vector<std::shared_ptr<ZDCouponModel>>& historyCoupons() const { return historyCoupons_; }
    const std::shared_ptr<ui::TableView>& currentTableView() const { return currentTableView_; }
    const std::shared_ptr<ui::TableView>& historyTableView() const { return historyTableView_; }
    const std::shared_ptr<ui::ScrollView>& mainScroll() const { return mainScroll_; }
    bool isLoading(int index) const { return index == 100 ? isLoading1_ : isLoading2_; }

private:
    void loadCurrentCoupons();
    void loadHistoryCoupons();
    void ask(int32_t status, int32_t page);
    void reachedBottom(ui::TableView& table);
    void addLoadingFlag2TableView(ui::TableView& table, bool& flag);
    void removeLoadingFlag(ui::TableView& table, bool& flag);
    void handleScrollEnd();
    // The pages' scroll holds them side by side at its own height: it scrolls sideways only.
    void fitPages();
    std::shared_ptr<ui::TableViewCell> emptyCell(ui::TableView& table);

    std::shared_ptr<ZDSegmentedControl> headerView_;
    std::shared_ptr<ui::ScrollView> mainScroll_;
    std::shared_ptr<ui::TableView> currentTableView_;
    std::shared_ptr<ui::TableView> historyTableView_;
    int currentSegIndex_ = 0;
    std::vector<std::shared_ptr<ZDCouponModel>> currentCoupons_;
    std::vector<std::shared_ptr<ZDCouponModel>> historyCoupons_;
    bool availableHasMore_ = true, usedHasMore_ = true, pastDueHasMore_ = true;
    int availablePage_ = 1, usedPage_ = 1, pastDuePage_ = 0;
    bool isLoading1_ = false, isLoading2_ = false;
    bool indicatorFlag1_ = false, indicatorFlag2_ = false;
};
