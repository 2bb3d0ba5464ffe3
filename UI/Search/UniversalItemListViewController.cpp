#include "UI/Search/UniversalItemListViewController.h"

#include <algorithm>
#include <cmath>

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDConfig.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDSegmentedControl.h"
#include "UI/Kit/ZDShellServices.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace item_list_view {

constexpr char kEnterBackground[] = "ZDAppDidEnterBackNotification";
constexpr char kOpenSchemeSuccess[] = "_ZDOpenSchemeSuccessNotification_";
constexpr double kStatusBarHeight = 20;

ItemListSiftPageFactory& siftPageFactory() {
    static ItemListSiftPageFactory factory;
    return factory;
}

std::string text(const char* key) { return base::Bundle::localizedString(key); }

bool systemFrom7() { return DeviceSystemMajorVersion() >= 7; }

constexpr const char* kReuseIds[] = {"cellIDNormalStyle", "cellIDPictureStyle", "cellIDMultiColumnsStyle"};

}  // namespace item_list_view

std::shared_ptr<UniversalItemListViewController> UniversalItemListViewController::create() {
    std::shared_ptr<UniversalItemListViewController> list(new UniversalItemListViewController);
    std::weak_ptr<UniversalItemListViewController> weak = list;
    list->barShrinker_ = std::make_unique<NavigationBarShrinker>(NavigationBarShrinker::Host{
        .navigation = [weak]() -> std::shared_ptr<ui::NavigationController> {
            auto self = weak.lock();
            return self ? self->hostNavigation() : nullptr;
        },
        .fakeTitle = [weak] {
            auto self = weak.lock();
            if (!self) return std::string();
            std::optional<std::string> title;
            if (auto listener = self->delegate_.lock()) title = listener->titleForNavigationBarHide();
            return title ? *title : self->filter_.keyword.value_or("");
        },
        .barDidDecrease = [weak](double decrease) {
            auto self = weak.lock();
            if (!self) return;
            if (auto listener = self->delegate_.lock()) listener->navigationBarDidDecrease(decrease);
            if (self->tableView_) {
                ui::Rect table = self->tableView_->frame();
                table.size.height = self->view()->frame().size.height;
                self->tableView_->setFrame(table);
            }
        }});
    list->init();
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(list, item_list_view::kEnterBackground, nullptr, [weak](const base::Notification&) {
        // Back from the background with the bar at full height.
        if (auto self = weak.lock()) self->resetUIOnBarHidden();
    });
    center.addObserver(list, item_list_view::kOpenSchemeSuccess, nullptr, [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->hideSiftPage(false);
    });
    return list;
}

UniversalItemListViewController::~UniversalItemListViewController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (varDownloader_) {
        varDownloader_->itemFinishedSelector = nullptr;
        varDownloader_->removeAllTasks();
    }
    takeDownSiftContainer();
    if (maskView_) maskView_->removeFromSuperview();
}

void UniversalItemListViewController::setSiftPageFactory(ItemListSiftPageFactory factory) {
    item_list_view::siftPageFactory() = std::move(factory);
}

std::shared_ptr<UniversalItemListViewController> UniversalItemListViewController::self() {
    return std::static_pointer_cast<UniversalItemListViewController>(sharedFromThis());
}

void UniversalItemListViewController::track(const std::string& control) {
    if (auto host = parentController_.lock()) UserTrackManagerV2::ctrlClicked(control, UTPage(*host));
}

std::shared_ptr<ui::NavigationController> UniversalItemListViewController::hostNavigation() const {
    auto host = parentController_.lock();
    return host ? host->navigationController() : nullptr;
}

// --- view set-up -----------------------------------------------------------------------------

void UniversalItemListViewController::loadView() {
    auto view = ui::View::create({0, 0, 320, 480});
    view->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    setView(view);
}

void UniversalItemListViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto me = self();

    headerView_ = ItemSearchToolBar::create({0, 0, 320, kToolBarHeight});
    std::weak_ptr<UniversalItemListViewController> weak = me;
    headerView_->sortControl()->addTarget(me, [weak](ui::Control&, unsigned) {
        if (auto list = weak.lock()) list->sortSegmentClick();
    }, ui::ControlEventValueChanged);
    headerView_->priceSortBtn()->addTarget(me, [weak](ui::Control&, unsigned) {
        if (auto list = weak.lock()) list->priceSortButtonPressed();
    }, ui::ControlEventTouchUpInside);
    for (size_t at = 0; at < 3 && at < toolBarTitles.size(); ++at)
        headerView_->sortControl()->setTitle(toolBarTitles[at], at);

    listStyle_ = static_cast<int>(ZDConfig::integerValue(kStyleKey));
    if (listStyle_ < 0 || listStyle_ > 2) listStyle_ = 0;

    tableView_ = ZDTableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setDelegate(me);
    tableView_->setTableDelegate(me);
    tableView_->pagingDataSource = me;
    tableView_->setIsPaging(true);
    tableView_->setRefreshHeader(true, "");
    auto background = ui::View::create(tableView_->frame());
    background->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    logoImg_ = ui::ImageView::withImage(ZDImage::imageNamed("refreshdata"));
    const ui::Size logo = logoImg_->frame().size;
    logoImg_->setFrame({(background->bounds().size.width - logo.width) / 2, -logo.height, logo.width, logo.height});
    background->addSubview(logoImg_);
    tableView_->setBackgroundView(background);
    view()->addSubview(tableView_);

    barShrinker_->respondsToScroll = false;
    if (auto host = parentController_.lock()) {
        if (item_list_view::systemFrom7() && (host->edgesForExtendedLayout & ui::RectEdgeTop)) {
            const double extra = item_list_view::kStatusBarHeight + kBarHeight;
            ui::EdgeInsets insets = tableView_->contentInset();
            insets.top += extra;
            tableView_->setContentInset(insets);
            tableView_->scrollIndicatorInsets.top += extra;
        }
    }
    barShrinker_->respondsToScroll = true;

    restoreNavigationLeftItem();

    if (!varDownloader_) {
        varDownloader_ = VariableOrderDownloader::create(20);
        varDownloader_->delegate = me;
        varDownloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
            if (auto list = weak.lock()) list->loadImageFinished(object, userInfo);
        };
        varDownloader_->useMemoryCache = true;
        varDownloader_->convertDataToImage = true;  // decoded off the main thread
        varDownloader_->downloadCache = ZDURLCache::permanenceCache();
        // The rows in sight fetch their pictures together, as many at once as the network
        // queue runs, rather than each waiting for the one before.
        varDownloader_->maxConcurrentTaskCount = 4;
        // Running from the start; it pauses while the list is off screen.
        varDownloader_->continueDownload();
    }
    reqItemList();
}

void UniversalItemListViewController::restoreNavigationLeftItem() {
    // The sift button, when sifting is on and a sift page can be made.
    auto host = parentController_.lock();
    if (!host || !enableSift || !item_list_view::siftPageFactory()) return;
    std::weak_ptr<UniversalItemListViewController> weak = self();
    host->navigationItem()->setRightBarButtonItem(
        ZDNavigationBar::createBarButtonForMe(item_list_view::text("itemlist_sift"), "", "", self(), [weak] {
            if (auto list = weak.lock()) list->toggleSiftPage();
        }));
}

void UniversalItemListViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (varDownloader_) varDownloader_->continueDownload();
    // The bar's content shows whenever the list appears with the bar whole (on every system:
    // content the shrinking hid would hide the back button).
    if (barHiddenState() == NavigationBarShrinker::kWhole) ensureRestoreNavigationBar();
}

void UniversalItemListViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (varDownloader_) varDownloader_->pauseDownload();
    // A bar still shrunk or on its way (its content hidden) would stay so on the next screen.
    resetUIOnBarHidden();
}

void UniversalItemListViewController::updateListHeight(double height) {
    ui::Rect frame = tableView_->frame();
    frame.size.height = height;
    tableView_->setFrame(frame);
}

void UniversalItemListViewController::increaseListHeight(double extra) {
    updateListHeight(tableView_->frame().size.height + extra);
}

void UniversalItemListViewController::addHeaderView(const std::shared_ptr<ui::View>& header) {
    tableView_->setTableHeaderView(header);
}

// --- requests and results --------------------------------------------------------------------

void UniversalItemListViewController::reqItemList() {
    isLoading_ = true;
    if (auto source = dataSource_.lock()) source->requestItemList(filter_);
}

