#include "UI/Shop/ShopHomeView.h"

#include <algorithm>
#include <cmath>

#include "Assist/NSStringEX.h"
#include "Assist/NSURLEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDLikeResponses.h"
#include "Logic/Engine/ZDLogicEngine_Like.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Search/ItemListCell.h"
#include "UI/Shop/ShopHotAndPopularItemListController.h"
#include "UI/Shop/ShopInfoFields.h"
#include "UI/Shop/ShopItemListController.h"
#include "UI/Shop/ShopToolBar.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace shop_home {

constexpr double kStatusBarHeight = 20;
constexpr double kNavigationBarHeight = 44;
constexpr double kToolBarHeight = 50;

std::shared_ptr<ui::Label> tileLabel(const ui::Rect& frame, double size, uint32_t colour) {
    auto label = ui::Label::create(frame);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(ui::Color::hex(colour));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

std::shared_ptr<ui::Image> stretched(const std::string& name, double cap) {
    auto image = ZDImage::imageNamed(name);
    return image ? image->stretchable(cap, cap) : nullptr;
}

std::string formatted(const std::string& format, const std::string& value) {
    std::string text = format;
    const size_t at = text.find("%@");
    return at == std::string::npos ? text + value : text.replace(at, 2, value);
}

}  // namespace shop_home

// --- a tile ----------------------------------------------------------------------------------

std::shared_ptr<ShopHomeViewTableSub> ShopHomeViewTableSub::create(const ui::Rect& frame) {
    std::shared_ptr<ShopHomeViewTableSub> tile(new ShopHomeViewTableSub());
    tile->initWithFrame(frame);
    return tile;
}

void ShopHomeViewTableSub::initWithFrame(const ui::Rect& frame) {
    ui::Button::initWithFrame(frame);
    selectBackground_ = ui::ImageView::create({0, 0, 150, 150});
    selectBackground_->setImage(shop_home::stretched("darev_bg_shop_88", 5));
    selectBackground_->userInteractionEnabled = false;
    addSubview(selectBackground_);
    background_ = ui::ImageView::create({5, 5, 140, 140});
    background_->setContentMode(ui::ContentMode::ScaleAspectFit);
    selectBackground_->addSubview(background_);
    nameLine1_ = shop_home::tileLabel({2, 157, 150, 15}, 13, 0x030303);
    nameLine2_ = shop_home::tileLabel({2, 173, 150, 15}, 13, 0x030303);
    priceLabel_ = shop_home::tileLabel({2, 189, 148, 15}, 13, 0xC00000);
    soldLabel_ = shop_home::tileLabel({2, 205, 148, 15}, 11, 0x888888);
    for (const auto& label : {nameLine1_, nameLine2_, priceLabel_, soldLabel_}) {
        label->userInteractionEnabled = false;
        addSubview(label);
    }
    downloader_ = VariableOrderDownloader::create(2);
    downloader_->useMemoryCache = true;
    downloader_->downloadCache = ZDURLCache::permanenceCache();
    downloader_->delegate = shared_from_this();
    std::weak_ptr<ShopHomeViewTableSub> weak = std::static_pointer_cast<ShopHomeViewTableSub>(shared_from_this());
    downloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
        if (auto tile = weak.lock()) tile->loadImageFinished(object, userInfo);
    };
    downloader_->continueDownload();
}

ShopHomeViewTableSub::~ShopHomeViewTableSub() {
    if (downloader_) {
        downloader_->itemFinishedSelector = nullptr;
        downloader_->removeAllTasks();
    }
}

void ShopHomeViewTableSub::updataData(const ItemListData& item) {
    downloader_->removeAllTasks();
    // The tile shows 140 points of picture: the server's variant of that size.
    pictureURL_ = item_cells::pictureURL(item, 140);
    background_->setImage(nullptr);
    if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(pictureURL_, true, false)) {
        background_->setImage(cached);
    } else if (!pictureURL_.empty()) {
        downloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(pictureURL_).value_or(""));
        downloader_->startTaskAtIndex(0, kPictureTask);
    }
    const auto lines =
        NSStringEX::splitStringForWidthUseFont(item.name, static_cast<int>(nameLine1_->frame().size.width), nameLine1_->font())
            .value_or(std::vector<std::string>());
    nameLine1_->setText(lines.empty() ? "" : lines[0]);
    std::string second = lines.size() > 1 ? lines[1] : "";
    if (lines.size() > 2) second += lines[2];
    nameLine2_->setText(second);
    priceLabel_->setText(base::Bundle::localizedString("common_coin_type") + item.price);
    soldLabel_->setText(shop_home::formatted(base::Bundle::localizedString("detail_salecount_fmt"),
                                             item.soldCount.empty() ? "0" : item.soldCount));
}

