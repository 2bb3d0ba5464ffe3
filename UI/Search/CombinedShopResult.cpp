#include "UI/Search/CombinedShopResult.h"

#include <algorithm>

#include "Assist/NSURLEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVShopListEX.h"
#include "Logic/Gateway/ZOZEGetShopListRequestEX.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Shop/ShopController.h"
#include "UI/Shop/ShopListCell.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "base/TextEncoding.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

namespace shop_result {

constexpr char kEnterBackground[] = "ZDAppDidEnterBackNotification";
constexpr double kStatusBarHeight = 20;

bool systemFrom7() { return DeviceSystemMajorVersion() >= 7; }

}  // namespace shop_result

std::shared_ptr<CombinedShopResult> CombinedShopResult::create() {
    auto list = ZDViewController::create<CombinedShopResult>();
    std::weak_ptr<CombinedShopResult> weak = list;
    list->barShrinker_ = std::make_unique<NavigationBarShrinker>(NavigationBarShrinker::Host{
        .navigation = [weak]() -> std::shared_ptr<ui::NavigationController> {
            auto self = weak.lock();
            return self ? self->navCtrl.lock() : nullptr;
        },
        .fakeTitle = [weak] {
            auto self = weak.lock();
            return self ? self->keyword : std::string();
        },
        .barDidDecrease = [weak](double decrease) {
            auto self = weak.lock();
            if (!self) return;
            if (auto page = self->resultDel.lock()) page->navigationBarDidDecrease(decrease);
            if (self->tableView_) self->updateFrameHeight(self->view()->frame().size.height);
        }});
    base::NotificationCenter::defaultCenter().addObserver(
        list, shop_result::kEnterBackground, nullptr, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->resetUIOnBarHidden();
        });
    return list;
}

CombinedShopResult::~CombinedShopResult() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (downloader_) {
        downloader_->itemFinishedSelector = nullptr;
        downloader_->removeAllTasks();
    }
    ZapiRequestQueue::removeRequestWithDelegate(this);
}

std::shared_ptr<CombinedShopResult> CombinedShopResult::self() {
    return std::static_pointer_cast<CombinedShopResult>(sharedFromThis());
}

void CombinedShopResult::track(const std::string& control) { UserTrackManagerV2::ctrlClicked(control, UTPage(*this)); }

// --- view ------------------------------------------------------------------------------------

void CombinedShopResult::viewDidLoad() {
    ZDViewController::viewDidLoad();
    auto me = self();
    navigationItem()->setTitle(keyword);

    tableView_ = ZDTableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(me);
    tableView_->setDelegate(me);
    auto background = ui::View::create(tableView_->bounds());
    if (auto pattern = ZDImage::imageNamed("darev_bg_furley_lighter"))
        background->setBackgroundColor(ui::Color::patternImage(pattern));
    pullLogo_ = ui::ImageView::withImage(ZDImage::imageNamed("refreshdata"));
    const ui::Size logo = pullLogo_->frame().size;
    pullLogo_->setFrame({(320 - logo.width) / 2, -logo.height, logo.width, logo.height});
    background->addSubview(pullLogo_);
    tableView_->setBackgroundView(background);
    if (auto page = resultDel.lock(); page && page->laysViewUnderTopBars()) {
        const double top = shop_result::kStatusBarHeight + kBarHeight;
        ui::EdgeInsets insets = tableView_->contentInset();
        insets.top = top;
        tableView_->setContentInset(insets);
        tableView_->scrollIndicatorInsets.top = top;
    }
    view()->addSubview(tableView_);

    downloader_ = VariableOrderDownloader::create(20);
    downloader_->delegate = me;
    std::weak_ptr<CombinedShopResult> weak = me;
    downloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
        if (auto list = weak.lock()) list->loadImageFinished(object, userInfo);
    };
    downloader_->useMemoryCache = true;
    downloader_->downloadCache = ZDURLCache::permanenceCache();
    downloader_->continueDownload();
    reqShopList();
}

void CombinedShopResult::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (downloader_) downloader_->continueDownload();
    // A bar left shrunk by another screen shows its content again.
    if (!shop_result::systemFrom7() && barHiddenState() == NavigationBarShrinker::kWhole)
        if (auto navigation = navCtrl.lock())
            for (const auto& view : navigation->navigationBar()->subviews())
                if (view->frame().size.width != 320) view->setHidden(false);
}

void CombinedShopResult::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    if (downloader_) downloader_->pauseDownload();
}

void CombinedShopResult::updateFrameHeight(double height) {
    if (!tableView_) return;
    ui::Rect frame = tableView_->frame();
    frame.size.height = height;
    tableView_->setFrame(frame);
}

void CombinedShopResult::addHeaderView(const std::shared_ptr<ui::View>& header) {
    if (tableView_) tableView_->setTableHeaderView(header);
}

// --- the search ------------------------------------------------------------------------------

