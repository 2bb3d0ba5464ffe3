#include "UI/MyCenter/HistoryViewController.h"

#include <algorithm>
#include <any>
#include <utility>

#include "Assist/UIColorEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/MyCenter/HistoryManager.h"
#include "UI/Search/ItemListCell.h"
#include "UI/Shop/ShopController.h"
#include "UI/Shop/ShopListCell.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/TableViewCell.h"

namespace history_screen {

std::string text(const char* key) { return base::Bundle::localizedString(key); }

constexpr char kEmptyCell[] = "emptyCell";

}  // namespace history_screen

std::shared_ptr<HistoryViewController> HistoryViewController::create() {
    return ZDViewController::create<HistoryViewController>();
}

HistoryViewController::~HistoryViewController() {
    if (downloader_) downloader_->delegate.reset();
}

void HistoryViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    hidesBottomBarWhenPushed = true;
}

void HistoryViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    const ui::Rect bounds = view()->bounds();
    const double height = bounds.height() - 40;
    view()->setBackgroundColor(UIColorEX::colorWithHexValue(0xEFEFF4));
    navigationItem()->setTitle(history_screen::text("MyDarev_history"));

    filterView_ = ZDSegmentedControl::withItems({"商品", "店铺"});
    filterView_->setFrame({60, 5, 200, 30});
    filterView_->setTintColor(UIColorEX::colorWithHexValue(0xB00000));
    filterView_->setSelectedSegmentIndex(0);
    filterView_->addTarget(sharedFromThis(), [this](ui::Control&, unsigned) {
        selectSegment(filterView_->selectedSegmentIndex());
    }, ui::ControlEventValueChanged);
    view()->addSubview(filterView_);
    showingItem_ = true;

    tableView_ = ui::TableView::create({0, 40, bounds.width(), height});
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    auto self = std::static_pointer_cast<HistoryViewController>(sharedFromThis());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    view()->addSubview(tableView_);

    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        history_screen::text("common_edit"), "", "", sharedFromThis(), [this] { actionEdit(); }));

    downloader_ = VariableOrderDownloader::create(20);
    downloader_->delegate = sharedFromThis();
    downloader_->useMemoryCache = true;
    downloader_->downloadCache = ZDURLCache::permanenceCache();
    std::weak_ptr<HistoryViewController> weak = self;
    downloader_->itemFinishedSelector = [weak](const ZDCacheObject&, const std::any& context) {
        auto page = weak.lock();
        if (page && context.type() == typeid(std::string)) page->pictureArrived(std::any_cast<std::string>(context));
    };
    histories_ = HistoryManager::uniqueHistories();
    for (const auto& record : histories_) {
        taskUrls_.push_back(pictureUrl(record));
        downloader_->addTask(taskUrls_.back());
    }
    reload();
}

void HistoryViewController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (downloader_) downloader_->continueDownload();
}

void HistoryViewController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    if (downloader_) downloader_->pauseDownload();
}

std::string HistoryViewController::pictureUrl(const HistoryModel& record) const {
    if (record.image.empty()) return {};
    if (record.type != kItemType) return record.image;
    const int side = static_cast<int>(80 * ui::Screen::mainScreen()->scale());
    return KVImageUtilEX::getImageUrl(record.image, side, side, true);
}

void HistoryViewController::selectSegment(int index) {
    const bool items = index == 0;
    if (items == showingItem_) return;
    showingItem_ = items;
    reload();
}

void HistoryViewController::reload() {
    currentList_.clear();
    const int type = showingItem_ ? kItemType : kShopType;
    for (const auto& record : histories_)
        if (record.type == type) currentList_.push_back(record);
    if (tableView_) tableView_->reloadData();
    if (auto edit = navigationItem()->rightBarButtonItem()) edit->setEnabled(!currentList_.empty());
}

int HistoryViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return currentList_.empty() ? 1 : static_cast<int>(currentList_.size());
}

std::optional<double> HistoryViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath&) {
    return currentList_.empty() ? table.bounds().height() : kRowHeight;
}

