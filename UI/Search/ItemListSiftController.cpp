#include "UI/Search/ItemListSiftController.h"

#include "Assist/UIDeviceEX.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "UI/Kit/NSDateEX.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Search/SiftLook.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace list_sift {

constexpr char kArrow[] = "darev_icon_floatlayer_arrow";
constexpr ui::Rect kArrowFrame{270, 16.5, 8, 11};
constexpr ui::Rect kCheckFrame{262, 14.5, 16, 16};

std::string row(const char* labelKey, const std::string& value) { return sift_look::text(labelKey) + " " + value; }

// Whether a row title belongs to the condition of a label key.
bool isRow(const std::string& title, const char* labelKey) { return title.rfind(sift_look::text(labelKey) + " ", 0) == 0; }

}  // namespace list_sift

// --- ItemListSiftCell ------------------------------------------------------------------------

std::shared_ptr<ItemListSiftCell> ItemListSiftCell::create() {
    std::shared_ptr<ItemListSiftCell> cell(new ItemListSiftCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

void ItemListSiftCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    setSelectedBackgroundView(sift_look::pressedBackground({300, kHeight}));
    titleLabel_ = sift_look::label({25, 0, 235, 45}, 0xFFFFFF, 14);
    contentView()->addSubview(titleLabel_);
    iconView_ = ui::ImageView::create(list_sift::kArrowFrame);
    contentView()->addSubview(iconView_);
    contentView()->addSubview(sift_look::line({20, 44.5, 260, 0.5}, 0xFFFFFF, 0.4));
}

void ItemListSiftCell::configAsCondition(const std::string& title) {
    titleLabel_->setText(title);
    iconView_->setFrame(list_sift::kArrowFrame);
    iconView_->setImage(sift_look::picture(list_sift::kArrow));
}

void ItemListSiftCell::configAsToggle(const std::string& title, bool on) {
    titleLabel_->setText(title);
    iconView_->setFrame(list_sift::kCheckFrame);
    iconView_->setImage(sift_look::picture(on ? "darev_icon_checkbox_1" : "darev_icon_checkbox_0"));
}

// --- ItemListSiftController ------------------------------------------------------------------

std::shared_ptr<ItemListSiftController> ItemListSiftController::create() {
    std::shared_ptr<ItemListSiftController> page(new ItemListSiftController);
    page->init();
    return page;
}

ItemListSiftPageFactory ItemListSiftController::pageFactory() {
    return [](const std::shared_ptr<ZDItemSiftDelegate>& delegate) -> std::shared_ptr<ItemListSiftPage> {
        auto page = create();
        page->siftDelegate = delegate;
        return page;
    };
}

ItemListSiftController::~ItemListSiftController() {
    siftDelegate.reset();
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
}

std::shared_ptr<ItemListSiftController> ItemListSiftController::self() {
    return std::static_pointer_cast<ItemListSiftController>(sharedFromThis());
}

void ItemListSiftController::configStatusWithPZOnline(int pzOnline, int manyPoints, int vip, int miaosha,
                                                      int postFee) {
    pzOnline_ = pzOnline;
    manyPoints_ = manyPoints;
    vip_ = vip;
    miaoSha_ = miaosha;
    postFee_ = postFee;
}

void ItemListSiftController::configWithLocation(const std::optional<std::string>& location, uint32_t minPrice,
                                                uint32_t maxPrice, const SiftConditions& brands,
                                                const SiftConditions& categories, const SiftConditions&) {
    selLoc_ = location;
    selMinPrice_ = minPrice;
    selMaxPrice_ = maxPrice;
    selBrandArr_ = brands;
    historyCategories_ = categories;
    configured_ = true;
    if (!isViewLoaded()) return;
    if (!contentBuilt_) {
        setUpContent();
        return;
    }
    initCellNames();
    tableView_->reloadData();
    configCategorySiftViewHeader();
}

void ItemListSiftController::configCategorySiftViewHeader() {
    if (!categoryView_) return;
    // The block lists the facets of the result the page was filled with, as the list holds them.
    categoryView_->setCategories(categories_);
    if (!historyCategories_.empty()) categoryView_->setSelectedCategory(historyCategories_.back());
    categoryView_->setHistoryCategories(historyCategories_);
    categoryView_->reloadCategoryView();
}

// --- row titles ------------------------------------------------------------------------------

std::string ItemListSiftController::statusText() const {
    const std::pair<bool, const char*> flags[] = {{pzOnline_ == 1, "sift_status_pzonline"},
                                                  {manyPoints_ == 1, "sift_status_manypoints"},
                                                  {vip_ == 1, "sift_status_vip"},
                                                  {miaoSha_ == 1, "sift_status_miaosha"},
                                                  {postFee_ == -1, "sift_status_postfee"}};
    std::string text;
    for (const auto& [on, key] : flags)
        if (on) text += sift_look::text(key) + ",";
    if (text.empty()) return sift_look::text("sift_no_status");
    text.pop_back();
    return text;
}

bool ItemListSiftController::inSpecialWindow() const {
    const auto start = NSDateEX::convertTimeZone8yyyyMMddHHmmssFormatToDate(kSpecialStart);
    const auto end = NSDateEX::convertTimeZone8yyyyMMddHHmmssFormatToDate(kSpecialEnd);
    const auto now = static_cast<double>(ZDShellServices::shared().serverTimeSince1970());
    return start && end && now > start->seconds && now < end->seconds;
}

void ItemListSiftController::initCellNames() {
    cellNames_.clear();
    if (!brands_.empty()) {
        std::string names;
        for (const auto& brand : selBrandArr_)
            if (brand) names += (names.empty() ? "" : ",") + brand->sName;
        cellNames_.push_back(list_sift::row("sift_brand", selBrandArr_.empty() ? sift_look::text("sift_all_brand") : names));
    }
    if (!properties_.empty()) cellNames_.push_back(list_sift::row("sift_property", sift_look::text("sift_all")));
    cellNames_.push_back(list_sift::row("sift_location", selLoc_ ? *selLoc_ : sift_look::text("sift_all_loc")));
    const std::string high = selMaxPrice_ == 0 ? "∞" : std::to_string(selMaxPrice_);
    cellNames_.push_back(list_sift::row("sift_price", std::to_string(selMinPrice_) + " ~ " + high));
    cellNames_.push_back(list_sift::row("sift_status", statusText()));
    if (inSpecialWindow()) cellNames_.push_back(kSpecialTitle);
}

// --- view ------------------------------------------------------------------------------------

void ItemListSiftController::loadView() {
    auto view = ui::View::create(ui::Window::screenBounds());
    view->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    setView(view);
}

void ItemListSiftController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (configured_) setUpContent();
}

