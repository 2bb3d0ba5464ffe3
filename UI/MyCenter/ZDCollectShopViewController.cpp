#include "UI/MyCenter/ZDCollectShopViewController.h"

#include <any>
#include <utility>

#include "Assist/UIColorEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVGetCollectRequestEx.h"
#include "Logic/Gateway/KVManageCollectRequestEx.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/MyCenter/ZDCollectItemViews.h"
#include "UI/Shop/ShopController.h"
#include "base/Bundle.h"
#include "base/KeyedArchive.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace collected_shops {

std::string text(const char* key) { return base::Bundle::localizedString(key); }

constexpr char kDefaultPicture[] = "darev_shop_default.png";

std::shared_ptr<ui::Label> rowLabel(const ui::Rect& frame, double size, const ui::Color& colour) {
    auto label = ui::Label::create(frame);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

// A centred 14-point line of the empty row, its middle on `centreY`.
std::shared_ptr<ui::Label> emptyLine(const std::string& shown, double width, double centreY) {
    auto label = ui::Label::create({0, centreY - 9, width, 18});
    label->setText(shown);
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(UIColorEX::colorWithHexValue(0x555555));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

}  // namespace collected_shops

// --- the row --------------------------------------------------------------------------------

std::shared_ptr<ZDCollectShopView> ZDCollectShopView::create(ui::TableViewCellStyle style,
                                                             const std::string& reuseIdentifier) {
    auto cell = std::shared_ptr<ZDCollectShopView>(new ZDCollectShopView());
    cell->initWithStyle(style, reuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    auto ground = ui::ImageView::create({0, 0, 320, cellHeight()});
    ground->setBackgroundColor(ui::Color::whiteColor());
    ground->userInteractionEnabled = false;
    cell->contentView()->addSubview(ground);

    cell->shopImageView_ = ZDImageView::create({10, 10, 78.5, 80});
    cell->shopImageView_->setStyle(ZDImageViewStyleAspectFit);
    cell->shopImageView_->setBackgroundColor(ui::Color::clear());
    cell->shopImageView_->layer()->setBorderWidth(0.5);
    cell->shopImageView_->layer()->setBorderColor(UIColorEX::colorWithHexValue(0xE9E9E9));
    cell->shopImageView_->setImage(ZDImage::imageNamed(collected_shops::kDefaultPicture));
    ground->addSubview(cell->shopImageView_);
    cell->nameLabel_ = collected_shops::rowLabel({104, 10, 198, 16}, 14, ui::Color::black());
    cell->ownerLabel_ = collected_shops::rowLabel({104, 36, 198, 12}, 12, UIColorEX::colorWithHexValue(0x888888));
    cell->popularityLabel_ = collected_shops::rowLabel({104, 56, 198, 12}, 12, UIColorEX::colorWithHexValue(0x888888));
    for (const auto& label : {cell->nameLabel_, cell->ownerLabel_, cell->popularityLabel_})
        ground->addSubview(label);
    auto cutLine = ui::ImageView::create({102, 99, 320, 1});
    cutLine->setImage(ZDImage::imageNamed(ZDNavigationBar::themeLib().imgCategoryCellCutLine));
    if (!cutLine->image()) cutLine->setBackgroundColor(UIColorEX::colorWithHexValue(0xDDDDDD));
    ground->addSubview(cutLine);
    return cell;
}

ZDCollectShopView::~ZDCollectShopView() {
    if (downloader_) downloader_->delegate.reset();
}

void ZDCollectShopView::configWithItemData(const KVCollectItemData& record) {
    nameLabel_->setText(KVCollectItemData::text(record.title));
    ownerLabel_->setText("掌柜：" + KVCollectItemData::text(record.ownernick));
    popularityLabel_->setText("收藏人气: " + KVCollectItemData::text(record.collectorcount));
    imgUrl_ = KVCollectItemData::text(record.picurl);
}

void ZDCollectShopView::setShopItem(std::shared_ptr<KVCollectItemData> record) {
    shopItem_ = std::move(record);
    pictureUrl_ = shopItem_ ? ZDCollectWebsiteItemView::pictureUrlOf(*shopItem_) : std::string();
    std::shared_ptr<ui::Image> cached =
        pictureUrl_.empty() ? nullptr : ZDURLCache::sharedCache()->imageWithUrl(pictureUrl_);
    shopImageView_->setImage(cached ? cached : ZDImage::imageNamed(collected_shops::kDefaultPicture));
    if (pictureUrl_.empty() || cached) return;
    if (!downloader_) {
        downloader_ = VariableOrderDownloader::create(1);
        downloader_->useMemoryCache = true;
        downloader_->downloadCache = ZDURLCache::permanenceCache();
        auto self = std::static_pointer_cast<ZDCollectShopView>(sharedFromThis());
        downloader_->delegate = self;
        std::weak_ptr<ZDCollectShopView> weak = self;
        downloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& context) {
            auto row = weak.lock();
            const auto* url = std::any_cast<std::string>(&context);
            if (!row || !url) return;
            std::shared_ptr<ui::Image> image = object.image();
            if (!image && object.data()) image = ui::Image::withData(*object.data());
            row->pictureArrived(*url, std::move(image));
        };
    }
    downloader_->removeAllTasks();
    downloader_->addTask(pictureUrl_);
    downloader_->startTaskAtIndex(0, std::any(pictureUrl_));
}

void ZDCollectShopView::pictureArrived(const std::string& url, std::shared_ptr<ui::Image> image) {
    // A row given another shop meanwhile keeps that shop's picture.
    if (url != pictureUrl_ || !image) return;
    setItemImage(std::move(image));
}

void ZDCollectShopView::setItemImage(std::shared_ptr<ui::Image> image) {
    shopImageView_->setImage(std::move(image));
    setNeedsDisplay();
}

// --- the screen -----------------------------------------------------------------------------

std::shared_ptr<ZDCollectShopViewController> ZDCollectShopViewController::create() {
    return ZDViewController::create<ZDCollectShopViewController>();
}

ZDCollectShopViewController::~ZDCollectShopViewController() {
    ZapiRequestQueue::removeRequestWithDelegate(this);
}

void ZDCollectShopViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    hidesBottomBarWhenPushed = true;
}

