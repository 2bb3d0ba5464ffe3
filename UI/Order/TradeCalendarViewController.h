// The arrival-date picker of periodic purchases, in the form the developer panel opens it: the
// dates offered, the one selected (or none), the interval in days and the number of
// deliveries, a title and a hint above the list. A tap selects a date. Confirming the choice
// for an order is the order screens' own work.
//
// Contract: main thread only; a ZDViewController made with the initialiser below.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "base/Date.h"
#include "ui/TableView.h"

class TradeCalendarViewController : public ZDViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    static std::shared_ptr<TradeCalendarViewController> initWithSelectableDates(
        std::vector<base::Date> dates, int selectedIndex, int periodicInterval, int periodCount,
        const std::string& title, const std::string& tableHeaderHint);
    std::string className() const override { return "TradeCalendarViewController"; }
    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    std::vector<base::Date> selectableDates;
    int selectedIndex = -1;
    int periodicInterval = 0;
    int periodCount = 0;
    std::string tableHeaderHint;
    std::shared_ptr<ui::TableView> tableView;
};
