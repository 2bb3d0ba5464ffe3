#include "UI/Search/ItemStatusSiftController.h"

#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Search/SiftLook.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace status_sift {

// The flags in the order they are reported, with the key of the row that sets each and the
// flag's "on" value.
struct Flag {
    const char* key;
    int on;
};
constexpr Flag kFlags[] = {{"sift_status_pzonline", 1},
                           {"sift_status_manypoints", 1},
                           {"sift_status_vip", 1},
                           {"sift_status_miaosha", 1},
                           {"sift_status_postfee", -1}};
// The rows, in table order.
constexpr const char* kRowKeys[] = {"sift_status_manypoints", "sift_status_vip", "sift_status_miaosha",
                                    "sift_status_postfee"};

}  // namespace status_sift

// --- StatusTableViewCell ---------------------------------------------------------------------

std::shared_ptr<StatusTableViewCell> StatusTableViewCell::create() {
    std::shared_ptr<StatusTableViewCell> cell(new StatusTableViewCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

void StatusTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::whiteColor());
    nameLabel_ = sift_look::label({20, 0, 200, 44}, 0x000000, 14);
    contentView()->addSubview(nameLabel_);
    iconView_ = ui::ImageView::create({274, 11, 22, 22});
    contentView()->addSubview(iconView_);
    contentView()->addSubview(sift_look::line({20, 44.5, 300, 0.5}, sift_look::kLineColour));
}

void StatusTableViewCell::configWithData(const StatusTableViewCellData& data) {
    nameLabel_->setText(data.name);
    iconView_->setImage(sift_look::picture(data.isSelect ? sift_look::kChecked : sift_look::kUnchecked));
}

// --- ItemStatusSiftController ----------------------------------------------------------------

void ItemStatusSiftController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    for (const char* key : status_sift::kRowKeys) statusArr_.push_back({sift_look::text(key), false});
}

ItemStatusSiftController::~ItemStatusSiftController() {
    delegate.reset();
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
}

StatusTableViewCellData* ItemStatusSiftController::rowNamed(const char* key) {
    const std::string name = sift_look::text(key);
    for (auto& row : statusArr_)
        if (row.name == name) return &row;
    return nullptr;
}

void ItemStatusSiftController::configWithPZOnline(int pzOnline, int manyPoints, int vip, int miaosha, int postFee) {
    const int values[] = {pzOnline, manyPoints, vip, miaosha, postFee};
    for (size_t at = 0; at < std::size(status_sift::kFlags); ++at)
        if (auto* row = rowNamed(status_sift::kFlags[at].key)) row->isSelect = values[at] == status_sift::kFlags[at].on;
    if (tableView_) tableView_->reloadData();
}

void ItemStatusSiftController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    auto me = std::static_pointer_cast<ItemStatusSiftController>(sharedFromThis());
    setTitle(sift_look::text("sift_status_page_title"));
    view()->setBackgroundColor(ui::Color::whiteColor());
    std::weak_ptr<ItemStatusSiftController> weak = me;
    sift_look::setConfirmButton(*this, me, [weak] {
        if (auto self = weak.lock()) self->confirm();
    });
    tableView_ = sift_look::plainTable(view()->bounds(), me);
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    view()->addSubview(tableView_);
}

int ItemStatusSiftController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(statusArr_.size());
}

std::shared_ptr<ui::TableViewCell> ItemStatusSiftController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<StatusTableViewCell>(
        table.dequeueReusableCellWithIdentifier(StatusTableViewCell::kReuseIdentifier));
    if (!cell) cell = StatusTableViewCell::create();
    const auto row = static_cast<size_t>(path.row);
    if (row < statusArr_.size()) cell->configWithData(statusArr_[row]);
    return cell;
}

std::optional<double> ItemStatusSiftController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                const ui::IndexPath&) {
    return StatusTableViewCell::kHeight;
}

void ItemStatusSiftController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    const auto row = static_cast<size_t>(path.row);
    if (row >= statusArr_.size()) return;
    statusArr_[row].isSelect = !statusArr_[row].isSelect;
    if (auto cell = std::dynamic_pointer_cast<StatusTableViewCell>(table.cellForRowAtIndexPath(path)))
        cell->configWithData(statusArr_[row]);
}

void ItemStatusSiftController::confirm() {
    auto keep = sharedFromThis();  // the pop below may let the stack release this screen
    int flags[std::size(status_sift::kFlags)] = {};
    std::string services;
    for (size_t at = 0; at < std::size(status_sift::kFlags); ++at) {
        const auto* row = rowNamed(status_sift::kFlags[at].key);
        if (!row || !row->isSelect) continue;
        flags[at] = status_sift::kFlags[at].on;
        services += row->name + ";";
    }
    if (!services.empty()) services.pop_back();
    // The online flag has no row here: it is reported off whatever was handed in.
    if (auto listener = delegate.lock())
        listener->onStatusSiftConfirmedWithPZOnline(0, flags[1], flags[2], flags[3], flags[4]);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(false);
    UserTrackManagerV2::ctrlClicked("Button-ConfirmSellerService", UTPage(*this),
                                    base::Json{{"serviceName", services}});
}
