// The account tab's preview panes under a segmented control: the browsing history, the liked
// items and the collected shops, six square tiles at most with a more button for longer lists.
// The history comes from the device's store; the two favourites panes ask the favourites
// service for their first seven each time they are chosen.
#include "UI/MyCenter/MyDarevViewController.h"

#include <any>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Assist/NSURLEX.h"
#include "Assist/UIColorEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVGetCollectRequestEx.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Brand/ThemeMultiController.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDSegmentedControl.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/MyCenter/HistoryManager.h"
#include "UI/MyCenter/ZDCollectItemViews.h"
#include "UI/MyCenter/ZDCollectShopViewController.h"
#include "UI/Shop/ShopController.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace my_darev_panes {

constexpr int kFirstPane = 100;
constexpr size_t kShownTiles = 6;
constexpr double kTile = 106;
constexpr double kTileStep = 107;
constexpr char kInternalPage[] = "internal:url=darev://zidevezazuz/page/";

int slot(int index) { return index - kFirstPane; }

}  // namespace my_darev_panes

// --- the tile -------------------------------------------------------------------------------

std::shared_ptr<BottomCell> BottomCell::create(const ui::Rect& frame, Record record,
                                               const std::shared_ptr<MyDarevViewController>& owner) {
    auto cell = std::shared_ptr<BottomCell>(new BottomCell());
    cell->setFrame(frame);
    cell->cellData = std::move(record);
    cell->del = owner;
    return cell;
}

void BottomCell::createCellView() {
    // The grey ground shows until the picture comes.
    setBackgroundColor(UIColorEX::colorWithHexValue(0xEFEFF4));
    imageView = ui::ImageView::create({0, 0, my_darev_panes::kTile, my_darev_panes::kTile});
    imageView->setBackgroundColor(ui::Color::clear());
    addSubview(imageView);
    button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, my_darev_panes::kTile, my_darev_panes::kTile});
    button->setBackgroundColor(ui::Color::clear());
    button->exclusiveTouch = true;
    std::weak_ptr<BottomCell> weak = std::static_pointer_cast<BottomCell>(shared_from_this());
    button->addTarget(shared_from_this(), [weak](ui::Control&, unsigned) {
        auto cell = weak.lock();
        if (!cell) return;
        auto owner = cell->del.lock();
        if (!owner) return;
        if (const auto* history = std::get_if<HistoryModel>(&cell->cellData))
            owner->openHistoryRecord(*history, cell);
        else if (const auto* favourite = std::get_if<std::shared_ptr<KVCollectItemData>>(&cell->cellData); favourite && *favourite)
            owner->openCollectRecord(**favourite);
    }, ui::ControlEventTouchUpInside);
    addSubview(button);
}

void BottomCell::updateCellImg(std::shared_ptr<ui::Image> image) {
    if (image) imageView->setImage(std::move(image));
}

void BottomCell::processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json&) {
    auto theme = std::dynamic_pointer_cast<ThemeMultiController>(screen);
    if (!theme) return;
    theme->userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    theme->userTrackRecordV2->listType = "精品主题";
    theme->userTrackRecordV2->listParam = {"足迹"};
}

// --- the section ----------------------------------------------------------------------------

void MyDarevViewController::createBottomView() {
    const double width = view()->bounds().width();
    bottomSection_ = ui::View::create({0, entryHolder_->frame().maxY(), width, 372});
    bottomSection_->setBackgroundColor(ui::Color::whiteColor());
    scrollView_->addSubview(bottomSection_);
    scrollView_->setContentSize({width, bottomSection_->frame().maxY()});

    auto header = ui::View::create({0, 0, 320, 55});
    header->setBackgroundColor(UIColorEX::colorWithHexValue(0xEFEFF4));
    segmentControl_ = ZDSegmentedControl::withItems({"足迹", "商品收藏", "店铺收藏"});
    segmentControl_->setFrame({12.5, 13, 295, 30});
    segmentControl_->setTintColor(UIColorEX::colorWithHexValue(0x9A9AA0));
    segmentControl_->setSelectedSegmentIndex(0);
    segmentControl_->addTarget(sharedFromThis(), [this](ui::Control&, unsigned) {
        setSegIndex(segmentControl_->selectedSegmentIndex() + my_darev_panes::kFirstPane, true);
    }, ui::ControlEventValueChanged);
    header->addSubview(segmentControl_);
    bottomSection_->addSubview(header);
    setSegIndex(100, true);
}

std::shared_ptr<ui::View> MyDarevViewController::pane(int index) const {
    const int at = my_darev_panes::slot(index);
    return at >= 0 && at < 3 ? panes_[at] : nullptr;
}

