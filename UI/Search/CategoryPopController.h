// The all-categories screen the home page presents modally. In this form it shows its title,
// a close button that dismisses it, and the marketplace's category tree as the app server
// answers it: one section per top category, one row per category under it. A row lists the
// category's items (the item list for the category's search keyword, titled with its name),
// pushed in the screen's own navigation controller.
//
// Contract: main thread only; a ZDViewController made with create(). The tree is asked for
// when the view loads; until it answers (or when it fails) the table is empty.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

class ZDLogicModel_CategoryLV1;

class CategoryPopController : public ZDViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
public:
    static std::shared_ptr<CategoryPopController> create() {
        return ZDViewController::create<CategoryPopController>();
    }
    std::string className() const override { return "CategoryPopController"; }
    void viewDidLoad() override;

    const std::vector<std::shared_ptr<ZDLogicModel_CategoryLV1>>& modules() const { return modules_; }
    const std::shared_ptr<ui::TableView>& categoryTable() const { return table_; }

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&, int section) override;
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

private:
    std::vector<std::shared_ptr<ZDLogicModel_CategoryLV1>> modules_;
    std::shared_ptr<ui::TableView> table_;
};