void CombinedShopResult::reqShopList() {
    isLoading_ = true;
    // A newer search replaces one still under way (a sift confirmed while a page loads), so
    // an older answer never lands on the newer list.
    if (request_) request_->cancel();
    request_ = ZOZEGetShopListRequestEX::create();
    request_->setDelegate(self());
    request_->requestDidFinishSelector = VADODServer::selector(&CombinedShopResult::kvRequestSuccess);
    request_->requestDidFailedSelector = VADODServer::selector(&CombinedShopResult::kvRequestFailed);
    request_->keyWord = base::percentEncode(keyword);
    request_->currentPage = static_cast<int>(pageNo);
    request_->promotion = promotion;
    request_->pageSize = pageSize_;
    request_->sendRequest();
}

void CombinedShopResult::stepBack() {
    if (pageNo > 0) --pageNo;
    removeFooter();
    isLoading_ = false;
}

void CombinedShopResult::kvRequestSuccess(ZOZEGetShopListRequestEX& request) {
    if (&request != request_.get()) return;
    ZDTipsManager::sharedManager()->cleanUp(true);
    auto result = request.buildShopList();
    if (!result) {
        stepBack();
        return;
    }
    pageNo = static_cast<uint32_t>(std::max(result->page, 0));
    totalItem_ = static_cast<uint32_t>(std::max(result->total_results, 0));
    if (result->page_size > 0) pageSize_ = result->page_size;
    if (result->page <= 1) {
        listDatas_.clear();
        downloader_->removeAllTasks();
    }
    size_t added = 0;
    for (const auto& shop : result->shopList) {
        const bool known = std::any_of(listDatas_.begin(), listDatas_.end(),
                                       [&](const auto& held) { return held->uid == shop->uid; });
        if (known) continue;
        listDatas_.push_back(shop);
        ++added;
        // Every row gets a task, so that task n stays row n's.
        downloader_->addTask(shop->pic.empty() ? "" : NSURLEX::URLWithStringAddingPercentEscapes(shop->pic).value_or(""));
    }
    lastPageAddedNothing_ = added == 0;
    tableView_->reloadData();
    if (result->page == 1) tableView_->setContentOffset({0, -tableView_->contentInset().top});
    removeFooter();
    tableView_->bounces = !listDatas_.empty();
    rebuildEmptyState();
    isLoading_ = false;
}

void CombinedShopResult::kvRequestFailed(ZOZEGetShopListRequestEX& request) {
    if (&request != request_.get()) return;
    ZDTipsManager::sharedManager()->postMessage(base::Bundle::localizedString("common_network_error"));
    stepBack();
}

void CombinedShopResult::rebuildEmptyState() {
    for (const auto& view : emptyViews_) view->removeFromSuperview();
    emptyViews_.clear();
    auto background = tableView_->backgroundView();
    if (!background) return;
    if (!listDatas_.empty()) {
        background->setBackgroundColor(ui::Color::hex(0xEFEFF4));
        return;
    }
    background->setBackgroundColor(ui::Color::whiteColor());
    const ui::EdgeInsets insets = tableView_->contentInset();
    const double width = tableView_->bounds().size.width - insets.left - insets.right;
    const double height = tableView_->bounds().size.height - insets.top - insets.bottom;
    double y = (height - 118) / 2;
    if (shop_result::systemFrom7()) y += 64;
    auto icon = ui::ImageView::create({(width - 80) / 2, y, 80, 80});
    icon->setImage(ZDImage::imageNamed("darev_empty_icon_search"));
    auto label = ui::Label::create({0, y + 80 + 20, width, 18});
    label->setText(base::Bundle::localizedString("shoplist_null_msg"));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(ui::Color::hex(0x333333));
    label->setBackgroundColor(ui::Color::clear());
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{icon, label}) {
        background->addSubview(view);
        emptyViews_.push_back(view);
    }
}

// --- rows ------------------------------------------------------------------------------------

int CombinedShopResult::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(listDatas_.size());
}

std::shared_ptr<ui::TableViewCell> CombinedShopResult::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                     const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ShopListCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = ShopListCell::create(kCellIdentifier);
    const auto row = static_cast<size_t>(path.row);
    if (row >= listDatas_.size()) return cell;
    cell->configWithListData(*listDatas_[row]);
    cell->setIsLastCell(row + 1 == listDatas_.size());
    if (downloader_ && row < downloader_->count()) downloader_->startTaskAtIndex(static_cast<uint32_t>(row), path);
    if (!cell->getImgUrl().empty())
        if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(cell->getImgUrl())) cell->setImg(cached);
    return cell;
}

std::optional<double> CombinedShopResult::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return ShopListCell::cellHeight();
}

