// The home tab's root page. In this form it shows the marketplace's home banners one under
// the other, each picture at the banner's height; a tap opens the banner's action.
//
// Contract: main thread only. Made with create(). The banners are asked for when the view
// loads; pictures arrive one by one and each row shows its own when it comes.
#pragma once

#include <memory>
#include <vector>

#include "UI/FrontPage/BannerModels.h"
#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

class VariableOrderDownloader;

class FrontPageController : public ZDViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
public:
    static std::shared_ptr<FrontPageController> create();
    std::string className() const override { return "FrontPageController"; }
    // The page starts below the navigation bar.
    void init() override;

    ~FrontPageController() override;
    void viewDidLoad() override;

    const std::vector<std::shared_ptr<BannerList>>& banners() const { return banners_; }
    const std::shared_ptr<ui::TableView>& bannerTable() const { return table_; }

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                      const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;

private:
    std::shared_ptr<ui::TableView> table_;
    std::vector<std::shared_ptr<BannerList>> banners_;
    std::vector<std::shared_ptr<ui::Image>> pictures_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
};
