// The account tab's preview panes under a segmented control: the browsing history, the liked
// items and the collected shops, six square tiles at most with a more button for longer lists.
#include "UI/MyCenter/MyDarevViewController.h"

#include <string>
#include <utility>

#include "Assist/NSURLEX.h"
#include "Assist/UIColorEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDSegmentedControl.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/MyCenter/HistoryManager.h"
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

std::shared_ptr<BottomCell> BottomCell::create(const ui::Rect& frame, HistoryModel record,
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
        if (auto owner = cell->del.lock()) owner->openHistoryRecord(cell->cellData);
    }, ui::ControlEventTouchUpInside);
    addSubview(button);
}

void BottomCell::updateCellImg(std::shared_ptr<ui::Image> image) {
    if (image) imageView->setImage(std::move(image));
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

std::vector<std::shared_ptr<BottomCell>> MyDarevViewController::historyTiles() const {
    std::vector<std::shared_ptr<BottomCell>> tiles;
    if (!panes_[0]) return tiles;
    for (const auto& child : panes_[0]->subviews())
        if (auto tile = std::dynamic_pointer_cast<BottomCell>(child)) tiles.push_back(tile);
    return tiles;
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
    lastCellType_ = kNone;
    // The liked items' page is reached by its page name.
    if (index == 101)
        ZDShellServices::shared().doAction(nullptr, std::string(my_darev_panes::kInternalPage) + "likeItem?entryType=1",
                                           navigationController(), base::Json());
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

    if (!historyDownloader_) {
        historyDownloader_ = VariableOrderDownloader::create(20);
        historyDownloader_->delegate = sharedFromThis();
        historyDownloader_->useMemoryCache = true;
        historyDownloader_->downloadCache = ZDURLCache::permanenceCache();
        historyDownloader_->itemFinishedSelector = [](const ZDCacheObject& result, const std::any& context) {
            const auto* tile = std::any_cast<std::weak_ptr<BottomCell>>(&context);
            auto cell = tile ? tile->lock() : nullptr;
            if (!cell) return;
            if (result.isImage())
                cell->updateCellImg(result.image());
            else if (result.isData())
                cell->updateCellImg(ui::Image::withData(*result.data()));
        };
    }
    historyDownloader_->removeAllTasks();
    const int side = static_cast<int>(240 * ui::Screen::mainScreen()->scale());
    for (const auto& record : historyArray_) {
        std::string url = record.type == 1 && !record.image.empty()
                              ? KVImageUtilEX::getImageUrl(record.image, side, side, true)
                              : record.image;
        historyDownloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(url).value_or(url));
    }
    auto self = std::static_pointer_cast<MyDarevViewController>(sharedFromThis());
    for (size_t j = 0; j < historyArray_.size(); ++j) {
        const double x = my_darev_panes::kTileStep * static_cast<double>(j % 3);
        const double y = my_darev_panes::kTileStep * static_cast<double>(j / 3);
        auto tile = BottomCell::create({x, y, my_darev_panes::kTile, my_darev_panes::kTile}, historyArray_[j], self);
        tile->createCellView();
        tile->accessibilityIdentifier = "history-tile-" + std::to_string(j);
        target->addSubview(tile);
        if (!historyArray_[j].image.empty())
            historyDownloader_->startTaskAtIndex(static_cast<uint32_t>(j), std::any(std::weak_ptr<BottomCell>(tile)));
    }
    auto top = ui::View::create({0, 0, view()->bounds().width(), 1});
    top->setBackgroundColor(ui::Color::whiteColor());
    target->addSubview(top);
    if (more) addMoreButton(100);
}

void MyDarevViewController::openHistoryRecord(const HistoryModel& record) {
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
        ZDShellServices::shared().doAction(nullptr, std::string(my_darev_panes::kInternalPage) + "fmThemeDetail?themeId=" + id,
                                           navigation, base::Json());
        break;
    case 4:
        ZDShellServices::shared().doAction(nullptr, std::string(my_darev_panes::kInternalPage) + "fmChannel?channelId=" + id,
                                           navigation, base::Json());
        break;
    default: break;
    }
}

// The favourites panes wait for the favourites service's list request: until it is there they
// show their empty state.
void MyDarevViewController::createItemCollectContent() {
    auto target = ensurePane(101);
    if (target->subviews().empty()) addEmptyState(target, "您标记收藏的商品将会出现在这里");
}

void MyDarevViewController::createShopCollectContent() {
    auto target = ensurePane(102);
    if (target->subviews().empty()) addEmptyState(target, "您标记收藏的店铺将会出现在这里");
}
