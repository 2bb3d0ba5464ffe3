// The shopping calendar, in the form the developer panel uses it: whose plans it shows, the
// periodic-purchase entries ({"id", "title", "start_time", "remind_time", "url"}) listed by
// arrival date, and the callback that hears an entry's "url" when the entry is tapped. The
// calendar grid, personal events and reminders are the calendar's own work.
//
// Contract: main thread only; a ZDViewController made with create().
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

class CalendarViewController : public ZDViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    using DetailsClickBlock = std::function<void(const std::string& url)>;

    static std::shared_ptr<CalendarViewController> create() { return ZDViewController::create<CalendarViewController>(); }
    std::string className() const override { return "CalendarViewController"; }
    void viewDidLoad() override;

    void setUserId(const std::string& userId) { userId_ = userId; }
    const std::string& userId() const { return userId_; }
    // Replaces the periodic-purchase entries (sorted by "start_time") and shows them.
    void setZhouqigouData(const base::Json& entries);
    const base::Json& zhouqigouData() const { return entries_; }
    void setDetailsClickBlock(DetailsClickBlock block) { detailsClickBlock_ = std::move(block); }

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    std::shared_ptr<ui::TableView> tableView;

private:
    std::string userId_;
    base::Json entries_ = base::Json::array();
    DetailsClickBlock detailsClickBlock_;
};
