#include "UI/MyCenter/MyCouponViewController.h"

#include <cstdio>
#include <utility>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDLogicEngine_Coupon.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDSegmentedControl.h"
#include "UI/Shop/ShopController.h"
#include "base/Bundle.h"
#include "base/DateFormatter.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace my_coupon {

constexpr double kPageWidth = 320;
constexpr int kSpinnerTag = 999;
const char* const kTicketPictures[] = {"darev_bg_Coupon_red.png", "darev_bg_Coupon_yellow.png",
                                       "darev_bg_Coupon_green.png", "darev_bg_Coupon_blue.png",
                                       "darev_bg_Coupon_Gray.png"};

std::string text(const char* key) { return base::Bundle::localizedString(key); }

std::string day(const std::optional<base::Date>& date) {
    return date ? base::formatDate(*date, "yyyy.MM.dd") : std::string();
}

}  // namespace my_coupon

// --- background pictures --------------------------------------------------------------------

CouponCellBackgroundCache& CouponCellBackgroundCache::sharedCache() {
    static auto* cache = new CouponCellBackgroundCache();
    return *cache;
}

void CouponCellBackgroundCache::addImages() {
    images_.clear();
    for (const char* name : my_coupon::kTicketPictures) {
        auto picture = ZDImage::imageNamed(name);
        images_.push_back(picture ? picture->stretchable(4, 4) : nullptr);
    }
}

std::shared_ptr<ui::Image> CouponCellBackgroundCache::getImageByType(int type) const {
    if (type < 0 || static_cast<size_t>(type) >= images_.size()) return nullptr;
    return images_[static_cast<size_t>(type)];
}

void CouponCellBackgroundCache::clear() { images_.clear(); }

// --- the ticket -----------------------------------------------------------------------------

std::shared_ptr<CouponCellContentView> CouponCellContentView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<CouponCellContentView>(new CouponCellContentView());
    view->setFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

std::shared_ptr<ui::Label> CouponCellContentView::label(int index) {
    while (labels_.size() <= static_cast<size_t>(index)) {
        auto made = ui::Label::create();
        made->setBackgroundColor(ui::Color::clear());
        addSubview(made);
        labels_.push_back(made);
    }
    return labels_[static_cast<size_t>(index)];
}

void CouponCellContentView::refresh() {
    const bool tagged = style != 0;
    struct Line {
        const std::string* text;
        ui::Font font;
        ui::Rect frame;
        bool white;
    };
    const std::string coin = discount.empty() ? std::string() : base::Bundle::localizedString("common_coin_type");
    const std::string duration = base::Bundle::localizedString("Mycoupon_duration");
    const Line lines[] = {
        {&shopName, ui::Font::boldSystemFont(14), {tagged ? 55.0 : 10.0, 10, 186, 17}, true},
        {&discount, ui::Font::boldSystemFont(45), {34, tagged ? 32.0 : 24.0, 150, 50}, true},
        {&coin, ui::Font::boldSystemFont(24), {6, tagged ? 53.0 : 45.0, 28, 28}, true},
        {&condition, ui::Font::systemFont(13), {10, tagged ? 79.0 : 75.0, 186, 16}, true},
        {&duration, ui::Font::systemFont(12), {230, 10, 70, 15}, false},
        {&startTime, ui::Font::systemFont(12), {223, 32, 77, 15}, false},
        {&endTime, ui::Font::systemFont(12), {223, 52, 77, 15}, false},
        {&status, ui::Font::systemFont(14), {210, 72, 90, 17}, false},
    };
    int index = 0;
    for (const Line& line : lines) {
        auto shown = label(index++);
        shown->setText(*line.text);
        shown->setFont(line.font);
        shown->setFrame(line.frame);
        shown->setTextColor(line.white ? ui::Color::whiteColor() : ui::Color::white(0.53));
        shown->setHidden(line.text->empty());
    }
    labels_.back()->setTextAlignment(ui::TextAlignment::Center);
}

