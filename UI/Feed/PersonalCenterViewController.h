// The followed-accounts tab's root page: the newest posts of the accounts the shopper follows
// (of everybody's, for a shopper who is not logged in), one row each with the account's name
// and the post's title, newest first. A tap opens the post's action. The first time it appears
// it shows its one-time hint overlay.
//
// Contract: main thread only. Made with create(). The feed is fetched when the page's table
// first exists and again through checkFeedsForUpdate once the last refresh is an hour old.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Logic/Database/PersonalFeed.h"
#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

class PersonalCenterViewController : public ZDViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    static constexpr double kRefreshInterval = 3600;
    static constexpr int kPageSize = 20;
    static constexpr char kGuideKey[] = "AppearedFeaturePersonalCenter200";

    static std::shared_ptr<PersonalCenterViewController> create();
    std::string className() const override { return "PersonalCenterViewController"; }
    // The page starts below the navigation bar.
    void init() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Asks for the newest posts when the table exists and the last refresh is more than an
    // hour old or never happened; nothing while a request is out.
    void checkFeedsForUpdate();

    const std::shared_ptr<ui::TableView>& feedTable() const { return table_; }
    const std::vector<std::shared_ptr<PersonalFeed>>& feeds() const { return feeds_; }
    std::optional<double> lastRefresh() const { return lastRefresh_; }

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                      const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

private:
    std::shared_ptr<ui::TableView> table_;
    std::vector<std::shared_ptr<PersonalFeed>> feeds_;
    std::optional<double> lastRefresh_;
    bool loading_ = false;
};