void ShopHomeViewTableSub::loadImageFinished(const ZDCacheObject& object, const std::any& userInfo) {
    const auto* tag = std::any_cast<int>(&userInfo);
    if (!tag || *tag != kPictureTask) return;
    auto image = ZDURLCache::sharedCache()->imageWithUrl(pictureURL_);
    if (!image) image = object.isImage() ? object.image() : object.isData() && object.data() ? ui::Image::withData(*object.data()) : nullptr;
    if (image) background_->setImage(image);
}

// --- a row -----------------------------------------------------------------------------------

std::shared_ptr<ShopHomeViewTableCell> ShopHomeViewTableCell::create(
    const std::string& reuseIdentifier, const std::shared_ptr<ZDViewController>& owner,
    const std::shared_ptr<ui::NavigationController>& navigation) {
    std::shared_ptr<ShopHomeViewTableCell> cell(new ShopHomeViewTableCell());
    cell->owner = owner;
    cell->navigation = navigation;
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void ShopHomeViewTableCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setFrame({0, 0, kRowWidth, 736});
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    std::weak_ptr<ShopHomeViewTableCell> weak = std::static_pointer_cast<ShopHomeViewTableCell>(shared_from_this());
    auto header = [weak](ui::Control&, unsigned) {
        if (auto cell = weak.lock()) cell->headerTapped();
    };

    parentCat_ = ui::Button::create({0, 0, kRowWidth, kHeaderHeight});
    parentCat_->tag = kHeaderTag;
    parentCat_->setBackgroundImage(shop_home::stretched("darev_bg_shop_88", 5), ui::ControlStateNormal);
    parentCat_->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    parentCat_->setTitleShadowColor(ui::Color::hex(0xEEEEEE), ui::ControlStateNormal);
    parentCat_->titleLabel()->setFont(ui::Font::systemFont(18));
    parentCat_->titleLabel()->shadowOffset = {0, 0.5};
    parentCat_->titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    parentCat_->contentHorizontalAlignment = ui::ControlContentHorizontalAlignment::Left;
    parentCat_->setTitleEdgeInsets({0, 35, 0, 0});
    parentCat_->addTarget(nullptr, header, ui::ControlEventTouchUpInside);
    headerIcon_ = ui::ImageView::create({10, 11, 20, 20});
    headerIcon_->userInteractionEnabled = false;
    parentCat_->addSubview(headerIcon_);
    contentView()->addSubview(parentCat_);

    expandButton_ = ui::Button::create({264, 0, 44, 44});
    expandButton_->tag = kArrowTag;
    auto arrow = ZDImage::imageNamed("darev_icon_shop_arrowR");
    expandButton_->setImage(arrow, ui::ControlStateNormal);
    expandButton_->setImage(arrow, ui::ControlStateHighlighted);
    expandButton_->addTarget(nullptr, header, ui::ControlEventTouchUpInside);
    contentView()->addSubview(expandButton_);

    tilePanel_ = ui::View::create({0, kHeaderHeight, kRowWidth, 684});
    tilePanel_->tag = kPanelTag;
    for (size_t i = 0; i < tiles_.size(); ++i) {
        const double x = i % 2 == 0 ? 0 : 156;
        const double y = static_cast<double>(i / 2) * kTileHeight + 6;
        auto tile = ShopHomeViewTableSub::create({x, y, 150, kTileHeight});
        tile->tag = kTileTag + static_cast<int>(i);
        const int index = static_cast<int>(i);
        tile->addTarget(nullptr, [weak, index](ui::Control&, unsigned) {
            if (auto cell = weak.lock()) cell->tileTapped(index);
        }, ui::ControlEventTouchUpInside);
        tilePanel_->addSubview(tile);
        tiles_[i] = tile;
    }
    contentView()->addSubview(tilePanel_);
}