void ItemListSiftController::setUpContent() {
    contentBuilt_ = true;
    auto background = ui::ImageView::create(view()->bounds());
    background->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    background->setImage(sift_look::picture("darev_shop_actionbg.png"));
    view()->addSubview(background);
    initCellNames();
    const double top = DeviceSystemMajorVersion() >= 7 ? 20 : 0;
    double categoryHeight = 0;
    if (!categories_.empty()) {
        categoryView_ = ItemCategorySiftView::create({20, top, 300, kCategoryViewHeight}, categories_);
        categoryView_->delegate = self();
        view()->addSubview(categoryView_);
        categoryHeight = kCategoryViewHeight;
        configCategorySiftViewHeader();
    }
    const double height = sift_look::screenHeight() - sift_look::statusBarThickness();
    tableView_ = sift_look::plainTable({20, top + categoryHeight + 1, 300, height}, self());
    tableView_->scrollEnabled = false;
    view()->addSubview(tableView_);
}

std::shared_ptr<ui::Window> ItemListSiftController::mainWindow() {
    auto navigation = navigationController();
    auto window = navigation && navigation->isViewLoaded() ? navigation->view()->window() : nullptr;
    return window ? window : ui::Window::keyWindow();
}

void ItemListSiftController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    auto navigation = navigationController();
    if (navigation) navigation->setNavigationBarHidden(true, animated);
    // The root view back in front of the page (it went behind for a screen pushed over it).
    auto window = mainWindow();
    if (!window || window->subviews().empty()) return;
    auto root = window->subviews().front();
    if (navigation && navigation->isViewLoaded() && root == navigation->view()) root = window->subviews().back();
    window->bringSubviewToFront(root.get());
    root->setHidden(false);
}