void CombinedShopResult::loadImageFinished(const ZDCacheObject& object, const std::any& userInfo) {
    const auto* path = std::any_cast<ui::IndexPath>(&userInfo);
    if (!path || !tableView_) return;
    auto cell = std::dynamic_pointer_cast<ShopListCell>(tableView_->cellForRowAtIndexPath(*path));
    if (!cell) return;
    std::shared_ptr<ui::Image> image = object.isImage() ? object.image()
                                       : object.isData() && object.data() ? ui::Image::withData(*object.data())
                                                                          : nullptr;
    if (image) cell->setImg(image);
}

void CombinedShopResult::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (barHiddenState() == NavigationBarShrinker::kMoving) return;
    const auto row = static_cast<size_t>(path.row);
    if (row >= listDatas_.size()) return;
    auto shop = ShopController::initWithShopId("", listDatas_[row]->uid, std::nullopt);
    if (auto page = resultDel.lock()) page->pushNewCtrl(shop);
}

// --- sifting ---------------------------------------------------------------------------------

void CombinedShopResult::showSiftPage() {
    if (barHiddenState() == NavigationBarShrinker::kMoving) return;
    track("Button-ShopSift");
    auto sift = ShopListSiftController::create();
    sift->shopSiftDelegate = self();
    sift->hidesBottomBarWhenPushed = true;
    sift->configWithData(promotion);
    if (auto page = resultDel.lock()) page->pushNewCtrl(sift);
}

void CombinedShopResult::onSiftConfirm(ShopListSiftController&, int32_t bits) {
    promotion = bits;
    pageNo = 1;
    reqShopList();
}

// --- next pages ------------------------------------------------------------------------------

bool CombinedShopResult::isFooterShown() const { return tableView_ && tableView_->tableFooterView() == footer_ && footer_; }

void CombinedShopResult::showFooter() {
    if (!indicator_) {
        indicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::White);
        footer_ = ui::View::create({0, 0, 320, indicator_->frame().size.height});
        footer_->setBackgroundColor(ui::Color::clear());
        footer_->addSubview(indicator_);
    }
    footer_->setFrame({0, 0, 320, indicator_->frame().size.height});
    const ui::Size size = indicator_->frame().size;
    indicator_->setFrame({(320 - size.width) / 2, 0, size.width, size.height});
    indicator_->startAnimating();
    tableView_->setTableFooterView(footer_);
}

void CombinedShopResult::removeFooter() {
    if (indicator_) indicator_->stopAnimating();
    if (tableView_ && footer_ && tableView_->tableFooterView() == footer_) tableView_->setTableFooterView(nullptr);
}

void CombinedShopResult::scrollViewWillBeginDragging(ui::ScrollView& scroll) {
    barShrinker_->dragBegan(scroll);
    indicatorFlag_ = false;
}

void CombinedShopResult::scrollViewDidEndDecelerating(ui::ScrollView&) { indicatorFlag_ = false; }

void CombinedShopResult::scrollViewDidScroll(ui::ScrollView& scroll) {
    const double y = scroll.contentOffset().y;
    const double end = scroll.contentSize().height - scroll.frame().size.height;
    // One more page when the shopper pulls beyond the end, once a drag.
    // A page that brought nothing new ends the paging too: a server repeating itself would
    // otherwise be asked for further pages forever.
    if (y > end && !isLoading_ && listDatas_.size() < totalItem_ && !lastPageAddedNothing_ && !indicatorFlag_) {
        indicatorFlag_ = true;
        showFooter();
        ++pageNo;
        reqShopList();
    }
    if (isFooterShown() && indicator_) {
        const double over = y - end;
        const double base = indicator_->frame().size.height;
        const double height = std::max(base, over);
        ui::Rect frame = footer_->frame();
        if (frame.size.height != height) {
            frame.size.height = height;
            footer_->setFrame(frame);
        }
        ui::Rect spin = indicator_->frame();
        spin.origin.y = (height - base) / 2;
        indicator_->setFrame(spin);
    }

    barShrinker_->scrolled(scroll);

    // The pull logo slides in from above, then stays centred in the uncovered band.
    if (y < 0 && pullLogo_) {
        const double h = pullLogo_->frame().size.height;
        ui::Rect frame = pullLogo_->frame();
        frame.origin.y = -y <= h ? -(h + y) : (-y - h) / 2;
        pullLogo_->setFrame(frame);
    }
}

// --- the navigation bar's shrinking ----------------------------------------------------------

int CombinedShopResult::barHiddenState() const { return barShrinker_->state(); }

const std::shared_ptr<ui::ImageView>& CombinedShopResult::snapshotView() const { return barShrinker_->snapshotView(); }

const std::shared_ptr<ui::Label>& CombinedShopResult::fakeTitleView() const { return barShrinker_->fakeTitleView(); }

void CombinedShopResult::updateNavigationBarAndView(double offset) { barShrinker_->update(offset); }

void CombinedShopResult::resetUIOnBarHidden() { barShrinker_->reset(); }