double ShopHomeViewTableCell::calculateSubHeightWithCellData(const ShopItemListDataSource& loader) {
    const uint64_t n = loader.totalResults;
    if (n > 6) return 3 * kTileHeight;
    return static_cast<double>((n + 1) / 2) * kTileHeight;
}

double ShopHomeViewTableCell::cellHeightWithCellData(const ShopItemListDataSource& loader) {
    return calculateSubHeightWithCellData(loader) + 52;
}

ShopHomeViewTableCell& ShopHomeViewTableCell::configWithCellData(const std::shared_ptr<ShopItemListDataSource>& loader) {
    loader_ = loader;
    if (!loader) return *this;
    std::string icon, title;
    if (loader->sort == ShopItemListSortHotsale) {
        icon = "darev_icon_shop_hot";
        title = "热门商品";
    } else if (loader->sort == ShopItemListSortTime) {
        icon = "darev_icon_shop_new";
        title = "最新商品";
    } else if (loader->sort == ShopItemListSortMoods) {
        icon = "darev_icon_shop_all";
        title = "全部商品";
    }
    headerIcon_->setImage(ZDImage::imageNamed(icon));
    parentCat_->setTitle(title, ui::ControlStateNormal);
    ui::Rect panel = tilePanel_->frame();
    panel.size.height = calculateSubHeightWithCellData(*loader);
    tilePanel_->setFrame(panel);
    for (const auto& tile : tiles_) tile->setHidden(true);
    const size_t shown = std::min<size_t>({static_cast<size_t>(std::min<uint64_t>(loader->totalResults, 6)), 6,
                                           loader->itemList().size()});
    for (size_t i = 0; i < shown; ++i) {
        tiles_[i]->setHidden(false);
        tiles_[i]->updataData(*loader->itemList()[i]);
    }
    return *this;
}

void ShopHomeViewTableCell::push(const std::shared_ptr<ZDViewController>& screen) {
    auto page = owner.lock();
    if (page) screen->unionId = page->unionId;
    auto stack = navigation.lock();
    if (!stack && page) stack = page->navigationController();
    if (stack) stack->pushViewController(screen, true);
}

void ShopHomeViewTableCell::headerTapped() {
    auto loader = loader_.lock();
    auto page = owner.lock();
    auto track = [&](const char* control) {
        if (page) UserTrackManagerV2::ctrlClicked(control, UTPage(*page));
    };
    track("Cell-ParentShopCategory");
    if (!loader) return;
    if (loader->sort == ShopItemListSortTime || loader->sort == ShopItemListSortHotsale) {
        track(loader->sort == ShopItemListSortTime ? "Button-ShopNew" : "Button-ShopHotsale");
        push(ShopHotAndPopularItemListController::initWithDataSource(loader));
    } else if (loader->sort == ShopItemListSortMoods) {
        track("Button-ShopAll");
        auto list = ShopItemListController::create();
        list->shopId = loader->shopId;
        list->setTitle(base::Bundle::localizedString("shop_itemlist_all"));
        push(list);
    }
}

void ShopHomeViewTableCell::tileTapped(int index) {
    if (auto page = owner.lock()) UserTrackManagerV2::ctrlClicked("Cell-ChildShopCategory", UTPage(*page));
    auto loader = loader_.lock();
    if (!loader || index < 0 || static_cast<size_t>(index) >= loader->itemList().size()) return;
    auto detail = DetailController::create();
    detail->setItemID(loader->itemList()[static_cast<size_t>(index)]->item_id);
    push(detail);
}

// --- the home --------------------------------------------------------------------------------

std::shared_ptr<ShopHomeView> ShopHomeView::create(const ui::Rect& frame,
                                                   const std::shared_ptr<ZOZEQueryShopInfoResultEX>& shopInfo) {
    if (!shopInfo) return nullptr;
    std::shared_ptr<ShopHomeView> home(new ShopHomeView());
    home->initWithFrame(frame);
    home->shopInfoResult_ = shopInfo;
    home->shopId_ = shopInfoText(shopInfo->shopId);
    home->start();
    return home;
}