std::shared_ptr<ui::TableViewCell> HistoryViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) {
    if (currentList_.empty()) {
        auto cell = table.dequeueReusableCellWithIdentifier(history_screen::kEmptyCell);
        if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, history_screen::kEmptyCell);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        const auto old = cell->contentView()->subviews();  // a copy: removing changes the list
        for (const auto& view : old)
            view->removeFromSuperview();
        const double width = table.bounds().width();
        auto icon = ui::ImageView::create({(width - 80) / 2, 114, 80, 80});
        icon->setImage(ZDImage::imageNamed("darev_empty_icon_cart.png"));
        cell->contentView()->addSubview(icon);
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({(width - 145) / 2, 214, 145, 40});
        button->setTitle(history_screen::text("ShopCart_empty_btnTitle"), ui::ControlStateNormal);
        button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
        button->setBackgroundColor(ui::Color::rgba(208 / 255.0, 0, 0));
        button->layer()->setCornerRadius(3);
        button->layer()->setMasksToBounds(true);
        button->setBackgroundImage(ZDImage::createImageFromColor(UIColorEX::colorWithHexValue(0xD00000), {0, 0, 2, 2}),
                                   ui::ControlStateNormal);
        button->setBackgroundImage(ZDImage::createImageFromColor(UIColorEX::colorWithHexValue(0xAC0000), {0, 0, 2, 2}),
                                   ui::ControlStateHighlighted);
        button->addTarget(sharedFromThis(), [this](ui::Control&, unsigned) {
            auto navigation = navigationController();
            auto tabs = tabBarController();
            if (navigation) navigation->popToRootViewControllerAnimated(false);
            if (tabs) tabs->setSelectedIndex(0);
        }, ui::ControlEventTouchUpInside);
        cell->contentView()->addSubview(button);
        emptyButton_ = button;
        return cell;
    }
    const size_t row = static_cast<size_t>(path.row);
    const HistoryModel& record = currentList_[row];
    const bool last = row + 1 == currentList_.size();
    const std::string url = pictureUrl(record);
    // The row starts its own picture's download, with the address as the answer's context.
    for (size_t k = 0; k < histories_.size(); ++k)
        if (histories_[k].hid == record.hid && k < taskUrls_.size() && !taskUrls_[k].empty())
            downloader_->startTaskAtIndex(static_cast<uint32_t>(k), std::any(taskUrls_[k]));
    auto picture = url.empty() ? nullptr : ZDURLCache::sharedCache()->imageWithUrl(url);
    if (record.type == kItemType) {
        auto cell = std::dynamic_pointer_cast<ItemListCell>(table.dequeueReusableCellWithIdentifier("ItemCellIdentifier"));
        if (!cell) cell = ItemListCell::create("ItemCellIdentifier");
        cell->configWithHistoryData(record);
        cell->setIsLastCell(last);
        if (picture) cell->setImg(picture);
        cell->setNeedsDisplay();
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<ShopListCell>(table.dequeueReusableCellWithIdentifier("ShopCellIdentifier"));
    if (!cell) cell = ShopListCell::create("ShopCellIdentifier");
    cell->configWithHistoryData(record);
    cell->setIsLastCell(last);
    if (picture) cell->setImg(picture);
    cell->setNeedsDisplay();
    return cell;
}

void HistoryViewController::pictureArrived(const std::string& url) {
    if (!tableView_) return;
    for (size_t row = 0; row < currentList_.size(); ++row)
        if (pictureUrl(currentList_[row]) == url)
            tableView_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(static_cast<int>(row), 0)}, ui::TableViewRowAnimation::None);
}

void HistoryViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (currentList_.empty() || static_cast<size_t>(path.row) >= currentList_.size()) return;
    const HistoryModel& record = currentList_[static_cast<size_t>(path.row)];
    auto navigation = navigationController();
    if (!navigation) return;
    if (record.type == kItemType) {
        auto detail = DetailController::create();
        detail->setItemID(std::to_string(record.dataId));
        navigation->pushViewController(detail, true);
    } else {
        navigation->pushViewController(ShopController::initWithShopId(std::to_string(record.dataId), std::nullopt, std::nullopt),
                                       true);
    }
}

std::optional<bool> HistoryViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return !currentList_.empty();
}

void HistoryViewController::tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                        const ui::IndexPath& path) {
    if (style != ui::TableViewCellEditingStyle::Delete || static_cast<size_t>(path.row) >= currentList_.size()) return;
    const HistoryModel record = currentList_[static_cast<size_t>(path.row)];
    currentList_.erase(currentList_.begin() + path.row);
    if (!currentList_.empty()) {
        table.deleteRowsAtIndexPaths({path}, ui::TableViewRowAnimation::Top);
    } else {
        table.reloadRowsAtIndexPaths({path}, ui::TableViewRowAnimation::Automatic);
        actionEdit();
        if (auto edit = navigationItem()->rightBarButtonItem()) edit->setEnabled(false);
    }
    // The record's picture task stays with its index; the list of all records keeps the rest.
    for (size_t k = 0; k < histories_.size(); ++k)
        if (histories_[k].type == record.type && histories_[k].dataId == record.dataId) {
            histories_.erase(histories_.begin() + static_cast<long>(k));
            taskUrls_.erase(taskUrls_.begin() + static_cast<long>(k));
            downloader_->removeTaskAtIndex(static_cast<uint32_t>(k));
            break;
        }
    HistoryManager::deleteHistory(record);
}

void HistoryViewController::actionEdit() {
    if (!tableView_) return;
    const bool editing = !tableView_->isEditing();
    tableView_->setEditing(editing, true);
    auto target = sharedFromThis();
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        history_screen::text(editing ? "common_complete" : "common_edit"), "", "", target, [this] { actionEdit(); }));
    if (editing)
        navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
            history_screen::text("common_clear_all"), "", "", target, [this] { clearAll(); }));
    else
        navigationItem()->setLeftBarButtonItem(nullptr);
}

void HistoryViewController::clearAll() {
    const int type = showingItem_ ? kItemType : kShopType;
    for (size_t k = histories_.size(); k-- > 0;)
        if (histories_[k].type == type) {
            histories_.erase(histories_.begin() + static_cast<long>(k));
            taskUrls_.erase(taskUrls_.begin() + static_cast<long>(k));
            downloader_->removeTaskAtIndex(static_cast<uint32_t>(k));
        }
    HistoryManager::deleteHistoriesOfType(type);
    actionEdit();
    reload();
}
