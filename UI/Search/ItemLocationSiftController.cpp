#include "UI/Search/ItemLocationSiftController.h"

#include <algorithm>

#include "Logic/Gateway/KVAreaEX.h"
#include "Logic/Gateway/ZDAddressManager.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Search/SiftLook.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace location_sift {

constexpr const char* kFixedRegionKeys[] = {"category_zhuhai", "category_hongkong", "category_outland",
                                            "category_jiangsu"};
constexpr const char* kBigCityKeys[] = {"category_beijing", "category_shanghai", "category_guangzhou",
                                        "category_shenzhen", "category_hangzhou"};

double screenWidth() { return ui::Screen::mainScreen()->bounds().size.width; }

}  // namespace location_sift

// --- LocationTableViewCell -------------------------------------------------------------------

std::shared_ptr<LocationTableViewCell> LocationTableViewCell::create() {
    std::shared_ptr<LocationTableViewCell> cell(new LocationTableViewCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

void LocationTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::whiteColor());
    const double width = location_sift::screenWidth();
    rowBackground_ = ui::View::create({0, 0, width, kHeight});
    contentView()->addSubview(rowBackground_);
    nameLabel_ = sift_look::label({20, 3, 200, 44}, 0x333333, 14);
    contentView()->addSubview(nameLabel_);
    iconView_ = ui::ImageView::create({278, 14, 22, 22});
    contentView()->addSubview(iconView_);
    splitLine_ = sift_look::line({0, 49.5, width, 0.5}, sift_look::kLineColour);
    contentView()->addSubview(splitLine_);
}

void LocationTableViewCell::configWithData(const LocationTableViewCellData& data, bool beforeHeader) {
    const bool header = data.type == LocationTableViewCellData::kHeader;
    nameLabel_->setText(data.name);
    ui::Rect name = nameLabel_->frame();
    name.origin.y = header ? 10 : 3;
    nameLabel_->setFrame(name);
    rowBackground_->setBackgroundColor(header ? ui::Color::hex(0xEFEFF4) : ui::Color::clear());
    if (header)
        iconView_->setImage(nullptr);
    else
        iconView_->setImage(sift_look::picture(data.isSelect ? sift_look::kChecked : sift_look::kUnchecked));
    // Full-width lines close a section; place rows within one are indented.
    const bool fullWidth = data.type != LocationTableViewCellData::kPlace || beforeHeader;
    const double width = location_sift::screenWidth();
    splitLine_->setFrame(fullWidth ? ui::Rect{0, 49.5, width, 0.5} : ui::Rect{20, 49.5, 300, 0.5});
}

// --- ItemLocationSiftController --------------------------------------------------------------

void ItemLocationSiftController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    locationArray_.reserve(20);
}

ItemLocationSiftController::~ItemLocationSiftController() {
    delegate.reset();
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
}

void ItemLocationSiftController::buildRows() {
    using Data = LocationTableViewCellData;
    auto add = [this](std::string name, int type) { locationArray_.push_back({std::move(name), type, false}); };
    add(sift_look::text("category_all_location"), Data::kAllRegions);
    add(sift_look::text("category_location"), Data::kHeader);
    for (const char* key : location_sift::kFixedRegionKeys) add(sift_look::text(key), Data::kPlace);
    add(sift_look::text("category_location_city"), Data::kHeader);
    std::vector<std::string> bigCities;
    for (const char* key : location_sift::kBigCityKeys) bigCities.push_back(sift_look::text(key));
    for (const auto& city : bigCities) add(city, Data::kPlace);
    const auto provinces = ZDAddressManager::getProvinceList().value_or(KVAreaList{});
    // One city per province: its first, unless it is a big city listed above.
    for (const auto& province : provinces) {
        if (!province || province->children.empty() || !province->children.front()) continue;
        const std::string& first = province->children.front()->divisionName;
        if (std::find(bigCities.begin(), bigCities.end(), first) == bigCities.end()) add(first, Data::kPlace);
    }
    add(sift_look::text("category_location_province"), Data::kHeader);
    for (const auto& province : provinces)
        if (province) add(province->divisionName, Data::kPlace);

    // The choice in force: all regions without one, else the first row of that name.
    for (size_t at = 0; at < locationArray_.size(); ++at) {
        const bool match = selLocation ? locationArray_[at].name == *selLocation : at == 0;
        if (match) {
            locationArray_[at].isSelect = true;
            indexPath_ = at;
            break;
        }
    }
}

