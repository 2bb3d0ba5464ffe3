// The check-in history ("签到过的店铺"): the shops the shopper checked in at, in the service's
// order, each with today's status; a row opens the shop's activity list. Its right button
// opens the rules ("规则说明"), one text of the service under an icon.
//
// Contract: main thread only; made with create(). Check-in requests are cancelled when a
// screen goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Logic/Checkin/WHTLogicEngines.h"
#include "UI/Campaign/WHTBaseViewController.h"
#include "UI/Campaign/WHTCheckinKit.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

class WHTCheckinShopCell : public WHTCustomCell {
public:
    static constexpr char kReuseIdentifier[] = "checkinshop_cell";
    static std::shared_ptr<WHTCheckinShopCell> create();
    std::string className() const override { return "WHTCheckinShopCell"; }
    static double cellHeight() { return 67; }
    void doInitialization() override;
    void layoutSubviews() override;
    void setHighlighted(bool highlighted, bool animated) override;
    void configCellData(const std::shared_ptr<WHTLogicModel_ShopInfo>& shop);
    // True takes the bottom line away, false puts it back.
    void cutLineView(bool cut);

    std::shared_ptr<ui::Label> shopNameLabel, sellerLabel, statusLabel;
    std::shared_ptr<ui::ImageView> shopLogoView, statusView, lineView;
};

class WHTCheckinShopsViewController : public WHTBaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    static std::shared_ptr<WHTCheckinShopsViewController> create();
    std::string className() const override { return "WHTCheckinShopsViewController"; }
    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return WHTCheckinShopCell::cellHeight();
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void whtLogicEngineSuccess(WHTLogicEngine& engine, WHTURLRequest& request,
                               const std::shared_ptr<WHTURLResponse>& data) override;
    void whtLogicEngineFail(WHTLogicEngine& engine, WHTURLRequest& request,
                            const std::shared_ptr<WHTResponseError>& data) override;

    void RightNavButtonAction();
    void requestCheckinShops();
    // The action string a row hands the router: the shop id percent-encoded.
    static std::string shopActivityAction(const std::string& shopId);

    std::shared_ptr<ui::TableView> tableView;
    std::vector<std::shared_ptr<WHTLogicModel_ShopInfo>> checkinShops;
};

class WHTCheckinRuleViewController : public WHTBaseViewController {
public:
    static std::shared_ptr<WHTCheckinRuleViewController> create();
    std::string className() const override { return "WHTCheckinRuleViewController"; }
    void viewDidLoad() override;
    void whtLogicEngineSuccess(WHTLogicEngine& engine, WHTURLRequest& request,
                               const std::shared_ptr<WHTURLResponse>& data) override;
    void whtLogicEngineFail(WHTLogicEngine& engine, WHTURLRequest& request,
                            const std::shared_ptr<WHTResponseError>& data) override;
    void requestCheckinRule();
    void loadSectionView();

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::ImageView> iconView;
    std::shared_ptr<ui::Label> ruleLabel;
    std::string ruleString;
};
