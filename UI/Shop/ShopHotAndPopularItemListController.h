// The short item list of a shop: the first page of its newest or best-selling items, taken
// from a shop item loader (the shop home hands over the loader of its row, so the items it
// already holds show at once), with a last row that opens the shop's full item list. The
// item rows always fill at least the table's height: the last one grows by what is missing.
//
// Contract: main thread only; a ZDViewController made with initWithDataSource(). The loader
// is owned; the list listens to it while it lives.
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"
#include "UI/Shop/ShopItemListDataSource.h"
#include "ui/TableView.h"

class ShopHotAndPopularItemListController : public ZDViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate,
                                            public ShopItemListDSDelegate {
public:
    static constexpr int kIndicatorTag = 292;
    static constexpr double kMoreRowHeight = 50;

    static std::shared_ptr<ShopHotAndPopularItemListController> initWithDataSource(
        const std::shared_ptr<ShopItemListDataSource>& dataSource);
    std::string className() const override { return "ShopHotAndPopularItemListController"; }
    ~ShopHotAndPopularItemListController() override;

    const std::shared_ptr<ShopItemListDataSource>& dataSource() const { return dataSource_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ui::TableViewDataSource, ui::TableViewDelegate.
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    // ShopItemListDSDelegate.
    void shopItemListDSLoadSuccess(ShopItemListDataSource& loader) override;
    void shopItemListDSLoadFail(ShopItemListDataSource& loader) override;
    void imageDownloaded(const std::shared_ptr<ui::Image>& image, const ui::IndexPath& path) override;

private:
    void loaded(ShopItemListDataSource& loader);
    void placeBottomView();
    std::shared_ptr<ui::TableViewCell> loadingCell(ui::TableView& table);
    std::shared_ptr<ui::TableViewCell> emptyCell(ui::TableView& table);
    std::shared_ptr<ui::TableViewCell> moreCell(ui::TableView& table);
    void openFullList();

    std::shared_ptr<ShopItemListDataSource> dataSource_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> bottomView_;
};
