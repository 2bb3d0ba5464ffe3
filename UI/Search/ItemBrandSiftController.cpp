#include "UI/Search/ItemBrandSiftController.h"

#include "Logic/Gateway/KVItemListEX.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Search/SiftLook.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

// --- BrandTableViewCell ----------------------------------------------------------------------

std::shared_ptr<BrandTableViewCell> BrandTableViewCell::create() {
    std::shared_ptr<BrandTableViewCell> cell(new BrandTableViewCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

void BrandTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::whiteColor());
    setSelectedBackgroundView(sift_look::pressedBackground({320, kHeight}));
    nameLabel_ = sift_look::label({20, 0, 200, 44}, 0x000000, 14);
    contentView()->addSubview(nameLabel_);
    iconView_ = ui::ImageView::create({274, 11, 22, 22});
    contentView()->addSubview(iconView_);
    contentView()->addSubview(sift_look::line({20, 44.5, 300, 0.5}, sift_look::kLineColour));
}

void BrandTableViewCell::configWithCondition(const SiftCondition& condition) {
    nameLabel_->setText(condition.sName);
    setMarked(condition.isSelect);
}

void BrandTableViewCell::setMarked(bool marked) {
    iconView_->setImage(sift_look::picture(marked ? sift_look::kChecked : sift_look::kUnchecked));
}

// --- ItemBrandSiftController -----------------------------------------------------------------

void ItemBrandSiftController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the screen starts below the navigation bar
}

ItemBrandSiftController::~ItemBrandSiftController() {
    delegate.reset();
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
}

std::string ItemBrandSiftController::markedNames(const SiftConditions& conditions) {
    std::string names;
    for (const auto& condition : conditions)
        if (condition && condition->isSelect) names += (names.empty() ? "" : ",") + condition->sName;
    return names;
}

void ItemBrandSiftController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    auto me = std::static_pointer_cast<ItemBrandSiftController>(sharedFromThis());
    setTitle(sift_look::text("sift_brand_page_title"));
    view()->setBackgroundColor(ui::Color::whiteColor());
    std::weak_ptr<ItemBrandSiftController> weak = me;
    sift_look::setConfirmButton(*this, me, [weak] {
        if (auto self = weak.lock()) self->confirm();
    });

    auto heading = sift_look::label({20, 0, 60, 50}, 0x000000, 12);
    heading->setText("品牌选择");
    view()->addSubview(heading);
    selectedBrandLbl_ = sift_look::label({80, 0, 220, 50}, 0x000000, 14, ui::TextAlignment::Right);
    selectedBrandLbl_->setText(selectedBrandArr.empty() ? sift_look::text("sift_all_brand")
                                                         : markedNames(selectedBrandArr));
    view()->addSubview(selectedBrandLbl_);
    view()->addSubview(sift_look::line({0, 49.5, 320, 0.5}, sift_look::kLineColour));

    if (!brandArr.empty() && brandArr[0] &&
        (selectedBrandArr.empty() || (selectedBrandArr[0] && selectedBrandArr[0]->sId == "0")))
        brandArr[0]->isSelect = true;

    const double height = sift_look::screenHeight() - sift_look::statusBarThickness() - 44 - 50;
    tableView_ = sift_look::plainTable({0, 50, 320, height}, me);
    view()->addSubview(tableView_);
}

int ItemBrandSiftController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(brandArr.size());
}

std::shared_ptr<ui::TableViewCell> ItemBrandSiftController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<BrandTableViewCell>(
        table.dequeueReusableCellWithIdentifier(BrandTableViewCell::kReuseIdentifier));
    if (!cell) cell = BrandTableViewCell::create();
    const auto row = static_cast<size_t>(path.row);
    if (row < brandArr.size() && brandArr[row]) cell->configWithCondition(*brandArr[row]);
    return cell;
}

std::optional<double> ItemBrandSiftController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                               const ui::IndexPath&) {
    return BrandTableViewCell::kHeight;
}

void ItemBrandSiftController::refreshIcon(size_t row) {
    if (!tableView_ || row >= brandArr.size()) return;
    auto cell = std::dynamic_pointer_cast<BrandTableViewCell>(
        tableView_->cellForRowAtIndexPath({0, static_cast<int>(row)}));
    if (cell) cell->setMarked(brandArr[row]->isSelect);
}

void ItemBrandSiftController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    const auto row = static_cast<size_t>(path.row);
    if (row >= brandArr.size() || !brandArr[row]) return;
    if (row > 0) {
        if (brandArr[0]) brandArr[0]->isSelect = false;
        refreshIcon(0);
        brandArr[row]->isSelect = !brandArr[row]->isSelect;
        refreshIcon(row);
    } else if (!brandArr[0]->isSelect) {
        for (const auto& brand : brandArr)
            if (brand) brand->isSelect = false;
        brandArr[0]->isSelect = true;
        table.reloadData();
    }
    selectedBrandLbl_->setText(markedNames(brandArr));
}

void ItemBrandSiftController::confirm() {
    auto keep = sharedFromThis();  // the pop below may let the stack release this screen
    SiftConditions marked;
    for (const auto& brand : brandArr)
        if (brand && brand->isSelect) marked.push_back(brand);
    if (auto listener = delegate.lock()) listener->onBrandSiftConfirmed(marked);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(false);
    const std::string names = selectedBrandLbl_ ? selectedBrandLbl_->text() : std::string();
    UserTrackManagerV2::ctrlClicked("Button-ConfirmBrand", UTPage(*this),
                                    base::Json{{"brandName", sift_look::replaced(names, ",", ";")}});
}