void ItemListSiftController::prePushTransition(ZDNavigationController& navigation) {
    navigation.setNavigationBarHidden(false, false);
    auto window = mainWindow();
    if (!window || window->subviews().empty()) return;
    auto root = window->subviews().back();
    window->sendSubviewToBack(root.get());
    root->setHidden(true);
}

// --- rows ------------------------------------------------------------------------------------

int ItemListSiftController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(cellNames_.size());
}

std::shared_ptr<ui::TableViewCell> ItemListSiftController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ItemListSiftCell>(
        table.dequeueReusableCellWithIdentifier(ItemListSiftCell::kReuseIdentifier));
    if (!cell) cell = ItemListSiftCell::create();
    const auto row = static_cast<size_t>(path.row);
    if (row >= cellNames_.size()) return cell;
    if (cellNames_[row] == kSpecialTitle)
        cell->configAsToggle(cellNames_[row], selectSpecialTag_);
    else
        cell->configAsCondition(cellNames_[row]);
    return cell;
}

std::optional<double> ItemListSiftController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return ItemListSiftCell::kHeight;
}

void ItemListSiftController::push(const std::shared_ptr<ui::ViewController>& screen) {
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void ItemListSiftController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    const auto row = static_cast<size_t>(path.row);
    if (row >= cellNames_.size()) return;
    const std::string title = cellNames_[row];
    if (list_sift::isRow(title, "sift_brand")) {
        auto screen = ItemBrandSiftController::create();
        screen->brandArr = brands_;
        screen->selectedBrandArr = selBrandArr_;
        screen->delegate = self();
        push(screen);
        UserTrackManagerV2::ctrlClicked("Cell-BrandFilter", UTPage(*this));
    } else if (list_sift::isRow(title, "sift_price")) {
        auto screen = ItemPriceSiftController::create();
        screen->startPrice = selMinPrice_;
        screen->endPrice = selMaxPrice_;
        screen->delegate = self();
        push(screen);
        UserTrackManagerV2::ctrlClicked("Cell-PriceFilter", UTPage(*this));
    } else if (list_sift::isRow(title, "sift_location")) {
        auto screen = ItemLocationSiftController::create();
        screen->delegate = self();
        screen->selLocation = selLoc_;
        push(screen);
        UserTrackManagerV2::ctrlClicked("Cell-LocationFilter", UTPage(*this));
    } else if (list_sift::isRow(title, "sift_status")) {
        auto screen = ItemStatusSiftController::create();
        screen->configWithPZOnline(pzOnline_, manyPoints_, vip_, miaoSha_, postFee_);
        screen->delegate = self();
        push(screen);
        UserTrackManagerV2::ctrlClicked("Cell-SellerServiceFilter", UTPage(*this));
    } else if (title == kSpecialTitle) {
        selectSpecialTag_ = !selectSpecialTag_;
        if (auto listener = siftDelegate.lock()) listener->onAuctionTagConfirmed(selectSpecialTag_ ? kSpecialTag : "");
        table.reloadRowsAtIndexPaths({path}, ui::TableViewRowAnimation::None);
    }
}

// --- results ---------------------------------------------------------------------------------

void ItemListSiftController::onCategorySiftConfirmed(const std::shared_ptr<SiftCondition>& condition) {
    if (auto listener = siftDelegate.lock()) listener->onCategorySiftConfirmed(condition);
}

void ItemListSiftController::onBrandSiftConfirmed(const SiftConditions& brands) {
    if (auto listener = siftDelegate.lock()) listener->onBrandSiftConfirmed(brands);
}

void ItemListSiftController::onLocationSiftConfirmed(const std::optional<std::string>& location) {
    if (auto listener = siftDelegate.lock()) listener->onLocationSiftConfirmed(location);
}

void ItemListSiftController::onPriceSiftConfirmedWithMinPrice(uint32_t minPrice, uint32_t maxPrice) {
    if (auto listener = siftDelegate.lock()) listener->onPriceSiftConfirmedWithMinPrice(minPrice, maxPrice);
}

void ItemListSiftController::onStatusSiftConfirmedWithPZOnline(int pzOnline, int manyPoints, int vip, int miaosha,
                                                               int postFee) {
    if (auto listener = siftDelegate.lock())
        listener->onStatusSiftConfirmedWithPZOnline(pzOnline, manyPoints, vip, miaosha, postFee);
}
