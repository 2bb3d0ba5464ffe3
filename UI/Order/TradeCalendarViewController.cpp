#include "UI/Order/TradeCalendarViewController.h"

#include "base/DateFormatter.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

std::shared_ptr<TradeCalendarViewController> TradeCalendarViewController::initWithSelectableDates(
    std::vector<base::Date> dates, int selected, int interval, int count, const std::string& title,
    const std::string& hint) {
    auto screen = ZDViewController::create<TradeCalendarViewController>();
    screen->selectableDates = std::move(dates);
    screen->selectedIndex = selected;
    screen->periodicInterval = interval;
    screen->periodCount = count;
    screen->tableHeaderHint = hint;
    screen->setTitle(title);
    screen->hidesBottomBarWhenPushed = true;
    return screen;
}

void TradeCalendarViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    tableView = ui::TableView::create(view()->bounds());
    auto hint = ui::Label::create({10, 0, view()->bounds().size.width - 20, 40});
    hint->setText(tableHeaderHint);
    tableView->setTableHeaderView(hint);
    auto self = std::static_pointer_cast<TradeCalendarViewController>(shared_from_this());
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    view()->addSubview(tableView);
}

int TradeCalendarViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(selectableDates.size());
}

std::shared_ptr<ui::TableViewCell> TradeCalendarViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("ArrivalDate");
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "ArrivalDate");
    cell->textLabel()->setText(base::formatDate(selectableDates[static_cast<size_t>(path.row)], "yyyy-MM-dd"));
    cell->setAccessoryType(path.row == selectedIndex ? ui::TableViewCellAccessoryType::Checkmark
                                                     : ui::TableViewCellAccessoryType::None);
    return cell;
}

void TradeCalendarViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    selectedIndex = path.row;
    table.reloadData();
}
