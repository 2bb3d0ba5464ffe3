#include "UI/Activity/CalendarViewController.h"

#include <algorithm>

#include "base/DateFormatter.h"
#include "base/JsonRead.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

void CalendarViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle("购物日历");
    view()->setBackgroundColor(ui::Color::whiteColor());
    tableView = ui::TableView::create(view()->bounds());
    tableView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    auto self = std::static_pointer_cast<CalendarViewController>(shared_from_this());
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    view()->addSubview(tableView);
}

void CalendarViewController::setZhouqigouData(const base::Json& entries) {
    entries_ = entries.is_array() ? entries : base::Json::array();
    std::stable_sort(entries_.begin(), entries_.end(), [](const base::Json& a, const base::Json& b) {
        return base::jsonDouble(a, "start_time") < base::jsonDouble(b, "start_time");
    });
    if (tableView) tableView->reloadData();
}

int CalendarViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(entries_.size());
}

std::shared_ptr<ui::TableViewCell> CalendarViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("CalendarEntry");
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "CalendarEntry");
    const auto& entry = entries_[static_cast<size_t>(path.row)];
    cell->textLabel()->setText(base::jsonString(entry, "title"));
    cell->detailTextLabel()->setText(
        base::formatDate(base::Date(base::jsonDouble(entry, "start_time")), "yyyy-MM-dd"));
    return cell;
}

void CalendarViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (static_cast<size_t>(path.row) >= entries_.size() || !detailsClickBlock_) return;
    detailsClickBlock_(base::jsonString(entries_[static_cast<size_t>(path.row)], "url"));
}