std::shared_ptr<ZDCollectShopViewController> ZDCollectShopViewController::self() {
    return std::static_pointer_cast<ZDCollectShopViewController>(sharedFromThis());
}

void ZDCollectShopViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    setTitle(collected_shops::text("MyShopCollect_title"));
    tableView_ = ui::TableView::create(view()->bounds());
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    view()->addSubview(tableView_);
    refreshView_ = ZDRefreshControl::create(tableView_);
    refreshView_->delegate = self();
    refreshView_->refreshLastUpdatedDate();
    itemloadMoreView_ = LoadMoreView::create({0, 0, tableView_->bounds().width(), 50});
    itemloadMoreView_->setBackgroundColor(ui::Color::clear());
    itemloadMoreView_->delegate = self();
    tableView_->addSubview(itemloadMoreView_);

    curPage_ = 1;
    isLoadingMore_ = false;
    shopList_.clear();
    loadDataFromCache();
}

void ZDCollectShopViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    requestGetShopCollectList();
    if (tableView_) tableView_->reloadData();
}

// --- cache ----------------------------------------------------------------------------------

void ZDCollectShopViewController::loadDataFromCache() {
    isHasMore_ = MyDarevCacheMgr::sharedInstance()->hasMoreCollectShop;
    shopList_ = base::KeyedArchive::unarchiveObjectsFromFile<KVCollectItemData>(
                    MyDarevCacheMgr::cachePath(MyDarevCacheMgr::kCollectShopsFile),
                    base::ClassList{"KVCollectItemData"})
                    .value_or(std::vector<std::shared_ptr<KVCollectItemData>>{});
}

void ZDCollectShopViewController::saveToCache() {
    base::KeyedArchive::archiveObjectsToFile(MyDarevCacheMgr::cachePath(MyDarevCacheMgr::kCollectShopsFile), shopList_);
}

// --- the list -------------------------------------------------------------------------------

void ZDCollectShopViewController::requestGetShopCollectList() {
    if (isRequestList_) return;
    if (!MyDarevCacheMgr::sharedInstance()->refreshCollectShop && !shopList_.empty()) return;
    // A list asked again starts from its first page, so no page shown before is dropped.
    isLoadingMore_ = false;
    sendListRequest(1);
}

void ZDCollectShopViewController::sendListRequest(int page) {
    isRequestList_ = true;
    requestedPage_ = page;
    if (shopList_.empty()) ZDTipsManager::sharedManager()->postLoading(collected_shops::text("common_loading"));
    auto request = KVGetCollectRequestEx::create();
    request->pageSize = kPageSize;
    request->page = page;
    request->itemType = 0;
    request->setDelegate(self());
    request->requestDidFinishSelector = VADODServer::selector(&ZDCollectShopViewController::getShopCollectListSuccess);
    request->requestDidFailedSelector = VADODServer::selector(&ZDCollectShopViewController::getShopCollectListFailed);
    request->sendRequest();
}

