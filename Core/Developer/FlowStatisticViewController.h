// The traffic statistics screen of the developer panel: today's and this month's network
// traffic of the client, by connection type and, for today, by kind (API calls, pictures),
// read from the process-wide traffic counter whenever a row is drawn.
//
// Contract: main thread only; made with create(). Built into debug builds only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/TableView.h"
#include "ui/ViewController.h"

class FlowStatisticViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 60;

    static std::shared_ptr<FlowStatisticViewController> create();
    std::string className() const override { return "FlowStatisticViewController"; }
    ~FlowStatisticViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    // "%.2fMB" above one megabyte, else "%.2fKB" (single precision, as the counter's readers
    // have always shown it).
    static std::string normalizeFlowValue(uint64_t bytes);
    // The text of a row: its format filled with the normalised counter value.
    static std::string rowText(int section, int row);

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&, int section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }

    std::shared_ptr<ui::TableView> tableView;
};
