// A developer test screen: a table of five sections whose second one collapses and expands
// with animated row deletion and insertion when a section header's button is tapped.
//
// Contract: main thread only; a ZDViewController made with create(). Built into debug builds
// only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

namespace ui {
class Button;
}

class TestTableViewController : public ZDViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    static constexpr char kCellIdentifier[] = "CategoryCellIdentifier";

    static std::shared_ptr<TestTableViewController> create() {
        return ZDViewController::create<TestTableViewController>();
    }
    std::string className() const override { return "TestTableViewController"; }
    ~TestTableViewController() override;
    void init() override;
    void loadView() override;

    // A header's button: section 1 collapses (or expands again), whichever header it was.
    void expandSection(ui::Button& sender);
    bool collapsed() const { return collapsed_; }
    // The header of a section with a button (sections 1 to 3; none for 0 and 4).
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView&, int section) override;

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override { return 5; }
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return 44.0;
    }
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, int section) override;

    std::shared_ptr<ui::TableView> tableView;
    std::vector<std::string> sectionOneRows;
    std::vector<std::string> sectionThreeRows;

private:
    static std::vector<std::string> rows(const char* prefix);
    bool collapsed_ = false;
};
