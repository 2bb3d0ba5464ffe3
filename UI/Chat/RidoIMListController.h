// The list of the shopper's conversations, opened from the account tab's messenger button.
// This form is titled and shows one row per one-to-one conversation of the messenger store
// (its name and unread count); opening a conversation comes with the messenger screens.
//
// Contract: main thread only; a ZDViewController made with initWithUserName().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

class RidoIMListController : public ZDViewController,
                             public ui::TableViewDataSource {
public:
    // The conversations of the shopper of that nick.
    static std::shared_ptr<RidoIMListController> initWithUserName(const std::string& nick);
    std::string className() const override { return "RidoIMListController"; }
    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;

    struct Row {
        std::string name;
        int unread = 0;
    };
    const std::vector<Row>& rows() const { return rows_; }
    std::string userName;

private:
    void loadSessions();

    std::vector<Row> rows_;
    std::shared_ptr<ui::TableView> tableView_;
};