ShopHomeView::~ShopHomeView() {
    if (browser_) browser_->setDelegate(nullptr);
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
    ZapiRequestQueue::removeRequestWithDelegate(this);
    ZDLogicEngine::sharedEngine()->cancelRequest(this);
}

std::shared_ptr<ShopHomeView> ShopHomeView::self() {
    return std::static_pointer_cast<ShopHomeView>(shared_from_this());
}

void ShopHomeView::start() {
    auto me = self();
    browser_ = ZDBrowserCore::create(me);
    browser_->setDelegate(me);
    browser_->loadWithResourceId(kPageResource, {{"shopId", shopId_}});
    // The hot-sale page gives the shop's item total even when the server's page is shown.
    hotLoader_ = ShopItemListDataSource::create(shopId_, "", "12", ShopItemListSortHotsale);
    if (hotLoader_) {
        hotLoader_->delegate = me;
        hotLoader_->startLoad();
    }
    askLikeCount();
    toolBarState_ = kBarShown;
}

void ShopHomeView::askLikeCount() {
    if (likeCount_ != 0 || shopId_.empty()) return;
    ZDLogicEngine_Like::sharedEngine()->getShopLikeCntBySid(shopId_, self());
}

void ShopHomeView::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    auto reply = std::dynamic_pointer_cast<ZDShopLikeCntResponse>(data);
    if (!reply) return;
    likeCount_ = static_cast<uint64_t>(std::max(0, reply->likeCnt));
    likeNum = reply->likeCnt;
}

void ShopHomeView::browserDidRendered(ui::ScrollView& page) {
    if (DeviceSystemMajorVersion() >= 7) {
        const ui::EdgeInsets insets{64, 0, shop_home::kToolBarHeight, 0};
        page.setContentInset(insets);
        page.scrollIndicatorInsets = insets;
    } else {
        page.setContentInset({0, 0, shop_home::kToolBarHeight, 0});
    }
    page.setContentOffset({0, -page.contentInset().top});
}

void ShopHomeView::onBrowserElementClicked(const std::string& action) {
    auto navigation = shopNavigationController.lock();
    if (!navigation)
        if (auto page = extViewController.lock()) navigation = page->navigationController();
    ZDShellServices::shared().doAction(self(), action, navigation, base::Json());
}

void ShopHomeView::nativePageWillAppear() {
    if (!shopInfoResult_) return;
    auto me = self();
    if (auto pattern = ZDImage::imageNamed("darev_bg_Detail_bg.png")) setBackgroundColor(ui::Color::patternImage(pattern));
    const ui::Size size = bounds().size;
    if (!tableView_) {
        tableView_ = ui::TableView::create({8, 8, size.width - 16, size.height - 8}, ui::TableViewStyle::Plain);
        tableView_->setDataSource(me);
        tableView_->setDelegate(me);
        tableView_->setBackgroundColor(ui::Color::clear());
        tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        ui::EdgeInsets insets{0, 0, shop_home::kToolBarHeight, 0};
        ui::EdgeInsets indicator{0, 0, 0, -8};
        if (auto page = extViewController.lock()) {
            auto parent = page->parentViewController();
            const bool topLevel = !parent || std::dynamic_pointer_cast<ui::NavigationController>(parent);
            // Screens lay out under the top bars only from system 7; before, the view starts
            // below them already.
            if (topLevel && DeviceSystemMajorVersion() >= 7 && (page->edgesForExtendedLayout & ui::RectEdgeTop)) {
                insets.top += shop_home::kStatusBarHeight + shop_home::kNavigationBarHeight;
                indicator.top += shop_home::kStatusBarHeight + shop_home::kNavigationBarHeight;
            }
        }
        tableView_->setContentInset(insets);
        tableView_->scrollIndicatorInsets = indicator;
        tableView_->setClipsToBounds(false);
        addSubview(tableView_);
    }
    contentRows_.clear();
    newestArrived_ = false;
    hotArrived_ = false;
    newestLoader_ = ShopItemListDataSource::create(shopId_, "", "", ShopItemListSortTime);
    if (newestLoader_) {
        newestLoader_->delegate = me;
        newestLoader_->startLoad();
    }
    // A fresh hot-sale page replaces the one asked at the start; the earlier one no longer
    // reports here, so its items are not split into the all-items row a second time.
    if (hotLoader_) hotLoader_->delegate.reset();
    hotLoader_ = ShopItemListDataSource::create(shopId_, "", "12", ShopItemListSortHotsale);
    if (hotLoader_) {
        hotLoader_->delegate = me;
        hotLoader_->startLoad();
    }
    // Filled from the hot-sale page's items 7 to 12; never loads itself.
    moodsLoader_ = ShopItemListDataSource::create(shopId_, "", "", ShopItemListSortMoods);
    if (moodsLoader_) moodsLoader_->delegate = me;
    askLikeCount();
}