std::shared_ptr<ui::Button> MyDarevViewController::moreButton(int index) const {
    const int at = my_darev_panes::slot(index);
    return at >= 0 && at < 3 ? moreButtons_[at] : nullptr;
}

std::vector<std::shared_ptr<BottomCell>> MyDarevViewController::tiles(int index) const {
    std::vector<std::shared_ptr<BottomCell>> found;
    auto target = pane(index);
    if (!target) return found;
    for (const auto& child : target->subviews())
        if (auto tile = std::dynamic_pointer_cast<BottomCell>(child)) found.push_back(tile);
    return found;
}

std::shared_ptr<ui::View> MyDarevViewController::ensurePane(int index) {
    const int at = my_darev_panes::slot(index);
    if (!panes_[at]) {
        panes_[at] = ui::View::create({0, 55, view()->bounds().width(), 256});
        panes_[at]->setBackgroundColor(ui::Color::whiteColor());
        bottomSection_->addSubview(panes_[at]);
    }
    return panes_[at];
}

void MyDarevViewController::showOnlyPane(int index) {
    for (int at = 0; at < 3; ++at)
        if (panes_[at]) panes_[at]->setHidden(at != my_darev_panes::slot(index));
}

void MyDarevViewController::setSegIndex(int index, bool trigger) {
    if (index < 100 || index > 102 || !bottomSection_) return;
    if (trigger && index == currentSegIndex_) return;
    currentSegIndex_ = index;
    segmentControl_->setSelectedSegmentIndex(index - my_darev_panes::kFirstPane);
    switch (index) {
    case 102:
        if (!ZAPI::isLoggedIn()) {
            lastCellType_ = kCollectShops;
            showLogin();
            return;
        }
        createShopCollectContent();
        showOnlyPane(102);
        break;
    case 101:
        if (!ZAPI::isLoggedIn()) {
            lastCellType_ = kLikedItems;
            showLogin();
            return;
        }
        createItemCollectContent();
        showOnlyPane(101);
        break;
    default:
        refreshBottomHistory();
        showOnlyPane(100);
        break;
    }
}

void MyDarevViewController::addEmptyState(const std::shared_ptr<ui::View>& target, const std::string& text) {
    const double middle = view()->bounds().width() / 2;
    auto picture = ui::ImageView::create({middle - 40, 50, 80, 80});
    picture->setImage(ZDImage::imageNamed("darev_empty_icon_collect"));
    target->addSubview(picture);
    auto label = ui::Label::create({middle - 70, 140, 140, 40});
    label->setText(text);
    label->setTextColor(UIColorEX::colorWithHexValue(0xCCCCCC));
    label->setFont(ui::Font::systemFont(14));
    label->setNumberOfLines(2);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    target->addSubview(label);
}

void MyDarevViewController::addMoreButton(int index) {
    auto target = pane(index);
    const double width = view()->bounds().width();
    auto line = ui::View::create({0, 213, 320, 1});
    line->setBackgroundColor(ui::Color::whiteColor());
    target->addSubview(line);
    auto more = ui::Button::buttonWithType(ui::ButtonType::Custom);
    more->setFrame({width / 2 - 160, 214, 320, 44});
    more->setTitle("查看更多", ui::ControlStateNormal);
    more->titleLabel()->setFont(ui::Font::systemFont(15));
    more->setTitleColor(ui::Color::white(0.5), ui::ControlStateNormal);
    more->setBackgroundColor(UIColorEX::colorWithHexValue(0xEFEFF4));
    more->addTarget(sharedFromThis(), [this, index](ui::Control&, unsigned) { moreTapped(index); },
                    ui::ControlEventTouchUpInside);
    target->addSubview(more);
    moreButtons_[my_darev_panes::slot(index)] = more;
}

void MyDarevViewController::moreTapped(int index) {
    if (index == 100) {
        UserTrackManagerV2::ctrlClicked("Button-SearchHistory", UTPage(*this));
        showHistory();
        return;
    }
    UserTrackManagerV2::ctrlClicked(index == 101 ? "ListItem-MyFav" : "ListItem-MyShopFav", UTPage(*this));
    lastCellType_ = index == 101 ? kLikedItems : kCollectShops;
    if (!ZAPI::isLoggedIn()) {
        showLogin();
        return;
    }
    auto navigation = navigationController();
    if (navigation) {
        if (index == 101) {
            auto favourites = ZDCollectItemOnWebSiteViewController::create();
            favourites->delegate = std::static_pointer_cast<MyDarevViewController>(sharedFromThis());
            navigation->pushViewController(favourites, true);
        } else {
            auto shops = ZDCollectShopViewController::create();
            shops->userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
            shops->userTrackRecordV2->listType = "收藏店铺";
            navigation->pushViewController(shops, true);
        }
    }
    lastCellType_ = kNone;
}

