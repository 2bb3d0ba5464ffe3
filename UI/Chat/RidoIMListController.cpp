#include "UI/Chat/RidoIMListController.h"

#include <utility>

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "base/Bundle.h"
#include "store/Predicate.h"
#include "ui/NavigationController.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

std::shared_ptr<RidoIMListController> RidoIMListController::initWithUserName(const std::string& nick) {
    auto list = ZDViewController::create<RidoIMListController>();
    list->userName = nick;
    list->edgesForExtendedLayout = ui::RectEdgeNone;
    return list;
}

void RidoIMListController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(base::Bundle::localizedString("RidoIM_list_title"));
    loadSessions();
    tableView_ = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    tableView_->setDataSource(std::static_pointer_cast<RidoIMListController>(sharedFromThis()));
    view()->addSubview(tableView_);
    tableView_->reloadData();
}

void RidoIMListController::loadSessions() {
    rows_.clear();
    auto context = messenger::DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context) return;
    auto sessions = messenger::getObjectsWithEntityName(*context, messenger::kSessionEntity,
                                                        store::Predicate::predicateWithFormat("(type == 0)", {}));
    if (!sessions) return;
    for (const auto& session : *sessions) {
        if (!session) continue;
        std::string name = session->stringForKey("sessionName");
        if (name.empty()) name = session->stringForKey("sessionId");
        rows_.push_back({std::move(name), static_cast<int>(session->integerForKey("unreadCount"))});
    }
}

int RidoIMListController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(rows_.size());
}

std::shared_ptr<ui::TableViewCell> RidoIMListController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath& path) {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "session");
    if (path.row < 0 || static_cast<size_t>(path.row) >= rows_.size()) return cell;
    const Row& row = rows_[static_cast<size_t>(path.row)];
    cell->textLabel()->setText(row.name);
    if (row.unread > 0) cell->detailTextLabel()->setText(std::to_string(row.unread));
    return cell;
}