void ShopHomeView::loaderAnswered(ShopItemListDataSource& loader) {
    if (loader.sort == ShopItemListSortHotsale) {
        hotLoader_ = loader.shared_from_this();
        totolItem = static_cast<int32_t>(loader.totalResults);
        const auto& items = loader.itemList();
        if (items.size() > 6 && moodsLoader_) {
            for (size_t at = 6; at < items.size(); ++at) moodsLoader_->itemList().push_back(items[at]);
            for (size_t at = 6; at < items.size(); ++at)
                moodsLoader_->varDownloader()->addTask(item_cells::pictureURL(*items[at], ItemListCell::kPictureSide));
            moodsLoader_->totalResults = items.size() - 6;
        }
        hotArrived_ = true;
    } else if (loader.sort == ShopItemListSortTime) {
        newestLoader_ = loader.shared_from_this();
        newestArrived_ = true;
    }
    if (hotArrived_ && newestArrived_ && contentRows_.size() != 3 && newestLoader_ && hotLoader_ && moodsLoader_) {
        contentRows_ = {newestLoader_, hotLoader_, moodsLoader_};
    }
    if (tableView_) tableView_->reloadData();
    ZDTipsManager::sharedManager()->cleanUp(false);
}

int ShopHomeView::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return shopInfoResult_ ? static_cast<int>(contentRows_.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> ShopHomeView::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ShopHomeViewTableCell>(
        table.dequeueReusableCellWithIdentifier(ShopHomeViewTableCell::kReuseIdentifier));
    if (!cell)
        cell = ShopHomeViewTableCell::create(ShopHomeViewTableCell::kReuseIdentifier, extViewController.lock(),
                                             shopNavigationController.lock());
    if (static_cast<size_t>(path.row) < contentRows_.size()) cell->configWithCellData(contentRows_[static_cast<size_t>(path.row)]);
    return cell;
}

std::optional<double> ShopHomeView::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (static_cast<size_t>(path.row) >= contentRows_.size()) return 0.0;
    return ShopHomeViewTableCell::cellHeightWithCellData(*contentRows_[static_cast<size_t>(path.row)]);
}

// --- the bottom bar --------------------------------------------------------------------------

void ShopHomeView::beganDragging() {
    if (toolBarState_ == kBarShown) setToolBarShown(false);
}

void ShopHomeView::endedDragging(bool decelerate) {
    if (!decelerate) endedDecelerating();
}

void ShopHomeView::endedDecelerating() {
    if (toolBarState_ != kBarHidden) return;
    std::weak_ptr<ShopHomeView> weak = self();
    base::RunLoop::main().postDelayed(kBarShowDelay, weak, [weak] {
        if (auto home = weak.lock(); home && home->toolBarState_ == kBarHidden) home->setToolBarShown(true);
    });
}

void ShopHomeView::setToolBarShown(bool shown) {
    auto bar = shopToolBar.lock();
    toolBarState_ = kBarMoving;
    std::weak_ptr<ShopHomeView> weak = self();
    const double y = bounds().size.height - (shown ? ShopToolBar::kHeight : 0);
    std::weak_ptr<ShopToolBar> weakBar = bar;
    ui::View::animateWithDuration(
        kBarAnimation,
        [weakBar, y] {
            if (auto moving = weakBar.lock()) {
                ui::Rect frame = moving->frame();
                frame.origin.y = y;
                moving->setFrame(frame);
            }
        },
        [weak, shown](bool) {
            if (auto home = weak.lock()) home->toolBarState_ = shown ? kBarShown : kBarHidden;
        });
}