void UniversalItemListViewController::refreshData(
    const std::optional<std::vector<std::shared_ptr<ItemListDataEx>>>& rows, int64_t total,
    const SiftConditions* brands, const SiftConditions* categories, const SiftConditions* properties) {
    std::optional<std::vector<std::shared_ptr<ItemListData>>> converted;
    if (rows) {
        converted.emplace();
        for (const auto& row : *rows)
            if (row) converted->push_back(row->convertToItemListData());
    }
    refreshData(converted, total, brands, categories, properties);
}

void UniversalItemListViewController::mergeFacets(SiftConditions& into, const SiftConditions* incoming) {
    if (!incoming) return;
    const size_t held = into.size();
    for (const auto& condition : *incoming) {
        if (!condition) continue;
        const bool known = std::any_of(into.begin(), into.begin() + static_cast<std::ptrdiff_t>(held),
                                       [&](const auto& c) { return c->sId == condition->sId; });
        if (!known) into.push_back(condition);
    }
}

void UniversalItemListViewController::refreshData(
    const std::optional<std::vector<std::shared_ptr<ItemListData>>>& rows, int64_t total,
    const SiftConditions* brands, const SiftConditions* categories, const SiftConditions* properties) {
    if (!rows) {
        if (pageBeforePull_) pageNo = *pageBeforePull_;
        else if (pageNo > 0) --pageNo;
        pageBeforePull_.reset();
        isLoading_ = false;
        // A pull under way ends (the rows stay as they were).
        if (tableView_ && tableView_->refreshing()) tableView_->reloadData();
        return;
    }
    pageBeforePull_.reset();
    loadFailed_ = false;
    showEmptyText();
    totalItem_ = static_cast<uint32_t>(total);
    if (pageNo == 1) {
        listDatas_.clear();
        if (varDownloader_) varDownloader_->removeAllTasks();
        brandArr_.clear();
        if (!historyBrandArr_.empty() || (brands && !brands->empty()))
            brandArr_.push_back(std::make_shared<SiftCondition>("0", item_list_view::text("sift_all_brand")));
        categoryArr_.clear();
        propArr_.clear();
    }
    mergeFacets(brandArr_, brands);
    mergeFacets(categoryArr_, categories);
    mergeFacets(propArr_, properties);

    size_t added = 0;
    for (const auto& row : *rows) {
        if (!row) continue;
        const bool known = std::any_of(listDatas_.begin(), listDatas_.end(),
                                       [&](const auto& held) { return held->item_id == row->item_id; });
        if (known) continue;
        listDatas_.push_back(row);
        ++added;
        if (varDownloader_) varDownloader_->addTask(item_cells::pictureURL(*row, ItemListCell::kPictureSide));
    }
    lastPageAddedNothing_ = added == 0;
    if (tableView_) {
        tableView_->needLoad = false;
        tableView_->reloadData();
        if (pageNo == 1) tableView_->setContentOffset({0, -tableView_->contentInset().top});
    }
    isLoading_ = false;
}

void UniversalItemListViewController::refreshFailed() {
    if (pageBeforePull_) pageNo = *pageBeforePull_;
    else if (pageNo > 0) --pageNo;
    pageBeforePull_.reset();
    isLoading_ = false;
    loadFailed_ = listDatas_.empty();
    showEmptyText();
    if (tableView_) {
        tableView_->needLoad = false;
        tableView_->reloadData();
    }
}

bool UniversalItemListViewController::trigRefresh(ZDTableView&) {
    pageBeforePull_ = pageNo;
    pageNo = 1;
    reqItemList();
    return true;
}

std::optional<bool> UniversalItemListViewController::tableViewIsRefreshing(ZDTableView& table) {
    return table.refreshing();
}

bool UniversalItemListViewController::hasMoreDataForTableView(ZDTableView&) {
    if (isLoading_) return false;
    // The end of the results: every row is here, the pages asked cover the total, or the last
    // page brought nothing new (the server repeating itself would otherwise be asked forever).
    if (listDatas_.size() >= totalItem_ || lastPageAddedNothing_) return false;
    return static_cast<uint64_t>(pageNo) * pageSize < totalItem_;
}

bool UniversalItemListViewController::loadMoreDataForTableView(ZDTableView&) {
    ++pageNo;
    reqItemList();
    return true;
}

// --- rows ------------------------------------------------------------------------------------

