// The browsing history page: the items or the shops the shopper has viewed (a two-segment
// switch), one row per viewed object, newest first, read from the history store when the view
// loads. A tap opens the item or the shop; the edit mode deletes one object's visits or clears
// every record of the shown kind, in the store as well. With nothing to show, one full-height
// row invites the shopper back to the home tab.
//
// Contract: main thread only; made with create(), pushed with the tab bar hidden.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Logic/Database/HistoryModel.h"
#include "UI/Kit/ZDSegmentedControl.h"
#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

class VariableOrderDownloader;

class HistoryViewController : public ZDViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
public:
    static constexpr int kItemType = 1;
    static constexpr int kShopType = 2;
    static constexpr double kRowHeight = 100;

    static std::shared_ptr<HistoryViewController> create();
    ~HistoryViewController() override;
    std::string className() const override { return "HistoryViewController"; }
    void init() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& path) override;
    bool implementsCommitEditingStyle() const override { return true; }

    // The switch: 0 items, 1 shops; choosing the shown kind does nothing.
    void selectSegment(int index);
    void actionEdit();
    void clearAll();

    bool showingItem() const { return showingItem_; }
    const std::vector<HistoryModel>& currentList() const { return currentList_; }
    const std::vector<HistoryModel>& histories() const { return histories_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ZDSegmentedControl>& filterView() const { return filterView_; }
    // The empty row's button, while the empty row shows.
    std::shared_ptr<ui::Button> emptyButton() const { return emptyButton_.lock(); }

private:
    void reload();
    std::string pictureUrl(const HistoryModel& record) const;
    void pictureArrived(const std::string& url);

    std::vector<HistoryModel> histories_;
    std::vector<HistoryModel> currentList_;
    bool showingItem_ = true;
    std::shared_ptr<ZDSegmentedControl> filterView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
    std::vector<std::string> taskUrls_;
    std::weak_ptr<ui::Button> emptyButton_;
};