void ItemLocationSiftController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    auto me = std::static_pointer_cast<ItemLocationSiftController>(sharedFromThis());
    setTitle(sift_look::text("sift_location_page_title"));
    view()->setBackgroundColor(ui::Color::whiteColor());
    buildRows();

    auto heading = sift_look::label({20, 14, 100, 22}, 0x333333, 14);
    heading->setText("所在地选择");
    view()->addSubview(heading);
    selectedLocationLbl_ = sift_look::label({120, 18, 180, 14}, 0x000000, 14, ui::TextAlignment::Right);
    selectedLocationLbl_->setText(selLocation.value_or(kAllRegions));
    view()->addSubview(selectedLocationLbl_);

    const double height = sift_look::screenHeight() - sift_look::statusBarThickness() - 44 - 50;
    tableView_ = sift_look::plainTable({0, 50, 320, height}, me);
    view()->addSubview(tableView_);
    view()->addSubview(sift_look::line({0, 49.5, 320, 0.5}, sift_look::kLineColour));

    std::weak_ptr<ItemLocationSiftController> weak = me;
    sift_look::setConfirmButton(*this, me, [weak] {
        if (auto self = weak.lock()) self->confirm();
    });
}

int ItemLocationSiftController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(locationArray_.size());
}

std::shared_ptr<ui::TableViewCell> ItemLocationSiftController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<LocationTableViewCell>(
        table.dequeueReusableCellWithIdentifier(LocationTableViewCell::kReuseIdentifier));
    if (!cell) cell = LocationTableViewCell::create();
    const auto row = static_cast<size_t>(path.row);
    if (row < locationArray_.size()) {
        const bool beforeHeader = row + 1 < locationArray_.size() &&
                                  locationArray_[row + 1].type == LocationTableViewCellData::kHeader;
        cell->configWithData(locationArray_[row], beforeHeader);
    }
    return cell;
}

std::optional<double> ItemLocationSiftController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                  const ui::IndexPath&) {
    return LocationTableViewCell::kHeight;
}

void ItemLocationSiftController::redrawRow(size_t row) {
    if (tableView_ && row < locationArray_.size())
        tableView_->reloadRowsAtIndexPaths({{0, static_cast<int>(row)}}, ui::TableViewRowAnimation::None);
}

void ItemLocationSiftController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    const auto row = static_cast<size_t>(path.row);
    if (row >= locationArray_.size() || locationArray_[row].type == LocationTableViewCellData::kHeader) return;
    if (indexPath_) {
        locationArray_[*indexPath_].isSelect = false;
        redrawRow(*indexPath_);
    }
    locationArray_[row].isSelect = true;
    redrawRow(row);
    indexPath_ = row;
    selectedLocationLbl_->setText(locationArray_[row].name);
}

void ItemLocationSiftController::confirm() {
    auto keep = sharedFromThis();  // the pop below may let the stack release this screen
    if (locationArray_.empty()) return;
    const std::string name = locationArray_[indexPath_.value_or(0)].name;
    if (auto listener = delegate.lock())
        listener->onLocationSiftConfirmed(name == kAllRegions ? std::nullopt : std::optional<std::string>(name));
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(false);
    UserTrackManagerV2::ctrlClicked("Button-ConfirmLocation", UTPage(*this), base::Json{{"locationName", name}});
}