int UniversalItemListViewController::dataCountInSection(int) {
    const auto count = static_cast<int>(listDatas_.size());
    return listStyle_ == 2 ? (count + 1) / 2 : count;
}

std::shared_ptr<ui::TableViewCell> UniversalItemListViewController::tableViewCellForRowAtIndexPath(
    ZDTableView& table, const ui::IndexPath& path) {
    const std::string identifier = item_list_view::kReuseIds[listStyle_];
    auto reused = table.dequeueReusableCellWithIdentifier(identifier);
    const auto row = static_cast<size_t>(path.row);
    if (listStyle_ == 2) {
        auto cell = std::dynamic_pointer_cast<ItemListMultiColumnsCell>(reused);
        if (!cell) cell = ItemListMultiColumnsCell::create(identifier);
        cell->delegate = self();
        cell->configWithListData(listDatas_, row * 2);
        return cell;
    }
    std::shared_ptr<ui::TableViewCell> cell = reused;
    ItemListCellProtocol* item = dynamic_cast<ItemListCellProtocol*>(cell.get());
    if (!item) {
        if (listStyle_ == 1) {
            auto big = ItemListBigPictureCell::create(identifier);
            item = big.get();
            cell = big;
        } else {
            auto normal = ItemListCell::create(identifier);
            item = normal.get();
            cell = normal;
        }
    }
    if (row >= listDatas_.size()) return cell;
    item->configWithListData(*listDatas_[row]);
    if (item->downloadFromExternal() && varDownloader_ && row < varDownloader_->count()) {
        varDownloader_->startTaskAtIndex(static_cast<uint32_t>(row), path);
        const std::string url = item_cells::pictureURL(*listDatas_[row], ItemListCell::kPictureSide);
        if (!url.empty())
            if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(url)) item->setImg(cached);
    }
    return cell;
}

void UniversalItemListViewController::loadImageFinished(const ZDCacheObject& object, const std::any& userInfo) {
    const auto* path = std::any_cast<ui::IndexPath>(&userInfo);
    if (!path || !tableView_) return;
    auto* cell = dynamic_cast<ItemListCellProtocol*>(tableView_->cellForRowAtIndexPath(*path).get());
    if (!cell) return;
    std::shared_ptr<ui::Image> image = object.isImage() ? object.image()
                                       : object.isData() && object.data() ? ui::Image::withData(*object.data())
                                                                          : nullptr;
    if (image) cell->setImg(image);
}

double UniversalItemListViewController::tableViewHeightForRowAtIndexPath(ZDTableView&, const ui::IndexPath&) {
    switch (listStyle_) {
        case 1: return ItemListBigPictureCell::cellHeight();
        case 2: return ItemListMultiColumnsCell::cellHeight();
        default: return ItemListCell::cellHeight();
    }
}

std::optional<double> UniversalItemListViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
    return headerView_ ? headerView_->frame().size.height : kToolBarHeight;
}

std::shared_ptr<ui::View> UniversalItemListViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
    return headerView_;
}

std::optional<std::string> UniversalItemListViewController::tableViewEmptyCellBackground() {
    return ZDNavigationBar::themeLib().imgCategoryCellBg;
}

std::optional<std::string> UniversalItemListViewController::tableViewEmptyImage() {
    return std::string("darev_icon_list_blank");
}

std::optional<std::string> UniversalItemListViewController::tableViewEmptyText() { return item_list_view::text("itemlist_null_msg"); }

bool UniversalItemListViewController::customEmptyCell(ui::TableViewCell& cell) {
    const ui::EdgeInsets insets = tableView_->contentInset();
    const double width = tableView_->bounds().size.width - insets.left - insets.right;
    double height = tableView_->bounds().size.height - insets.top - insets.bottom - kToolBarHeight;
    if (tableView_->tableHeaderView()) height -= tableView_->tableHeaderView()->frame().size.height;
    auto panel = ui::View::create({0, 0, width, height});
    panel->setBackgroundColor(ui::Color::whiteColor());
    const ui::Font font = ui::Font::systemFont(14);
    const double line = font.lineHeight();
    auto icon = ui::ImageView::create({(width - 80) / 2, (height - (line + 120)) / 2, 80, 80});
    icon->setImage(ZDImage::imageNamed("darev_empty_icon_search"));
    panel->addSubview(icon);
    const double iconBottom = icon->frame().origin.y + 80;
    for (int at = 0; at < 2; ++at) {
        auto label = ui::Label::create({0, iconBottom + 20 + 20 * at, width, line});
        label->setFont(font);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setTextColor(ui::Color::hex(0x333333));
        label->setBackgroundColor(ui::Color::clear());
        panel->addSubview(label);
        emptyLines_[at] = label;
    }
    showEmptyText();
    cell.contentView()->addSubview(panel);
    return true;
}

