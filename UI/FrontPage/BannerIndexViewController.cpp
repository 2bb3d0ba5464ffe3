#include "UI/FrontPage/BannerIndexViewController.h"

#include <algorithm>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDProjectConfiguration.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/BannerModels.h"
#include "Logic/Engine/ZDBannerResponses.h"
#include "Logic/Engine/ZDLogicEngine_Banner.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "UI/FrontPage/BannerIndexCell.h"
#include "UI/FrontPage/BannerListController.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDTabBar.h"
#include "UI/Kit/ZDUIKits.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Orientation.h"

namespace banner_index {

int64_t wholeNumber(const std::string& text) {
    try {
        return std::stoll(text);
    } catch (...) {
        return 0;
    }
}

}  // namespace banner_index

BannerIndexViewController::~BannerIndexViewController() {
    if (tableView) {
        tableView->setDelegate(nullptr);
        tableView->setDataSource(nullptr);
    }
    if (varDownloader_) varDownloader_->delegate.reset();
    if (activator) activator->stopAnimating();
    ZDLogicEngine_Banner::sharedEngine()->cancelRequest(static_cast<ZDLogicEngineDelegate*>(this));
}

unsigned BannerIndexViewController::supportedInterfaceOrientations() const {
    return ui::InterfaceOrientationMaskPortrait;
}

std::string BannerIndexViewController::localBannerListFileName() {
    return base::appendPath(ZDProjectConfiguration::docDir(), kLocalFileName);
}

std::vector<std::shared_ptr<BannerIndex>> BannerIndexViewController::readBannerListFromLocal() const {
    std::vector<std::shared_ptr<BannerIndex>> list;
    const auto text = base::readTextFile(localBannerListFileName());
    if (!text) return list;
    const base::Json rows = base::parseJson(*text).value_or(base::Json());
    if (!rows.is_array()) return list;
    for (const auto& row : rows)
        if (auto banner = BannerIndex::bannerIndexWithJSONObject(row)) list.push_back(banner);
    return list;
}

void BannerIndexViewController::saveBannerListToLocal(const std::string& json) const {
    base::writeFileAtomically(localBannerListFileName(), json);
}

void BannerIndexViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the list starts below the navigation bar
    auto self = std::static_pointer_cast<BannerIndexViewController>(shared_from_this());
    if (auto pattern = ZDImage::imageNamed("darev_bg_furley_lighter"))
        view()->setBackgroundColor(ui::Color::patternImage(pattern));
    setTitle(base::Bundle::localizedString("banner_title"));
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<BannerIndexViewController> weak = self;
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("common_refresh"), theme.imgNavCommonBtnNormal, theme.imgNavCommonBtnDown, self,
        [weak] {
            if (auto screen = weak.lock()) screen->actionRefresh();
        }));

    ui::Rect frame = view()->bounds();
    frame.size.height -= ZDTabBar::kHeight;
    if (auto navigation = navController.lock()) frame.size.height -= navigation->navigationBar()->frame().size.height;
    tableView = ui::TableView::create(frame, ui::TableViewStyle::Plain);
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setBackgroundColor(ui::Color::clear());
    view()->addSubview(tableView);

    const ui::Size tableSize = tableView->frame().size;
    refreshView = EGORefreshTableHeaderView::create({0, -tableSize.height, tableSize.width, tableSize.height},
                                                    "EGORefreshTable.bundle/grayArrow.png", ui::Color::hex(0x6E6E6E));
    refreshView->setDelegate(self);
    if (refreshView->lastUpdatedLabel()) refreshView->lastUpdatedLabel()->shadowOffset = {0, 0};
    if (refreshView->statusLabel()) refreshView->statusLabel()->shadowOffset = {0, 0};
    refreshView->refreshLastUpdatedDate();
    tableView->addSubview(refreshView);

    if (!varDownloader_) {
        varDownloader_ = VariableOrderDownloader::create(20);
        varDownloader_->delegate = self;
        varDownloader_->useMemoryCache = true;
        varDownloader_->downloadCache = ZDURLCache::permanenceCache();
        varDownloader_->itemFinishedSelector = [weak](const ZDCacheObject&, const std::any& userInfo) {
            auto screen = weak.lock();
            const auto* path = std::any_cast<ui::IndexPath>(&userInfo);
            if (screen && path) screen->loadImageFinished(*path);
        };
    }
    for (const auto& banner : readBannerListFromLocal()) {
        banners.push_back(banner);
        addPictureTask(*banner);
    }
    curPage = 0;
    curID = -1;
    loadBannerList();
    if (banners.empty()) {
        activator = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
        const ui::Rect bounds = tableView->bounds();
        activator->setCenter({bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2});
        view()->addSubview(activator);
        activator->startAnimating();
    }
    itemloadMoreView = LoadMoreView::create({0, 0, view()->frame().size.width, 50});
    itemloadMoreView->delegate = self;
    itemloadMoreView->setBackgroundColor(ui::Color::clear());
    tableView->addSubview(itemloadMoreView);
}