std::shared_ptr<CouponCell> CouponCell::create(const std::string& reuseIdentifier) {
    auto cell = std::shared_ptr<CouponCell>(new CouponCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    cell->background = ui::ImageView::create({10, 0, 300, 100});
    cell->content = CouponCellContentView::create({10, 0, 300, 100});
    cell->cover = ui::ImageView::create({196, -14, 114, 114});
    cell->cover->setHidden(true);
    cell->tagView = ui::ImageView::create({10, 0, 55.5, 54.5});
    cell->tagView->setImage(ZDImage::imageNamed("darev_coupon_tag11@2x.png"));
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{cell->background, cell->content, cell->cover, cell->tagView})
        cell->contentView()->addSubview(view);
    return cell;
}

void CouponCell::configData(const ZDCouponModel& coupon, int colourType) {
    shownType = coupon.status == MyCouponViewController::kExpired ? 4 : colourType;
    background->setImage(CouponCellBackgroundCache::sharedCache().getImageByType(shownType));
    content->shopName = coupon.shopName;
    char discount[32];
    std::snprintf(discount, sizeof discount, "%.2f", static_cast<double>(coupon.discount));
    content->discount = discount;
    content->condition = coupon.condition;
    content->startTime = my_coupon::day(coupon.startTime);
    content->endTime = my_coupon::day(coupon.endTime);
    content->style = coupon.promoTag;
    content->status.clear();
    coverName.clear();
    switch (coupon.status) {
    case MyCouponViewController::kUsable: content->status = my_coupon::text("MyCoupon_immediately_use"); break;
    case MyCouponViewController::kNotStarted: content->status = my_coupon::text("MyCoupon_not_start"); break;
    case MyCouponViewController::kExpired: coverName = "darev_icon_Coupon_Tovoid"; break;
    case MyCouponViewController::kUsed: coverName = "darev_icon_Coupon_over"; break;
    default: break;
    }
    cover->setHidden(coverName.empty());
    cover->setImage(coverName.empty() ? nullptr : ZDImage::imageNamed(coverName));
    content->refresh();
    tagView->setHidden(coupon.promoTag == 0);
}

// --- the screen -----------------------------------------------------------------------------

std::shared_ptr<MyCouponViewController> MyCouponViewController::initWithType(int type) {
    auto screen = ZDViewController::create<MyCouponViewController>();
    screen->couponType = type;
    screen->edgesForExtendedLayout = ui::RectEdgeNone;
    screen->hidesBottomBarWhenPushed = true;
    CouponCellBackgroundCache::sharedCache().addImages();
    return screen;
}

MyCouponViewController::~MyCouponViewController() {
    ZDLogicEngine_Coupon::sharedEngine()->cancelRequest(this);
    CouponCellBackgroundCache::sharedCache().clear();
}

void MyCouponViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(UIColorEX::colorWithHexValue(0xEFEFF4));
    setTitle(my_coupon::text("MyCoupon_title"));
    auto self = std::static_pointer_cast<MyCouponViewController>(sharedFromThis());
    headerView_ = ZDSegmentedControl::withItems({my_coupon::text("MyCoupon_current"), my_coupon::text("MyCoupon_history")});
    headerView_->setFrame({60, 10, 200, 29});
    headerView_->setTintColor(UIColorEX::colorWithHexValue(0xB00000));
    headerView_->setSelectedSegmentIndex(0);
    headerView_->addTarget(self, [this](ui::Control&, unsigned) {
        const int segment = headerView_->selectedSegmentIndex();
        UserTrackManagerV2::ctrlClicked(segment == 0 ? "Tab-CurrentCoupons" : "Tab-HistoryCoupons", UTPage(*this));
        setSegIndex(segment + 100, 1);
    }, ui::ControlEventValueChanged);
    view()->addSubview(headerView_);

    // The view is laid out under the navigation bar after it loads: the pages follow its
    // height, so the last coupon ends above the screen's bottom.
    const double top = 29 + 20;
    const double height = view()->bounds().height() - top;
    mainScroll_ = ui::ScrollView::create({0, top, my_coupon::kPageWidth, height});
    mainScroll_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    mainScroll_->setBackgroundColor(ui::Color::clear());
    mainScroll_->pagingEnabled = true;
    mainScroll_->showsHorizontalScrollIndicator = false;
    mainScroll_->showsVerticalScrollIndicator = false;
    mainScroll_->bounces = false;
    mainScroll_->setDelegate(self);
    mainScroll_->setContentSize({2 * my_coupon::kPageWidth, height});
    view()->addSubview(mainScroll_);
    for (int page = 0; page < 2; ++page) {
        auto table = ui::TableView::create({page * my_coupon::kPageWidth, 0, my_coupon::kPageWidth, height});
        table->autoresizingMask = ui::Autoresizing::FlexibleHeight;
        table->setBackgroundColor(ui::Color::clear());
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        table->setDataSource(self);
        table->setDelegate(self);
        mainScroll_->addSubview(table);
        (page == 0 ? currentTableView_ : historyTableView_) = table;
    }

    if (ZAPI::isLoggedIn()) {
        setSegIndex(100, 0);
        return;
    }
    auto login = MyDarevLoginViewController::create();
    login->setDelegate(self);
    presentViewController(ZDNavigationController::withRootViewController(login), true);
}

void MyCouponViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    fitPages();
}

void MyCouponViewController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    fitPages();
}

void MyCouponViewController::fitPages() {
    if (!mainScroll_) return;
    const double height = mainScroll_->bounds().height();
    if (mainScroll_->contentSize().height != height)
        mainScroll_->setContentSize({2 * my_coupon::kPageWidth, height});
}

void MyCouponViewController::myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController&) { setSegIndex(100, 0); }

void MyCouponViewController::myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController&) {
    dismissViewController(true);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void MyCouponViewController::setSegIndex(int index, int trigger) {
    if (index != 100 && index != 101) return;
    if ((trigger == 1 || trigger == 2) && index == currentSegIndex_) return;
    currentSegIndex_ = index;
    if (headerView_) headerView_->setSelectedSegmentIndex(index - 100);
    if ((trigger == 0 || trigger == 1) && mainScroll_) mainScroll_->setContentOffset({(index - 100) * my_coupon::kPageWidth, 0});
    if (index == 100)
        loadCurrentCoupons();
    else
        loadHistoryCoupons();
}

void MyCouponViewController::ask(int32_t status, int32_t page) {
    ZDLogicEngine_Coupon::sharedEngine()->getCoupons(status, page, kPageSize,
                                                     std::static_pointer_cast<MyCouponViewController>(sharedFromThis()));
}

void MyCouponViewController::loadCurrentCoupons() {
    if (currentCoupons_.empty() && availableHasMore_) {
        if (isLoading1_) return;
        availablePage_ = 1;
        isLoading1_ = true;
        ask(kUsable, 1);
        return;
    }
    if (currentTableView_) currentTableView_->reloadData();
}

void MyCouponViewController::loadHistoryCoupons() {
    if (!historyCoupons_.empty() || !(usedHasMore_ || pastDueHasMore_)) {
        if (historyTableView_) historyTableView_->reloadData();
        return;
    }
    if (isLoading2_) return;
    usedPage_ = 1;
    isLoading2_ = true;
    ask(kUsed, 1);
}

void MyCouponViewController::addLoadingFlag2TableView(ui::TableView& table, bool& flag) {
    if (flag) return;
    flag = true;
    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    const ui::Size size = spinner->frame().size;
    auto footer = ui::View::create({0, 0, my_coupon::kPageWidth, size.height});
    spinner->tag = my_coupon::kSpinnerTag;
    spinner->setFrame({(my_coupon::kPageWidth - size.width) / 2, 0, size.width, size.height});
    spinner->startAnimating();
    footer->addSubview(spinner);
    table.setTableFooterView(footer);
}

void MyCouponViewController::removeLoadingFlag(ui::TableView& table, bool& flag) {
    table.setTableFooterView(nullptr);
    flag = false;
}

void MyCouponViewController::reachedBottom(ui::TableView& table) {
    if (&table == currentTableView_.get()) {
        if (isLoading1_ || !availableHasMore_) return;
        addLoadingFlag2TableView(table, indicatorFlag1_);
        isLoading1_ = true;
        ask(kUsable, ++availablePage_);
        return;
    }
    if (isLoading2_ || !(usedHasMore_ || pastDueHasMore_)) return;
    addLoadingFlag2TableView(table, indicatorFlag2_);
    isLoading2_ = true;
    if (usedHasMore_)
        ask(kUsed, ++usedPage_);
    else
        ask(kExpired, ++pastDuePage_);
}

void MyCouponViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    auto* table = dynamic_cast<ui::TableView*>(&scroll);
    if (!table) return;
    const double bottom = scroll.contentSize().height - scroll.frame().size.height;
    if (scroll.contentOffset().y > bottom && bottom >= 0) reachedBottom(*table);
}