void UniversalItemListViewController::showEmptyText() {
    // The table keeps its one empty row: its lines follow the list's state.
    const char* keys[2] = {"itemlist_null_msg", "itemlist_null_msg1"};
    if (loadFailed_) {
        keys[0] = "itemlist_failed_msg";
        keys[1] = "itemlist_failed_msg1";
    }
    for (int at = 0; at < 2; ++at)
        if (auto label = emptyLines_[at].lock()) label->setText(item_list_view::text(keys[at]));
}

// --- selection -------------------------------------------------------------------------------

void UniversalItemListViewController::openDetail(const std::string& itemId) {
    auto navigation = hostNavigation();
    if (!navigation) return;
    auto detail = DetailController::create();
    detail->setItemID(itemId);
    navigation->pushViewController(detail, true);
}

void UniversalItemListViewController::tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) {
    if (siftNav_) {
        takeDownSiftContainer();
        siftNav_.reset();
        siftCtrl_.reset();
    }
    if (listStyle_ == 2) return;
    const auto row = static_cast<size_t>(path.row);
    if (row >= listDatas_.size()) return;
    // The picture flies from the tapped row into the detail.
    auto cell = table.cellForRowAtIndexPath(path);
    ui::Point start{11, 10};
    if (cell) {
        auto window = cell->window();
        start = cell->convertPointToView(start, window.get());
    }
    const std::string url = item_cells::pictureURL(*listDatas_[row], ItemListCell::kPictureSide);
    ZDShellServices::shared().prepareDetailTransition(start, url.empty() ? nullptr
                                                                         : ZDURLCache::sharedCache()->imageWithUrl(url));
    openDetail(listDatas_[row]->item_id);
}

void UniversalItemListViewController::cellDidSelect(ItemListMultiColumnsCell& cell, int subIndex) {
    auto path = tableView_->indexPathForCell(cell);
    if (!path) return;
    const auto index = static_cast<size_t>(path->row * 2 + subIndex);
    if (index < listDatas_.size()) openDetail(listDatas_[index]->item_id);
}

// --- sorting ---------------------------------------------------------------------------------

void UniversalItemListViewController::sortSegmentClick() {
    if (barHiddenState() == NavigationBarShrinker::kMoving) return;
    const int index = headerView_->sortControl()->selectedSegmentIndex();
    if (index == 0) hotSortButtonPressed();
    else if (index == 1) soldSortButtonPressed();
    curSortSegmentIndex_ = headerView_->sortControl()->selectedSegmentIndex();
}

void UniversalItemListViewController::hotSortButtonPressed() {
    auto source = dataSource_.lock();
    if (!source || !source->onToolBarPressed(*this, 0)) {
        filter_.orderBy = ItemSearchToolBar::kPopularity;
        pageNo = 1;
        track("Tab-SortByPopularity");
    }
    reqItemList();
    headerView_->setArrowHighlight(true, true, 0);
    headerView_->setArrowHighlight(false, true, 1);
    headerView_->setArrowHighlight(false, filter_.isPriceUpper, 2);
}

void UniversalItemListViewController::soldSortButtonPressed() {
    auto source = dataSource_.lock();
    if (!source || !source->onToolBarPressed(*this, 1)) {
        filter_.orderBy = ItemSearchToolBar::kSales;
        pageNo = 1;
        track("Tab-SortBySales");
    }
    reqItemList();
    headerView_->setArrowHighlight(false, true, 0);
    headerView_->setArrowHighlight(true, true, 1);
    headerView_->setArrowHighlight(false, filter_.isPriceUpper, 2);
}

