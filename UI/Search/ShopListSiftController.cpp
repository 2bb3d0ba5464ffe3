#include "UI/Search/ShopListSiftController.h"

#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Search/SiftLook.h"
#include "base/Bundle.h"
#include "base/StringUtil.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {
constexpr char kCellIdentifier[] = "SiftCellIdentifier";
}  // namespace

// --- a promotion row -------------------------------------------------------------------------

std::shared_ptr<PromotionTableViewCell> PromotionTableViewCell::create(const std::string& reuseIdentifier) {
    std::shared_ptr<PromotionTableViewCell> cell(new PromotionTableViewCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void PromotionTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::whiteColor());
    nameLabel_ = sift_look::label({20, 0, 140, 50}, 0x333333, 14);
    nameLabel_->setTextAlignment(ui::TextAlignment::Left);
    contentView()->addSubview(nameLabel_);
    checkView_ = ui::ImageView::create({274, 11, 22, 22});
    contentView()->addSubview(checkView_);
    contentView()->addSubview(sift_look::line({20, 44.5, 300, 0.5}, sift_look::kLineColour));
}

void PromotionTableViewCell::configWithData(const PromotionTableViewCellData& data) {
    nameLabel_->setText(data._name);
    checkView_->setImage(sift_look::picture(data._isSelect ? sift_look::kChecked : sift_look::kUnchecked));
}

// --- the screen ------------------------------------------------------------------------------

std::shared_ptr<ShopListSiftController> ShopListSiftController::create() {
    return ZDViewController::create<ShopListSiftController>();
}

void ShopListSiftController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the content starts below the navigation bar
}

void ShopListSiftController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(base::Bundle::localizedString("itemlist_sift"));
    view()->setBackgroundColor(ui::Color::whiteColor());
    buildPromotionView();
    std::weak_ptr<ShopListSiftController> weak = std::static_pointer_cast<ShopListSiftController>(sharedFromThis());
    sift_look::setConfirmButton(*this, sharedFromThis(), [weak] {
        if (auto self = weak.lock()) self->confirm();
    });
}

void ShopListSiftController::buildPromotionView() {
    promotion_ = sift_look::label({20, 0, 140, 50}, 0x333333, 14);
    promotion_->setText(base::Bundle::localizedString("选择优惠"));
    view()->addSubview(promotion_);
    promotionSelectLabel_ = sift_look::label({170, 0, 126, 50}, 0x333333, 14);
    promotionSelectLabel_->setTextAlignment(ui::TextAlignment::Right);
    view()->addSubview(promotionSelectLabel_);

    auto me = std::static_pointer_cast<ShopListSiftController>(sharedFromThis());
    tableView_ = sift_look::plainTable({0, 50, 320, 180}, me);
    tableView_->bounces = false;
    view()->addSubview(tableView_);
    view()->addSubview(sift_look::line({0, 49.5, 320, 0.5}, sift_look::kLineColour));

    promotionArray_.clear();
    const auto names = base::split(kPromotions, "|");
    for (size_t at = 0; at < names.size(); ++at) {
        auto row = std::make_shared<PromotionTableViewCellData>();
        row->_name = names[at];
        row->_isSelect = (promotionSelect_ & (1 << at)) != 0;
        promotionArray_.push_back(row);
    }
    tableView_->reloadData();
    fillSelectLabel();
}

void ShopListSiftController::fillSelectLabel() {
    // The first marked promotion, with " 等" when a second one is marked too.
    std::string text;
    int marked = 0;
    for (const auto& row : promotionArray_) {
        if (!row->_isSelect) continue;
        if (++marked == 1) {
            text = row->_name;
        } else {
            text += " 等";
            break;
        }
    }
    promotionSelectLabel_->setText(text);
}

int ShopListSiftController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(promotionArray_.size());
}

std::shared_ptr<ui::TableViewCell> ShopListSiftController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<PromotionTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = PromotionTableViewCell::create(kCellIdentifier);
    if (static_cast<size_t>(path.row) < promotionArray_.size())
        cell->configWithData(*promotionArray_[static_cast<size_t>(path.row)]);
    return cell;
}

std::optional<double> ShopListSiftController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

void ShopListSiftController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    const auto at = static_cast<size_t>(path.row);
    if (at >= promotionArray_.size()) return;
    promotionSelectLabel_->setText("");
    auto& row = *promotionArray_[at];
    const int32_t bit = 1 << at;
    if (row._isSelect) {
        row._isSelect = false;
        promotionSelect_ &= 15 - bit;
    } else {
        row._isSelect = true;
        promotionSelect_ |= bit;
    }
    table.reloadRowsAtIndexPaths({path}, ui::TableViewRowAnimation::None);
    fillSelectLabel();
}

void ShopListSiftController::confirm() {
    std::string service;
    for (const auto& row : promotionArray_)
        if (row->_isSelect) service += row->_name + "_";
    if (!service.empty()) service.pop_back();
    const int32_t mask = promotionSelectLabel_->text().empty() ? 0 : promotionSelect_;
    if (shopSiftDelegate) shopSiftDelegate->onSiftConfirm(*this, mask);
    UserTrackManagerV2::ctrlClicked("Button-ConfirmSiftShop", UTPage(*this), base::Json{{"serviceName", service}});
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
