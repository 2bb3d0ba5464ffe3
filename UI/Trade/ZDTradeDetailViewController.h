// The trade detail screen of one delivery of a periodic order, in the form the developer panel
// opens it: the delivery's trade detail (its "orderInfo": "bizOrderId", "cycleIndex",
// "arrivalDate", "orderCells") and its sibling deliveries, listed with the open one marked.
// Actions on the order are the trade screens' own work.
//
// Contract: main thread only; a ZDViewController made with the initialiser below.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "UI/Order/ZDPeriodicSubOrderPair.h"
#include "base/Json.h"
#include "ui/TableView.h"

class ZDTradeDetailViewController : public ZDViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    static std::shared_ptr<ZDTradeDetailViewController> initWithTradeDetail(
        const base::Json& tradeDetail, std::vector<ZDPeriodicSubOrderPair> siblingPeriodicOrders);
    std::string className() const override { return "ZDTradeDetailViewController"; }
    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;

    base::Json tradeDetail;
    std::vector<ZDPeriodicSubOrderPair> siblingPeriodicOrders;
    std::shared_ptr<ui::TableView> tableView;
};