void MyCouponViewController::scrollViewDidEndDragging(ui::ScrollView& scroll, bool willDecelerate) {
    if (&scroll == mainScroll_.get() && !willDecelerate) handleScrollEnd();
}

void MyCouponViewController::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    if (&scroll == mainScroll_.get()) handleScrollEnd();
}

void MyCouponViewController::handleScrollEnd() {
    const double width = mainScroll_->frame().size.width;
    if (width <= 0) return;
    setSegIndex(static_cast<int>((mainScroll_->contentOffset().x + 10) / width) + 100, 2);
}

void MyCouponViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    auto reply = std::dynamic_pointer_cast<ZDCouponsResponse>(data);
    if (!reply) return;
    const auto coupons = reply->listOf<ZDCouponModel>();
    if (!coupons.empty()) {
        switch (coupons.front()->status) {
        case kUsable:
        case kNotStarted:
            currentCoupons_.insert(currentCoupons_.end(), coupons.begin(), coupons.end());
            availableHasMore_ = reply->hasMore;
            isLoading1_ = false;
            break;
        case kUsed:
            historyCoupons_.insert(historyCoupons_.end(), coupons.begin(), coupons.end());
            usedHasMore_ = reply->hasMore;
            isLoading2_ = false;
            break;
        case kExpired:
            historyCoupons_.insert(historyCoupons_.end(), coupons.begin(), coupons.end());
            pastDueHasMore_ = reply->hasMore;
            isLoading2_ = false;
            break;
        default:
            // A page of unknown coupons is dropped; its list may page again.
            // The dropped page is the one asked next time, the first page too.
            if (reply->status == kUsable) {
                isLoading1_ = false;
                if (availablePage_ > 0) --availablePage_;
                if (currentTableView_) removeLoadingFlag(*currentTableView_, indicatorFlag1_);
            } else {
                isLoading2_ = false;
                if (reply->status == kUsed && usedPage_ > 0) --usedPage_;
                if (reply->status == kExpired && pastDuePage_ > 0) --pastDuePage_;
                if (historyTableView_) removeLoadingFlag(*historyTableView_, indicatorFlag2_);
            }
            return;
        }
    } else if (reply->status == kUsable) {
        availableHasMore_ = false;
        isLoading1_ = false;
    } else {
        (reply->status == kUsed ? usedHasMore_ : pastDueHasMore_) = false;
        isLoading2_ = false;
    }
    if (!availableHasMore_ && currentTableView_) removeLoadingFlag(*currentTableView_, indicatorFlag1_);
    if (!pastDueHasMore_ && historyTableView_) removeLoadingFlag(*historyTableView_, indicatorFlag2_);
    if (currentSegIndex_ == 101) {
        if (!usedHasMore_ && pastDueHasMore_ && historyCoupons_.size() < static_cast<size_t>(kPageSize) && !isLoading2_) {
            pastDuePage_ = 1;
            isLoading2_ = true;
            ask(kExpired, 1);
        } else {
            loadHistoryCoupons();
        }
    } else {
        loadCurrentCoupons();
    }
}

void MyCouponViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                               const std::shared_ptr<ZDResponseError>& data) {
    ZDTipsManager::sharedManager()->postMessage(data ? data->errorString : std::string());
    // The failed list may be asked again: its page goes back (a failed first page is asked
    // again as page 1) and its spinner goes.
    const auto* status = std::any_cast<int32_t>(&request.userInfo);
    if (status && *status == kUsable) {
        isLoading1_ = false;
        if (availablePage_ > 0) --availablePage_;
        if (currentTableView_) removeLoadingFlag(*currentTableView_, indicatorFlag1_);
        return;
    }
    isLoading2_ = false;
    if (status && *status == kUsed && usedPage_ > 0) --usedPage_;
    if (status && *status == kExpired && pastDuePage_ > 0) --pastDuePage_;
    if (historyTableView_) removeLoadingFlag(*historyTableView_, indicatorFlag2_);
}

int MyCouponViewController::tableViewNumberOfRowsInSection(ui::TableView& table, int) {
    const auto& list = &table == currentTableView_.get() ? currentCoupons_ : historyCoupons_;
    return list.empty() ? 1 : static_cast<int>(list.size());
}

std::optional<double> MyCouponViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath&) {
    const auto& list = &table == currentTableView_.get() ? currentCoupons_ : historyCoupons_;
    return list.empty() ? table.frame().size.height : 110.0;
}

std::shared_ptr<ui::TableViewCell> MyCouponViewController::emptyCell(ui::TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier("emptyCell");
    if (cell) return cell;
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "emptyCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    auto picture = ZDImage::imageNamed("darev_icon_Coupon_empty.png");
    const ui::Size size = picture ? picture->size() : ui::Size{80, 80};
    const double width = table.frame().size.width;
    const double top = (table.frame().size.height - size.height) / 2 - 38.5;
    auto image = ui::ImageView::create({(width - size.width) / 2, top, size.width, size.height});
    image->setImage(picture);
    cell->contentView()->addSubview(image);
    auto label = ui::Label::create({0, top + size.height + 20, width, 20});
    label->setText(my_coupon::text("MyCounpon_Empty"));
    label->setFont(ui::Font::systemFont(17));
    label->setTextColor(UIColorEX::colorWithHexValue(0x888888));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    cell->contentView()->addSubview(label);
    return cell;
}

std::shared_ptr<ui::TableViewCell> MyCouponViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
    const auto& list = &table == currentTableView_.get() ? currentCoupons_ : historyCoupons_;
    if (list.empty()) return emptyCell(table);
    auto cell = std::dynamic_pointer_cast<CouponCell>(table.dequeueReusableCellWithIdentifier("CouponCell"));
    if (!cell) cell = CouponCell::create("CouponCell");
    if (path.row >= 0 && static_cast<size_t>(path.row) < list.size())
        cell->configData(*list[static_cast<size_t>(path.row)], path.row % 4);
    return cell;
}

void MyCouponViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    const auto& list = &table == currentTableView_.get() ? currentCoupons_ : historyCoupons_;
    if (path.row < 0 || static_cast<size_t>(path.row) >= list.size()) return;
    auto shop = ShopController::initWithShopId("", std::to_string(list[static_cast<size_t>(path.row)]->sellerId), std::nullopt);
    if (auto navigation = navigationController(); navigation && shop) navigation->pushViewController(shop, true);
}
