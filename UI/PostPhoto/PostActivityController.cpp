#include "UI/PostPhoto/PostActivityController.h"

#include <any>

#include "Assist/NSURLEX.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/PostPhoto/PostActivityRuleViewController.h"
#include "UI/PostPhoto/PostListController.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"

namespace {

constexpr char kActivityCellId[] = "cellIndentifier";
constexpr double kActivityNavigationBarHeight = 44;

}  // namespace

std::shared_ptr<PostActivityController> PostActivityController::create() { return create("", 1, "4"); }

std::shared_ptr<PostActivityController> PostActivityController::create(const std::string& sellerId, int page,
                                                                       const std::string& size) {
    auto screen = ZDViewController::create<PostActivityController>();
    // The cards lay out under the navigation bar, not behind it.
    screen->edgesForExtendedLayout = ui::RectEdgeNone;
    screen->shopId = sellerId;
    screen->currentPage = page;
    screen->pageSize = size;
    screen->downloader = VariableOrderDownloader::create(20);
    screen->downloader->useMemoryCache = true;
    screen->downloader->downloadCache = ZDURLCache::lastmodifyCache();
    std::weak_ptr<PostActivityController> weak = screen;
    screen->downloader->delegate = screen;
    screen->downloader->itemFinishedSelector = [weak](const ZDCacheObject& item, const std::any& info) {
        if (auto self = weak.lock()) self->loadImageFinished(item, info);
    };
    return screen;
}

PostActivityController::~PostActivityController() {
    if (downloader) {
        downloader->removeAllTasks();
        downloader->delegate.reset();
    }
}

void PostActivityController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::patternImage(ZDImage::imageNamed(ZDNavigationBar::themeLib().imgBgFurley)));
    setTitle(std::string("晒图活动"));
    const auto bounds = view()->bounds();
    tableView = ZDTableView::create({8, 8, bounds.width() - 16, bounds.height()}, ui::TableViewStyle::Plain);
    tableView->setIsPaging(true);
    tableView->setTableDelegate(self());
    tableView->pagingDataSource = self();
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->alwaysBounceVertical = true;
    tableView->setContentInset({0, 0, 0, 0});
    tableView->setRefreshHeader(true, "");
    auto frame = tableView->frame();
    frame.size.height -= kActivityNavigationBarHeight;
    tableView->setFrame(frame);
    downloader->removeAllTasks();
    view()->addSubview(tableView);
    reqPostAcitivityList();
}

void PostActivityController::reqPostAcitivityList() {
    if (isListBottom) return;
    // The page counts once it has arrived (requestSuc), so a failed page is asked for again.
    const int page = loadMore ? currentPage + 1 : currentPage;
    auto request = ZOZEQueryAlbumSets::create();
    request->shopId = shopId;
    request->currentPage = std::to_string(page);
    request->pageSize = pageSize;
    request->setDelegate(self());
    std::weak_ptr<PostActivityController> weak = self();
    request->requestDidFinishSelector = [weak, page](VADODServerDelegate&, VADODServer& sent) {
        auto screen = weak.lock();
        auto* reply = dynamic_cast<ZOZEQueryAlbumSets*>(&sent);
        if (screen && reply) screen->requestSuc(*reply, page);
    };
    request->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer& sent) {
        auto screen = weak.lock();
        auto* reply = dynamic_cast<ZOZEQueryAlbumSets*>(&sent);
        if (screen && reply) screen->requestFail(*reply);
    };
    request->sendRequest();
}

void PostActivityController::requestSuc(ZOZEQueryAlbumSets& request, int page) {
    auto sets = request.buildList().value_or(std::vector<QueryAlbumSetsData>{});
    currentPage = page;
    if (loadMore) {
        loadMore = false;
        for (const auto& set : sets) {
            rows.push_back(set);
            queuePictures(set);
        }
    } else {
        rows = std::move(sets);
        for (const auto& set : rows) queuePictures(set);
    }
    if (static_cast<int64_t>(rows.size()) >= request.totalNum()) isListBottom = true;
    if (tableView) tableView->reloadData();
}

void PostActivityController::requestFail(ZOZEQueryAlbumSets&) {
    // Nothing shown and nothing changed; the table only leaves its loading state.
    if (tableView) tableView->reloadData();
}

void PostActivityController::queuePictures(const QueryAlbumSetsData& set) {
    std::vector<std::string> urls = set.firstThreePic;
    urls.push_back(set.showCasePhoto);
    for (const auto& url : urls) {
        auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(url);
        if (!escaped) continue;
        downloader->addTask(*escaped);
        downloader->startTaskAtIndex(downloader->count() - 1, std::any(kPictureUserInfo));
    }
}

void PostActivityController::loadImageFinished(const ZDCacheObject&, const std::any& userInfo) {
    const int* tag = std::any_cast<int>(&userInfo);
    if (tag && *tag == kPictureUserInfo && tableView) tableView->reloadData();
}

std::shared_ptr<ui::TableViewCell> PostActivityController::tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                                         const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<PostActivityTableCell>(table.dequeueReusableCellWithIdentifier(kActivityCellId));
    if (!cell) cell = PostActivityTableCell::create(kActivityCellId);
    if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return cell;
    cell->configWithCellData(rows[static_cast<size_t>(path.row)]);
    cell->delegate = self();
    cell->setBackgroundColor(ui::Color::whiteColor());
    cell->setRuleIconByRowNum(path.row);
    return cell;
}

void PostActivityController::tableViewDidSelectRowAtIndexPath(ZDTableView&, const ui::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return;
    const auto& set = rows[static_cast<size_t>(path.row)];
    auto list = PostListController::create(set.albumSetId, 1, "10");
    list->shopId = shopId;
    list->setAlbumSetData(set);
    if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

bool PostActivityController::trigRefresh(ZDTableView&) {
    currentPage = 1;
    isListBottom = false;
    loadMore = false;
    reqPostAcitivityList();
    return true;
}

bool PostActivityController::hasMoreDataForTableView(ZDTableView&) {
    if (isListBottom) {
        loadMore = false;
        return false;
    }
    loadMore = true;
    return true;
}

bool PostActivityController::loadMoreDataForTableView(ZDTableView&) {
    if (isListBottom) return true;
    reqPostAcitivityList();
    return false;
}

void PostActivityController::pressRuleButton(const std::string& html) {
    if (auto navigation = navigationController())
        navigation->pushViewController(PostActivityRuleViewController::create(html), true);
}

void PostActivityController::processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json&) {
    if (auto page = std::dynamic_pointer_cast<ZDViewController>(screen)) page->unionId = unionId;
}

void PostActivityController::popToParentViewController() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
