#include "UI/Trade/ZDTradeDetailViewController.h"

#include "base/JsonRead.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

std::shared_ptr<ZDTradeDetailViewController> ZDTradeDetailViewController::initWithTradeDetail(
    const base::Json& detail, std::vector<ZDPeriodicSubOrderPair> siblings) {
    auto screen = ZDViewController::create<ZDTradeDetailViewController>();
    screen->tradeDetail = detail;
    screen->siblingPeriodicOrders = std::move(siblings);
    screen->hidesBottomBarWhenPushed = true;
    return screen;
}

void ZDTradeDetailViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle("订单详情");
    view()->setBackgroundColor(ui::Color::whiteColor());
    tableView = ui::TableView::create(view()->bounds());
    const base::Json& info = base::jsonObject(tradeDetail, "orderInfo");
    const base::Json& cells = base::jsonArray(info, "orderCells");
    auto header = ui::Label::create({10, 0, view()->bounds().size.width - 20, 44});
    header->setText(cells.empty() ? base::jsonString(info, "bizOrderId") : base::jsonString(cells[0], "title"));
    tableView->setTableHeaderView(header);
    auto self = std::static_pointer_cast<ZDTradeDetailViewController>(shared_from_this());
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    view()->addSubview(tableView);
}

int ZDTradeDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(siblingPeriodicOrders.size());
}

std::shared_ptr<ui::TableViewCell> ZDTradeDetailViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Delivery");
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "Delivery");
    const auto& pair = siblingPeriodicOrders[static_cast<size_t>(path.row)];
    cell->textLabel()->setText("第" + std::to_string(pair.cycleIndex) + "次到货");
    cell->detailTextLabel()->setText(pair.arrivalDate);
    const bool open = pair.orderId == base::jsonString(base::jsonObject(tradeDetail, "orderInfo"), "bizOrderId");
    cell->setAccessoryType(open ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
    return cell;
}