void BannerIndexViewController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (varDownloader_) varDownloader_->continueDownload();
}

void BannerIndexViewController::viewDidDisappear(bool animated) {
    ZDViewController::viewDidDisappear(animated);
    if (varDownloader_) varDownloader_->pauseDownload();
}

void BannerIndexViewController::addPictureTask(const BannerIndex& banner) {
    if (!varDownloader_ || banner.image.empty()) return;
    if (auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(banner.image)) varDownloader_->addTask(*escaped);
}

void BannerIndexViewController::loadBannerList() {
    if (flags.isLoading) return;
    ZDLogicEngine_Banner::sharedEngine()->getBannerIndexList(
        static_cast<int64_t>(curID), kPageSize, 1, std::static_pointer_cast<BannerIndexViewController>(shared_from_this()));
    flags.isLoading = true;
}

void BannerIndexViewController::actionRefresh() {
    curPage = 0;
    curID = -1;
    loadBannerList();
}

void BannerIndexViewController::stopActivator() {
    if (!activator) return;
    activator->stopAnimating();
    activator->removeFromSuperview();
    activator.reset();
}

void BannerIndexViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                                     const std::shared_ptr<ZDResponse>& data) {
    auto reply = std::dynamic_pointer_cast<ZDBannerIndexListResponse>(data);
    if (!reply || reply->publicCMDID != ZDLogicEngine_Banner::kGetBannerIndexList) return;
    isHasMore = reply->hasMore;
    flags.isLoading = false;
    flags.isLoadFailed = false;
    stopActivator();
    if (!reply->rows.empty()) {
        if (!isLoadingMore) {
            if (varDownloader_) varDownloader_->removeAllTasks();
            banners.clear();
        }
        for (const auto& row : reply->rows) {
            banners.push_back(row);
            addPictureTask(*row);
        }
        if (tableView) tableView->reloadData();
        // The reply text's "data" → "rows" part, as the server sent it.
        if (const auto text = request.responseString()) {
            const base::Json document = base::parseJson(*text).value_or(base::Json());
            if (document.is_object() && document.contains("data") && document["data"].is_object() &&
                document["data"].contains("rows") && document["data"]["rows"].is_array())
                saveBannerListToLocal(document["data"]["rows"].dump());
        }
    }
    // A load-more ends with every reply, rows or not, so paging works on and a later refresh
    // is never taken for a next page.
    if (isLoadingMore) {
        isLoadingMore = false;
        if (itemloadMoreView && tableView) itemloadMoreView->loadMoreScrollViewDidFinishedLoading(*tableView);
    }
    curID = reply->rows.empty() ? 0 : static_cast<double>(banner_index::wholeNumber(reply->rows.back()->bannerId));
    lastRefreshDate = base::Date(base::Clock::now());
    if (refreshView && tableView) refreshView->egoRefreshScrollViewDataSourceDidFinishedLoading(*tableView);
}

void BannerIndexViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                                  const std::shared_ptr<ZDResponseError>& data) {
    if (!data || data->publicCMDID != ZDLogicEngine_Banner::kGetBannerIndexList) return;
    flags.isLoading = false;
    flags.isLoadFailed = true;
    isLoadingMore = false;
    stopActivator();
    if (tableView) {
        if (refreshView) refreshView->egoRefreshScrollViewDataSourceDidFinishedLoading(*tableView);
        if (itemloadMoreView) itemloadMoreView->loadMoreScrollViewDidFinishedLoading(*tableView);
    }
    if (flags.isPullDownRefresh) ZDUIKits::messageBox(base::Bundle::localizedString("timeline_refresh_fail_hint"));
    if (banners.empty() && tableView) tableView->reloadData();
}

int BannerIndexViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    if (!banners.empty()) return static_cast<int>(banners.size());
    return flags.isLoadFailed ? 1 : 0;
}

std::optional<double> BannerIndexViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& path) {
    if (banners.empty()) return table.frame().size.height;
    return BannerIndexCell::cellHeightWithBanner(banners[static_cast<size_t>(path.row)]);
}

std::shared_ptr<ui::TableViewCell> BannerIndexViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    if (banners.empty()) {
        auto cell = table.dequeueReusableCellWithIdentifier("BlankCellID");
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "BlankCellID");
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->setBackgroundColor(ui::Color::clear());
            auto blank = ZDImageView::create();
            blank->setImage(ZDImage::imageNamed("darev_notice_timeline_blank"));
            blank->tag = 1;
            cell->contentView()->addSubview(blank);
        }
        if (auto blank = std::dynamic_pointer_cast<ZDImageView>(cell->contentView()->viewWithTag(1))) {
            const ui::Size size = blank->image() ? blank->image()->size() : ui::Size{};
            const ui::Rect bounds = table.bounds();
            blank->setFrame({(bounds.size.width - size.width) / 2, (bounds.size.height - size.height) / 2, size.width,
                             size.height});
        }
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<BannerIndexCell>(table.dequeueReusableCellWithIdentifier("CellIdentifier"));
    if (!cell) cell = BannerIndexCell::create("CellIdentifier");
    const size_t row = static_cast<size_t>(path.row);
    const auto& banner = banners[row];
    cell->configWithBanner(banner, row + 1 == banners.size());
    if (!banner->image.empty()) {
        if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(banner->image, true, false)) {
            cell->setBannerImage(cached);
        } else if (varDownloader_) {
            const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(banner->image);
            const auto& tasks = varDownloader_->taskArray();
            for (size_t at = 0; escaped && at < tasks.size(); ++at) {
                if (tasks[at]->URL != *escaped) continue;
                varDownloader_->startTaskAtIndex(static_cast<uint32_t>(at), path, true);
                break;
            }
        }
    }
    return cell;
}

void BannerIndexViewController::loadImageFinished(const ui::IndexPath& path) {
    if (!tableView || path.row < 0 || static_cast<size_t>(path.row) >= banners.size()) return;
    auto cell = std::dynamic_pointer_cast<BannerIndexCell>(tableView->cellForRowAtIndexPath(path));
    if (!cell) return;
    const std::string& url = banners[static_cast<size_t>(path.row)]->image;
    auto image = ZDURLCache::sharedCache()->imageWithUrl(url);
    if (!image)
        if (auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(url)) image = ZDURLCache::sharedCache()->imageWithUrl(*escaped);
    cell->setBannerImage(image);
}

void BannerIndexViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || static_cast<size_t>(path.row) >= banners.size()) return;
    if (!userTrackRecordV2) userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    userTrackRecordV2->listType = "活动推荐";
    auto list = BannerListController::init(banners[static_cast<size_t>(path.row)]->bannerId);
    list->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

void BannerIndexViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (refreshView) refreshView->egoRefreshScrollViewDidScroll(scrollView);
    if (itemloadMoreView) itemloadMoreView->loadMoreScrollViewDidScroll(scrollView);
}

void BannerIndexViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    if (refreshView) refreshView->egoRefreshScrollViewDidEndDragging(scrollView);
}

void BannerIndexViewController::egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView&) {
    flags.isPullDownRefresh = true;
    curPage = 0;
    curID = -1;
    loadBannerList();
}

bool BannerIndexViewController::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&) {
    return flags.isLoading;
}

std::optional<base::Date> BannerIndexViewController::egoRefreshTableHeaderDataSourceLastUpdated(
    EGORefreshTableHeaderView&) {
    if (!lastRefreshDate) lastRefreshDate = base::Date(base::Clock::now());
    return lastRefreshDate;
}

void BannerIndexViewController::loadMoreScrollViewDidTriggerLoadMore(LoadMoreView&) {
    isLoadingMore = true;
    curPage += 1;
    loadBannerList();
}

bool BannerIndexViewController::loadMoreScrollViewIsLoading(LoadMoreView&) { return isLoadingMore; }

bool BannerIndexViewController::loadMoreScrollViewNeedLoadMore(LoadMoreView&) { return isHasMore; }