void UniversalItemListViewController::priceSortButtonPressed() {
    headerView_->sortControl()->setSelectedSegmentIndex(2);
    if (curSortSegmentIndex_ == 2) filter_.isPriceUpper = !filter_.isPriceUpper;
    headerView_->setArrowHighlight(false, true, 0);
    headerView_->setArrowHighlight(false, true, 1);
    headerView_->setArrowHighlight(true, filter_.isPriceUpper, 2);
    auto source = dataSource_.lock();
    if (source && source->onToolBarPressed(*this, 2)) {
        curSortSegmentIndex_ = 2;
        reqItemList();
        return;
    }
    filter_.orderBy = filter_.isPriceUpper ? ItemSearchToolBar::kPriceDown : ItemSearchToolBar::kPriceUp;
    pageNo = 1;
    track("Tab-SortByPrice");
    curSortSegmentIndex_ = 2;
    reqItemList();
}

// --- the sift page ---------------------------------------------------------------------------

void UniversalItemListViewController::takeDownSiftContainer() {
    if (!siftNav_ || !siftNav_->isViewLoaded() || !siftNav_->view()->superview()) return;
    auto window = siftNav_->view()->window();
    siftNav_->beginAppearanceTransition(false, false);
    siftNav_->view()->removeFromSuperview();
    siftNav_->endAppearanceTransition();
    // A condition's screen over the page had put the root view behind, hidden: it comes back.
    if (auto root = rootWindowView_.lock(); root && root->isHidden()) {
        if (window) window->bringSubviewToFront(root.get());
        root->setHidden(false);
    }
}

bool UniversalItemListViewController::isSiftPageVisible() const {
    auto root = rootWindowView_.lock();
    return root && root->frame().origin.x < 0;
}

void UniversalItemListViewController::setBackGestureEnabled(bool enabled) {
    auto navigation = std::dynamic_pointer_cast<ZDNavigationController>(hostNavigation());
    if (navigation) navigation->setGestureEnabled(enabled);
}

void UniversalItemListViewController::toggleSiftPage() {
    if (barHiddenState() == NavigationBarShrinker::kMoving) return;
    auto tips = ZDTipsManager::sharedManager();
    if (tips->maskWindow && !tips->maskWindow->isHidden()) return;
    auto window = ui::Window::keyWindow();
    if (!siftCtrl_) {
        if (!item_list_view::siftPageFactory()) return;
        siftCtrl_ = item_list_view::siftPageFactory()(self());
        if (!siftCtrl_) return;
        if (window && !window->subviews().empty()) rootWindowView_ = window->subviews().back();
        siftNav_ = ZDNavigationController::withNavigationBarClass(nullptr, nullptr);
        siftNav_->setViewControllers({siftCtrl_->viewController()});
        siftNav_->setGestureEnabled(false);
        siftNav_->setNavigationBarHidden(true, false);
        if (auto root = rootWindowView_.lock(); window && root) {
            window->insertSubviewBelowSubview(siftNav_->view(), root.get());
            // The container lies in the window outside any controller: it is told it appears,
            // so that it tells the sift page when its screens come and go.
            siftNav_->beginAppearanceTransition(true, false);
            siftNav_->endAppearanceTransition();
        }
    }
    auto navigation = hostNavigation();
    if (!maskView_ && navigation) {
        maskView_ = ZDMaskView::create(navigation->view()->bounds());
        maskView_->setBackgroundColor(ui::Color::clear());
        maskView_->delegate = self();
    }
    if (isSiftPageVisible()) {
        hideSiftPage(true);
    } else {
        siftCtrl_->setBrands(brandArr_);
        siftCtrl_->setCategories(categoryArr_);
        siftCtrl_->setProperties(propArr_);
        siftCtrl_->configStatusWithPZOnline(filter_.pzOnline, filter_.manyPoints, filter_.vip, filter_.miaoSha,
                                            filter_.postFee);
        if (!historyCategoryMade_) {
            historyCategoryMade_ = true;
            const std::string id = filter_.categoryId && !filter_.categoryId->empty() ? *filter_.categoryId : "2";
            historyCategoryArr_ = {std::make_shared<SiftCondition>(id, item_list_view::text("sift_all_category"))};
        }
        siftCtrl_->configWithLocation(filter_.location, filter_.startPrice, filter_.endPrice, historyBrandArr_,
                                      historyCategoryArr_, {});
        showSiftPage();
    }
    track("Button-ItemFilter");
}