bool MyDarevViewController::collectItemOnWebSiteViewController(ZDCollectItemOnWebSiteViewController&) {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    return true;
}

void MyDarevViewController::refreshBottomHistory() {
    if (!bottomSection_) return;
    auto target = ensurePane(100);
    for (const auto& child : std::vector<std::shared_ptr<ui::View>>(target->subviews()))
        child->removeFromSuperview();
    moreButtons_[0].reset();
    historyArray_ = HistoryManager::uniqueHistories();
    if (historyArray_.empty()) {
        addEmptyState(target, "您浏览过的商品和店铺将会出现在这里");
        return;
    }
    const bool more = historyArray_.size() > my_darev_panes::kShownTiles;
    if (more) historyArray_.resize(my_darev_panes::kShownTiles);

    const int side = static_cast<int>(240 * ui::Screen::mainScreen()->scale());
    std::vector<BottomCell::Record> records;
    std::vector<std::string> urls;
    for (const auto& record : historyArray_) {
        records.emplace_back(record);
        if (record.image.empty()) {
            urls.emplace_back();
            continue;
        }
        const std::string url = record.type == 1 ? KVImageUtilEX::getImageUrl(record.image, side, side, true) : record.image;
        urls.push_back(NSURLEX::URLWithStringAddingPercentEscapes(url).value_or(url));
    }
    showTiles(100, records, urls, more);
}

std::shared_ptr<VariableOrderDownloader> MyDarevViewController::paneDownloader(int index) {
    auto& downloader = paneDownloaders_[my_darev_panes::slot(index)];
    if (downloader) return downloader;
    downloader = VariableOrderDownloader::create(20);
    downloader->delegate = sharedFromThis();
    downloader->useMemoryCache = true;
    downloader->downloadCache = ZDURLCache::permanenceCache();
    downloader->itemFinishedSelector = [](const ZDCacheObject& result, const std::any& context) {
        const auto* tile = std::any_cast<std::weak_ptr<BottomCell>>(&context);
        auto cell = tile ? tile->lock() : nullptr;
        if (!cell) return;
        if (result.isImage())
            cell->updateCellImg(result.image());
        else if (result.isData())
            cell->updateCellImg(ui::Image::withData(*result.data()));
    };
    return downloader;
}

void MyDarevViewController::showTiles(int index, const std::vector<BottomCell::Record>& records,
                                      const std::vector<std::string>& urls, bool more) {
    static const char* const kTileNames[] = {"history-tile-", "liked-tile-", "shop-tile-"};
    auto target = pane(index);
    auto downloader = paneDownloader(index);
    downloader->removeAllTasks();
    for (const auto& url : urls) downloader->addTask(url);
    auto self = std::static_pointer_cast<MyDarevViewController>(sharedFromThis());
    for (size_t j = 0; j < records.size() && j < my_darev_panes::kShownTiles; ++j) {
        const double x = my_darev_panes::kTileStep * static_cast<double>(j % 3);
        const double y = my_darev_panes::kTileStep * static_cast<double>(j / 3);
        auto tile = BottomCell::create({x, y, my_darev_panes::kTile, my_darev_panes::kTile}, records[j], self);
        tile->createCellView();
        tile->accessibilityIdentifier = kTileNames[my_darev_panes::slot(index)] + std::to_string(j);
        target->addSubview(tile);
        // A record without a picture keeps the grey ground.
        if (j < urls.size() && !urls[j].empty())
            downloader->startTaskAtIndex(static_cast<uint32_t>(j), std::any(std::weak_ptr<BottomCell>(tile)));
    }
    auto top = ui::View::create({0, 0, view()->bounds().width(), 1});
    top->setBackgroundColor(ui::Color::whiteColor());
    target->addSubview(top);
    if (more) addMoreButton(index);
}

