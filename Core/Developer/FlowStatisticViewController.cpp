#include "Core/Developer/FlowStatisticViewController.h"

#include <cstdio>

#include "Assist/ZDFlowStatistic.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/Label.h"

namespace {

struct Row {
    const char* format;
    int64_t (ZDFlowStatistic::*read)();
};

constexpr Row kToday[] = {
    {"API wifi使用流量:%@", &ZDFlowStatistic::apiAccessFlowInWIFI},
    {"API 2G/3G使用流量:%@", &ZDFlowStatistic::apiAccessFlowInWWAN},
    {"图片 wifi使用流量:%@", &ZDFlowStatistic::pictureAccessFlowInWIFI},
    {"图片 2G/3G使用流量:%@", &ZDFlowStatistic::pictureAccessFlowInWWAN},
    {"wifi使用流量:%@", &ZDFlowStatistic::getTodayFlowInWIFI},
    {"2G/3G使用流量:%@", &ZDFlowStatistic::getTodayFlowInWWAN},
};
constexpr Row kMonth[] = {
    {"wifi使用流量:%@", &ZDFlowStatistic::getThisMonthFlowInWIFI},
    {"2G/3G使用流量:%@", &ZDFlowStatistic::getThisMonthFlowInWWAN},
};

}  // namespace

std::shared_ptr<FlowStatisticViewController> FlowStatisticViewController::create() {
    auto controller = std::make_shared<FlowStatisticViewController>();
    controller->init();
    controller->edgesForExtendedLayout = ui::RectEdgeNone;
    return controller;
}

FlowStatisticViewController::~FlowStatisticViewController() {
    if (tableView) {
        tableView->setDataSource(nullptr);
        tableView->setDelegate(nullptr);
    }
}

void FlowStatisticViewController::loadView() {
    auto view = ui::View::create(ui::Screen::mainScreen()->applicationFrame());
    view->setBackgroundColor(ui::Color::whiteColor());
    setView(view);
}

void FlowStatisticViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    tableView = ui::TableView::create({0, 0, 320, view()->frame().size.height - 44}, ui::TableViewStyle::Grouped);
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    tableView->setBackgroundColor(ui::Color::white(0.95, 1));
    auto self = std::static_pointer_cast<FlowStatisticViewController>(shared_from_this());
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    view()->addSubview(tableView);
    setTitle("流量统计");
}

bool FlowStatisticViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait;
}

std::string FlowStatisticViewController::normalizeFlowValue(uint64_t bytes) {
    const float kilobytes = static_cast<float>(bytes) * (1.0f / 1024);
    const float megabytes = kilobytes * (1.0f / 1024);
    char text[64];
    if (megabytes > 1)
        std::snprintf(text, sizeof text, "%.2fMB", static_cast<double>(megabytes));
    else
        std::snprintf(text, sizeof text, "%.2fKB", static_cast<double>(kilobytes));
    return text;
}

std::string FlowStatisticViewController::rowText(int section, int row) {
    const Row* rows = section == 0 ? kToday : kMonth;
    const int count = section == 0 ? 6 : 2;
    if (row < 0 || row >= count) return {};
    auto counter = ZDFlowStatistic::shareInstance();
    const int64_t bytes = ((*counter).*(rows[row].read))();
    std::string text = rows[row].format;
    text.replace(text.find("%@"), 2, normalizeFlowValue(static_cast<uint64_t>(bytes < 0 ? 0 : bytes)));
    return text;
}

int FlowStatisticViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? 6 : 2;
}

std::optional<std::string> FlowStatisticViewController::tableViewTitleForHeaderInSection(ui::TableView&,
                                                                                         int section) {
    return section == 0 ? "今天" : "本月";
}

std::shared_ptr<ui::TableViewCell> FlowStatisticViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("FlowCell");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "FlowCell");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    cell->textLabel()->setText(rowText(path.section, path.row));
    return cell;
}
