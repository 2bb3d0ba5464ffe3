// All new brands the gateway recommends, two to a row, eight a page. Pulling down reloads
// from the first page; the next page is asked for as the last rows come into view; a tile
// opens the brand's detail screen. The first page's algorithm id goes with the page view and
// with every tap.
//
// Contract: main thread only; a ZDViewController made with create() (a plain init). The two
// request paths never overlap; a reply or a failure always ends the path that asked, so the
// shopper can pull or page again after a failure.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/FrontPage/NewBrandListCell.h"
#include "UI/Kit/ZDRefreshControl.h"
#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

class VariableOrderDownloader;
class ZOZEBrandNewBrand;
class ZOZEBrandNewGetBrandList;

class NewBrandListViewController : public ZDViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public NewBrandListItemDelegate,
                                   public ZDRefreshControlDelegate {
public:
    static constexpr char kPageSize[] = "8";
    static constexpr double kRowHeight = 220;

    static std::shared_ptr<NewBrandListViewController> create() {
        return ZDViewController::create<NewBrandListViewController>();
    }
    ~NewBrandListViewController() override;
    std::string className() const override { return "NewBrandListViewController"; }
    void viewDidLoad() override;

    void refreshNewBrandList();
    void requestMoreBrandList();
    void brandQueryFinished(ZOZEBrandNewGetBrandList& request);
    void brandQueryFailed(ZOZEBrandNewGetBrandList& request);
    // The picture of `url` sized for width x height points when it is cached; otherwise
    // null, and its download starts for `target` (a button or a picture view).
    std::shared_ptr<ui::Image> requestImageWithUrl(const std::optional<std::string>& url, double width,
                                                   double height, const std::shared_ptr<ui::View>& target);

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell&, const ui::IndexPath&) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;

    bool newBrandItem(NewBrandListItem& tile, int index) override;
    void refreshDidTriggerRefresh(ZDRefreshControl& control) override;
    bool refreshDataSourceIsLoading(ZDRefreshControl& control) override;
    std::optional<base::Date> refreshDataSourceLastUpdated(ZDRefreshControl&) override;

    std::vector<std::shared_ptr<ZOZEBrandNewBrand>> brandList;
    struct {
        bool isRefreshing = false;
        bool isLoadingMore = false;
    } flags;
    int currentPage = 0;
    bool hasMore = false;
    std::optional<std::string> algId;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ZDRefreshControl> refreshView;

private:
    void sendBrandRequest();
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
    std::shared_ptr<ZOZEBrandNewGetBrandList> request_;
};