void MyDarevViewController::openHistoryRecord(const HistoryModel& record, const std::shared_ptr<BottomCell>& tile) {
    auto navigation = navigationController();
    if (!navigation) return;
    auto track = [](const std::shared_ptr<ZDViewController>& screen) {
        screen->userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
        screen->userTrackRecordV2->listType = "浏览历史";
    };
    const std::string id = std::to_string(record.dataId);
    switch (record.type) {
    case 1: {
        auto detail = DetailController::initWithItemID(id);
        track(detail);
        navigation->pushViewController(detail, true);
        break;
    }
    case 2: {
        auto shop = ShopController::initWithShopId(id, std::nullopt, std::nullopt);
        if (!shop) return;
        shop->setTitle(record.name);
        track(shop);
        navigation->pushViewController(shop, true);
        break;
    }
    case 3:
        ZDShellServices::shared().doAction(tile, std::string(my_darev_panes::kInternalPage) + "fmThemeDetail?themeId=" + id,
                                           navigation, base::Json());
        break;
    case 4:
        ZDShellServices::shared().doAction(nullptr, std::string(my_darev_panes::kInternalPage) + "fmChannel?channelId=" + id,
                                           navigation, base::Json());
        break;
    default: break;
    }
}

void MyDarevViewController::openCollectRecord(const KVCollectItemData& record) {
    auto navigation = navigationController();
    if (!navigation) return;
    auto track = [](const std::shared_ptr<ZDViewController>& screen, const char* listType) {
        screen->userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
        screen->userTrackRecordV2->listType = listType;
    };
    switch (KVCollectItemData::integer(record.itemType)) {
    case 1: {
        auto detail = DetailController::initWithItemID(KVCollectItemData::text(record.itemNumId));
        track(detail, "商品收藏");
        navigation->pushViewController(detail, true);
        break;
    }
    case 0: {
        auto shop = ShopController::initWithShopId("", KVCollectItemData::text(record.ownerNumid), std::nullopt);
        if (!shop) return;
        shop->setTitle(KVCollectItemData::text(record.title));
        track(shop, "收藏店铺");
        navigation->pushViewController(shop, true);
        break;
    }
    default: break;
    }
}

// --- the favourites panes -------------------------------------------------------------------

void MyDarevViewController::createItemCollectContent() {
    ensurePane(101);
    if (ZAPI::isLoggedIn()) requestCollects(101);
}

void MyDarevViewController::createShopCollectContent() {
    ensurePane(102);
    if (ZAPI::isLoggedIn()) requestCollects(102);
}

void MyDarevViewController::requestCollects(int index) {
    auto request = KVGetCollectRequestEx::create();
    request->pageSize = 7;
    // The shops are asked from page 0, the items from page 1: the service takes both as the first.
    request->page = index == 101 ? 1 : 0;
    request->itemType = index == 101 ? 1 : 0;
    auto self = std::static_pointer_cast<MyDarevViewController>(sharedFromThis());
    request->setDelegate(self);
    std::weak_ptr<MyDarevViewController> weak = self;
    request->requestDidFinishSelector = [weak, index](VADODServerDelegate&, VADODServer& sent) {
        auto page = weak.lock();
        auto* list = dynamic_cast<KVGetCollectRequestEx*>(&sent);
        if (page && list) page->collectsArrived(index, *list);
    };
    // A failed request leaves the pane as it was.
    request->requestDidFailedSelector = [](VADODServerDelegate&, VADODServer&) {};
    request->sendRequest();
}

void MyDarevViewController::collectsArrived(int index, KVGetCollectRequestEx& request) {
    // A reply that comes after a logout shows nothing.
    if (!ZAPI::isLoggedIn()) return;
    auto result = request.buildCollectResult();
    std::vector<std::shared_ptr<KVCollectItemData>> records =
        result ? result->itemList : std::vector<std::shared_ptr<KVCollectItemData>>{};
    auto target = ensurePane(index);
    for (const auto& child : std::vector<std::shared_ptr<ui::View>>(target->subviews()))
        child->removeFromSuperview();
    moreButtons_[my_darev_panes::slot(index)].reset();
    auto& shown = index == 101 ? itemCollectArray_ : shopCollectArray_;
    if (records.empty()) {
        shown.clear();
        addEmptyState(target, index == 101 ? "您标记收藏的商品将会出现在这里" : "您标记收藏的店铺将会出现在这里");
        return;
    }
    const bool more = records.size() > my_darev_panes::kShownTiles;
    if (more) records.resize(my_darev_panes::kShownTiles);
    shown = records;
    const std::string base = ZDCollectWebsiteItemView::pictureBase();
    std::vector<BottomCell::Record> tileRecords;
    std::vector<std::string> urls;
    for (const auto& record : records) {
        tileRecords.emplace_back(record);
        const std::string path = KVCollectItemData::text(record->picurl);
        urls.push_back(path.empty() ? std::string() : base + KVImageUtilEX::getCabinetImageUrl(path).value_or(""));
    }
    showTiles(index, tileRecords, urls, more);
}