void ZDCollectShopViewController::getShopCollectListSuccess(KVGetCollectRequestEx& request) {
    ZDTipsManager::sharedManager()->cleanUp(false);
    if (!isLoadingMore_) shopList_.clear();
    auto result = request.buildCollectResult();
    const std::vector<std::shared_ptr<KVCollectItemData>> records =
        result ? result->itemList : std::vector<std::shared_ptr<KVCollectItemData>>{};
    shopList_.insert(shopList_.end(), records.begin(), records.end());
    // The page counts only now that it is here.
    curPage_ = requestedPage_;
    isHasMore_ = records.size() > kPageSize - 1;
    auto cache = MyDarevCacheMgr::sharedInstance();
    cache->hasMoreCollectShop = isHasMore_;
    isRequestList_ = false;
    cache->refreshCollectShop = false;
    lastRefreshDate_ = base::Date::now();
    if (tableView_) tableView_->reloadData();
    saveToCache();
    closeHeader();
    closeFooter();
}

void ZDCollectShopViewController::getShopCollectListFailed(KVGetCollectRequestEx& request) {
    auto error = request.responseError();
    ZDTipsManager::sharedManager()->postError(error ? error->errorString().value_or("") : std::string());
    isRequestList_ = false;
    closeFooter();
    closeHeader();
    // Without shops the empty row comes back.
    if (tableView_) tableView_->reloadData();
}

void ZDCollectShopViewController::refreshDidTriggerRefresh(ZDRefreshControl&) {
    MyDarevCacheMgr::sharedInstance()->refreshCollectShop = true;
    requestGetShopCollectList();
    if (!isRequestList_) closeHeader();
}

std::optional<base::Date> ZDCollectShopViewController::refreshDataSourceLastUpdated(ZDRefreshControl&) {
    if (!lastRefreshDate_) lastRefreshDate_ = base::Date::now();
    return lastRefreshDate_;
}

void ZDCollectShopViewController::loadMoreScrollViewDidTriggerLoadMore(LoadMoreView&) {
    if (isRequestList_ || shopList_.empty()) {
        closeFooter();
        return;
    }
    isLoadingMore_ = true;
    MyDarevCacheMgr::sharedInstance()->refreshCollectShop = true;
    sendListRequest(curPage_ + 1);
}

void ZDCollectShopViewController::closeHeader() {
    if (refreshView_ && tableView_) refreshView_->refreshScrollViewDidFinishedLoading();
}

void ZDCollectShopViewController::closeFooter() {
    isLoadingMore_ = false;
    if (itemloadMoreView_ && tableView_) itemloadMoreView_->loadMoreScrollViewDidFinishedLoading(*tableView_);
}

void ZDCollectShopViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (refreshView_) refreshView_->refreshScrollViewDidScroll();
    if (itemloadMoreView_) itemloadMoreView_->loadMoreScrollViewDidScroll(scrollView);
}

void ZDCollectShopViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (refreshView_) refreshView_->refreshScrollViewDidEndDragging();
}

// --- deleting -------------------------------------------------------------------------------

void ZDCollectShopViewController::requestRemoveShopCollect(const std::string& infoId) {
    auto request = KVManageCollectRequestEx::create();
    request->function = "delShop";
    request->infoId = infoId;
    request->setDelegate(self());
    request->requestDidFinishSelector = VADODServer::selector(&ZDCollectShopViewController::removeShopCollectSuccess);
    request->requestDidFailedSelector = VADODServer::selector(&ZDCollectShopViewController::removeShopCollectFail);
    request->sendRequest();
}

void ZDCollectShopViewController::removeShopCollectSuccess(KVManageCollectRequestEx& request) {
    // The reply names its favourite by the request's own id, not by a row.
    const std::string recordId = request.infoId.value_or("") + "0";
    for (size_t row = 0; row < shopList_.size(); ++row) {
        if (KVCollectItemData::text(shopList_[row]->collectInfoId) != recordId) continue;
        shopList_.erase(shopList_.begin() + static_cast<std::ptrdiff_t>(row));
        if (tableView_) {
            if (shopList_.empty())
                tableView_->reloadData();
            else
                tableView_->deleteRowsAtIndexPaths({ui::IndexPath::indexPathForRow(static_cast<int>(row), 0)},
                                                   ui::TableViewRowAnimation::Top);
        }
        MyDarevCacheMgr::sharedInstance()->refreshCollectShop = true;
        return;
    }
}

void ZDCollectShopViewController::removeShopCollectFail(KVManageCollectRequestEx&) {
    ZDTipsManager::sharedManager()->cleanUp(false);
}