void UniversalItemListViewController::showSiftPage() {
    setBackGestureEnabled(false);
    std::weak_ptr<ui::View> root = rootWindowView_;
    ui::View::animateWithDuration(0.3, 0, ui::AnimationOptions::CurveEaseInOut, [root] {
        if (auto view = root.lock()) {
            ui::Rect frame = view->frame();
            frame.origin.x = -300;
            if (item_list_view::systemFrom7()) frame.origin.y += 20;
            view->setFrame(frame);
        }
    });
    if (auto navigation = hostNavigation(); navigation && maskView_) navigation->view()->addSubview(maskView_);
}

void UniversalItemListViewController::hideSiftPage(bool animated) {
    auto root = rootWindowView_.lock();
    if (!root) return;
    setBackGestureEnabled(true);
    auto back = [root] {
        ui::Rect frame = root->frame();
        frame.origin = {0, 0};
        root->setFrame(frame);
    };
    if (animated)
        ui::View::animateWithDuration(0.3, 0, ui::AnimationOptions::CurveEaseInOut, back);
    else
        back();
    if (maskView_) {
        maskView_->removeFromSuperview();
        maskView_.reset();
    }
}

void UniversalItemListViewController::didTouchMask(ZDMaskView&) {
    hideSiftPage(true);
    track("Mask-HideSiftPage");
}

void UniversalItemListViewController::siftResultRequest() {
    hideSiftPage(true);
    pageNo = 1;
    reqItemList();
}

void UniversalItemListViewController::onCategorySiftConfirmed(const std::shared_ptr<SiftCondition>& condition) {
    if (!condition) return;
    auto at = std::find(historyCategoryArr_.begin(), historyCategoryArr_.end(), condition);
    if (at != historyCategoryArr_.end())
        historyCategoryArr_.erase(at + 1, historyCategoryArr_.end());
    else
        historyCategoryArr_.push_back(condition);
    filter_.categoryId = condition->sId;
    siftResultRequest();
}

void UniversalItemListViewController::onBrandSiftConfirmed(const SiftConditions& brands) {
    if (brands.empty()) return;
    historyBrandArr_ = brands;
    if (brands.size() == 1) {
        filter_.brandIds = brands[0]->sId == "0" ? std::nullopt : std::optional<std::string>(brands[0]->sId);
    } else {
        std::string joined;
        for (const auto& brand : brands) joined += (joined.empty() ? "" : ",") + brand->sId;
        filter_.brandIds = joined;
    }
    siftResultRequest();
}

void UniversalItemListViewController::onLocationSiftConfirmed(const std::optional<std::string>& location) {
    filter_.location = location;
    siftResultRequest();
}

void UniversalItemListViewController::onPriceSiftConfirmedWithMinPrice(uint32_t minPrice, uint32_t maxPrice) {
    filter_.startPrice = minPrice;
    filter_.endPrice = maxPrice;
    siftResultRequest();
}

void UniversalItemListViewController::onStatusSiftConfirmedWithPZOnline(int pzOnline, int manyPoints, int vip,
                                                                         int miaosha, int postFee) {
    filter_.pzOnline = pzOnline;
    filter_.manyPoints = manyPoints;
    filter_.vip = vip;
    filter_.miaoSha = miaosha;
    filter_.postFee = postFee;
    siftResultRequest();
}

void UniversalItemListViewController::onAuctionTagConfirmed(const std::string& tag) {
    filter_.auctionTag = tag;
    siftResultRequest();
}

// --- the navigation bar's shrinking ----------------------------------------------------------

void UniversalItemListViewController::scrollViewWillBeginDragging(ui::ScrollView& scroll) {
    barShrinker_->dragBegan(scroll);
}

void UniversalItemListViewController::scrollViewDidScroll(ui::ScrollView& scroll) { barShrinker_->scrolled(scroll); }

int UniversalItemListViewController::barHiddenState() const { return barShrinker_->state(); }

const std::shared_ptr<ui::Label>& UniversalItemListViewController::fakeTitleView() const {
    return barShrinker_->fakeTitleView();
}

const std::shared_ptr<ui::ImageView>& UniversalItemListViewController::snapshotView() const {
    return barShrinker_->snapshotView();
}

void UniversalItemListViewController::updateNavigationBarAndView(double offset) { barShrinker_->update(offset); }

void UniversalItemListViewController::ensureRestoreNavigationBar() { barShrinker_->showBarContent(); }

void UniversalItemListViewController::resetUIOnBarHidden() { barShrinker_->reset(); }
