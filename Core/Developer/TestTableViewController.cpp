#include "Core/Developer/TestTableViewController.h"

#include "Assist/ZDImage.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

std::vector<std::string> TestTableViewController::rows(const char* prefix) {
    std::vector<std::string> texts;
    for (int at = 0; at < 12; ++at) texts.push_back(std::string(prefix) + std::to_string(at));
    return texts;
}

TestTableViewController::~TestTableViewController() {
    if (tableView) {
        tableView->setDataSource(nullptr);
        tableView->setDelegate(nullptr);
    }
}

void TestTableViewController::init() {
    ZDViewController::init();
    sectionOneRows = rows("section1:");
    sectionThreeRows = rows("section3:");
}

void TestTableViewController::loadView() {
    auto view = ui::View::create(ui::Screen::mainScreen()->applicationFrame());
    view->setBackgroundColor(ui::Color::gray());
    setView(view);
    tableView = ui::TableView::create({0, 0, 320, view->frame().size.height - 44});
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setBackgroundColor(
        ui::Color::patternImage(ZDImage::imageNamed(ZDNavigationBar::themeLib().imgBgFurley)));
    tableView->scrollEnabled = true;
    auto self = std::static_pointer_cast<TestTableViewController>(shared_from_this());
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    view->addSubview(tableView);
}

int TestTableViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    switch (section) {
        case 0:
        case 4: return 1;
        case 1: return static_cast<int>(sectionOneRows.size());
        case 3: return static_cast<int>(sectionThreeRows.size());
        default: return 0;
    }
}

std::shared_ptr<ui::TableViewCell> TestTableViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
        auto label = ui::Label::create({0, 0, 320, 44});
        label->tag = 1;
        label->setBackgroundColor(ui::Color::clear());
        label->setTextColor(ui::Color::rgba(1, 0, 0));
        label->setText("abc");
        cell->contentView()->addSubview(label);
    }
    cell->contentView()->setBackgroundColor(path.section == 4 ? ui::Color::rgba(0.904, 0.251, 1.0)
                                                              : ui::Color::rgba(0, 1, 0));
    return cell;
}

std::optional<double> TestTableViewController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
    return section >= 1 && section <= 3 ? 44.0 : 0.0;
}

std::shared_ptr<ui::View> TestTableViewController::tableViewViewForHeaderInSection(ui::TableView&, int section) {
    if (section < 1 || section > 3) return nullptr;
    auto header = ui::View::create({0, 0, 320, 44});
    auto button = ui::Button::create({0, 0, 320, 30});
    button->setBackgroundColor(ui::Color::rgba(0.186, 1.0, 0.851));
    button->setTitle("expand section " + std::to_string(section), ui::ControlStateNormal);
    std::weak_ptr<TestTableViewController> weak = std::static_pointer_cast<TestTableViewController>(shared_from_this());
    button->addTarget(shared_from_this(), [weak](ui::Control& sender, unsigned) {
        auto self = weak.lock();
        auto* pressed = dynamic_cast<ui::Button*>(&sender);
        if (self && pressed) self->expandSection(*pressed);
    }, ui::ControlEventTouchUpInside);
    header->addSubview(button);
    return header;
}

void TestTableViewController::expandSection(ui::Button&) {
    std::vector<ui::IndexPath> paths;
    for (int row = 0; row < 12; ++row) paths.push_back(ui::IndexPath{1, row});
    if (!collapsed_) {
        collapsed_ = true;
        sectionOneRows.clear();
        tableView->beginUpdates();
        tableView->deleteRowsAtIndexPaths(paths, ui::TableViewRowAnimation::Fade);
        tableView->endUpdates();
    } else {
        sectionOneRows = rows("section1:");
        collapsed_ = false;
        tableView->insertRowsAtIndexPaths(paths, ui::TableViewRowAnimation::Fade);
    }
}