// --- rows -----------------------------------------------------------------------------------

int ZDCollectShopViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    if (!shopList_.empty()) return static_cast<int>(shopList_.size());
    return isRequestList_ ? 0 : 1;
}

std::optional<double> ZDCollectShopViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath&) {
    return shopList_.empty() ? table.bounds().height() : ZDCollectShopView::cellHeight();
}

std::shared_ptr<ui::TableViewCell> ZDCollectShopViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    if (shopList_.empty()) return emptyCell(table);
    auto cell = std::dynamic_pointer_cast<ZDCollectShopView>(
        table.dequeueReusableCellWithIdentifier(ZDCollectShopView::kIdentifier));
    if (!cell) cell = ZDCollectShopView::create(ui::TableViewCellStyle::Default, ZDCollectShopView::kIdentifier);
    if (path.row >= 0 && static_cast<size_t>(path.row) < shopList_.size()) {
        const auto& record = shopList_[static_cast<size_t>(path.row)];
        cell->setShopItem(record);
        cell->configWithItemData(*record);
        cell->setNeedsDisplay();
    }
    return cell;
}

std::shared_ptr<ui::TableViewCell> ZDCollectShopViewController::emptyCell(ui::TableView& table) {
    using collected_shops::text;
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kEmptyIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    const double width = table.bounds().width();
    auto picture = ui::ImageView::create({(width - 80) / 2, 114, 80, 80});
    picture->setImage(ZDImage::imageNamed("darev_empty_icon_collect.png"));
    cell->contentView()->addSubview(picture);
    cell->contentView()->addSubview(collected_shops::emptyLine(text("MyShop_empty2"), width, 214));
    cell->contentView()->addSubview(collected_shops::emptyLine(text("MyShop_empty1"), width, 234));
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({(width - 145) / 2, 279 - 20, 145, 40});
    button->setTitle(text("MyShop_empty_btnTitle"), ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->setTitleShadowColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    button->setBackgroundColor(ui::Color::rgba(208 / 255.0, 0, 0));
    button->layer()->setCornerRadius(3);
    button->layer()->setMasksToBounds(true);
    button->setBackgroundImage(ZDImage::createImageFromColor(UIColorEX::colorWithHexValue(0xD00000), {0, 0, 145, 40}),
                               ui::ControlStateNormal);
    button->setBackgroundImage(ZDImage::createImageFromColor(UIColorEX::colorWithHexValue(0xAC0000), {0, 0, 145, 40}),
                               ui::ControlStateHighlighted);
    std::weak_ptr<ZDCollectShopViewController> weak = self();
    button->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto screen = weak.lock()) screen->actionShopEmpty();
    }, ui::ControlEventTouchUpInside);
    cell->contentView()->addSubview(button);
    return cell;
}

void ZDCollectShopViewController::actionShopEmpty() {
    if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(false);
    ZDShellServices::shared().showHomeTab();
}

std::optional<bool> ZDCollectShopViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return !shopList_.empty();
}

void ZDCollectShopViewController::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                              const ui::IndexPath& path) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    if (path.row < 0 || static_cast<size_t>(path.row) >= shopList_.size()) return;
    // The record id is the shop id followed by the type digit; the service takes the shop id.
    std::string recordId = KVCollectItemData::text(shopList_[static_cast<size_t>(path.row)]->collectInfoId);
    if (recordId.empty()) return;
    recordId.pop_back();
    requestRemoveShopCollect(recordId);
}

std::optional<std::string> ZDCollectShopViewController::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return collected_shops::text("common_delete");
}

void ZDCollectShopViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || static_cast<size_t>(path.row) >= shopList_.size()) return;
    auto navigation = navigationController();
    if (!navigation) return;
    const auto& record = shopList_[static_cast<size_t>(path.row)];
    auto opened = ShopController::initWithShopId("", KVCollectItemData::text(record->ownerNumid), std::nullopt);
    if (!opened) return;
    navigation->pushViewController(opened, true);
    // The shop's way back reads "leave the shop" and goes through the shop's own back step.
    auto shop = std::dynamic_pointer_cast<ShopController>(opened);
    if (!shop || DeviceSystemMajorVersion() < 7) return;
    std::weak_ptr<ShopController> weakShop = shop;
    navigationItem()->setBackBarButtonItem(ui::BarButtonItem::withTitle(
        collected_shops::text("shop_leave"), ui::BarButtonItemStyle::Plain, shop, [weakShop](ui::BarButtonItem&) {
            if (auto leaving = weakShop.lock()) leaving->actionBack();
        }));
}
