#include "UI/PostPhoto/PostListController.h"

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Login/LoginWrapper.h"
#include "UI/PostPhoto/PostActionViewController.h"
#include "UI/PostPhoto/PostDetailController.h"
#include "base/Bundle.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

constexpr char kPostCellId[] = "cellIndentifier";
constexpr double kPostNavigationBarHeight = 44;

}  // namespace

std::string postShareText(const std::string& shopName, const std::string& tinyUrl) {
    return "我在尊达#" + shopName + "#分享了一个晒图，快去看看吧 " + tinyUrl;
}

std::shared_ptr<PostListController> PostListController::create() { return create(0, 0, ""); }

std::shared_ptr<PostListController> PostListController::create(int64_t albumSetId, int page, const std::string& size) {
    auto screen = ZDViewController::create<PostListController>();
    screen->edgesForExtendedLayout = ui::RectEdgeNone;
    screen->albumId = albumSetId;
    screen->currentPage = page;
    screen->pageSize = size;
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<PostListController> weak = screen;
    screen->navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        "", theme.imgNavBtnNormal, theme.imgNavBtnDown, "icon_addphoto", "icon_addphoto", screen, [weak] {
            if (auto list = weak.lock()) list->openPostAction();
        }));
    return screen;
}

void PostListController::viewDidLoad() {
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
    frame.size.height -= kPostNavigationBarHeight;
    tableView->setFrame(frame);
    view()->addSubview(tableView);
    reqPostList();
}

void PostListController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    // The first appearance follows the request of viewDidLoad; coming back starts over.
    const bool first = !appeared_;
    appeared_ = true;
    if (!animated || first) return;
    currentPage = 1;
    loadMore = false;
    isBottom = false;
    reqPostList();
}

void PostListController::reqPostList() {
    if (isBottom) return;
    const int page = loadMore ? currentPage + 1 : currentPage;
    auto request = ZOZEQueryAlbums::create();
    request->currentPage = std::to_string(page);
    request->pageSize = pageSize;
    request->shopId = shopId;
    request->albumSetId = std::to_string(albumId);
    request->setDelegate(self());
    std::weak_ptr<PostListController> weak = self();
    request->requestDidFinishSelector = [weak, page](VADODServerDelegate&, VADODServer& sent) {
        auto screen = weak.lock();
        auto* reply = dynamic_cast<ZOZEQueryAlbums*>(&sent);
        if (screen && reply) screen->requestSuc(*reply, page);
    };
    request->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer&) {
        // Nothing shown and nothing changed; the table only leaves its loading state.
        if (auto screen = weak.lock(); screen && screen->tableView) screen->tableView->reloadData();
    };
    request->sendRequest();
}

void PostListController::requestSuc(ZOZEQueryAlbums& request, int page) {
    shopName = request.getShopName().value_or("");
    auto posts = request.buildList().value_or(std::vector<AlbumListData>{});
    currentPage = page;
    if (loadMore) {
        loadMore = false;
        rows.insert(rows.end(), posts.begin(), posts.end());
    } else {
        rows = std::move(posts);
    }
    if (static_cast<int64_t>(rows.size()) >= request.getTotal()) isBottom = true;
    if (tableView) tableView->reloadData();
}

std::shared_ptr<ui::TableViewCell> PostListController::tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                                     const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<PostListCell>(table.dequeueReusableCellWithIdentifier(kPostCellId));
    if (!cell) cell = PostListCell::create(kPostCellId);
    cell->delegate = self();
    if (path.row >= 0 && path.row < static_cast<int>(rows.size())) cell->configWithCellData(rows[static_cast<size_t>(path.row)]);
    return cell;
}

bool PostListController::trigRefresh(ZDTableView&) {
    currentPage = 1;
    loadMore = false;
    isBottom = false;
    reqPostList();
    return true;
}

bool PostListController::hasMoreDataForTableView(ZDTableView&) {
    if (isBottom) {
        loadMore = false;
        return false;
    }
    loadMore = true;
    return true;
}

bool PostListController::loadMoreDataForTableView(ZDTableView&) {
    if (isBottom) return true;
    reqPostList();
    return false;
}

void PostListController::openPostAction() {
    const int64_t brandSiteId = albumSetsData ? albumSetsData->brandSiteId : 0;
    const int64_t albumSetId = albumSetsData ? albumSetsData->albumSetId : albumId;
    auto publish = PostActionViewController::create(brandSiteId, albumSetId, shopId);
    publish->extViewController = self();
    if (auto navigation = navigationController()) navigation->pushViewController(publish, true);
}

void PostListController::pressCommentCell(const AlbumListData& post) {
    auto detail = PostDetailController::create(post);
    detail->shopId = shopId;
    detail->extViewController = self();
    if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

void PostListController::pressShareCell(const AlbumListData& post,
                                        const std::shared_ptr<PhotoAlbumShowController>& photoShowController) {
    pressAlbumData = post;
    pressAlbumPhotoShow = photoShowController;
    shareSheet = ui::ActionSheet::create("", self(), base::Bundle::localizedString("common_cancel"), std::nullopt,
                                         {base::Bundle::localizedString("detail_share_sina")});
    shareSheet->showInView(view());
}

void PostListController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
    if (buttonIndex != 0) return;
    std::weak_ptr<PostListController> weak = self();
    LoginWrapper::ensureLoginedWithHandler([weak] {
        auto screen = weak.lock();
        if (screen && screen->pressAlbumPhotoShow) screen->requestGetItemTinyLinkEX(0);
    });
}

void PostListController::requestGetItemTinyLinkEX(int kind) {
    shareKind = kind;
    auto request = ZOZEGetTinyUrlRequestEx::create();
    request->url = getShareUrl();
    request->setDelegate(self());
    std::weak_ptr<PostListController> weak = self();
    request->requestDidFinishSelector = [weak](VADODServerDelegate&, VADODServer& sent) {
        auto screen = weak.lock();
        auto* reply = dynamic_cast<ZOZEGetTinyUrlRequestEx*>(&sent);
        if (screen && reply) screen->zozeGetItemTinyLinkSuccess(*reply);
    };
    request->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer& sent) {
        auto screen = weak.lock();
        auto* reply = dynamic_cast<ZOZEGetTinyUrlRequestEx*>(&sent);
        if (screen && reply) screen->zozeGetItemTinyLinkFailed(*reply);
    };
    request->sendRequest();
}

void PostListController::zozeGetItemTinyLinkSuccess(ZOZEGetTinyUrlRequestEx& request) {
    if (shareKind != 0) return;
    auto weibo = SinaWeibo::shareInstance();
    weibo->weiboDel = self();
    std::shared_ptr<ui::Image> image;
    if (pressAlbumPhotoShow && !pressAlbumPhotoShow->getShowImages().empty()) image = pressAlbumPhotoShow->getShowImage();
    weibo->publishWeibo(postShareText(shopName, request.getTinyUrl().value_or("")), image, 0, "");
}

void PostListController::zozeGetItemTinyLinkFailed(ZOZEGetTinyUrlRequestEx& request) {
    auto error = request.responseError();
    ZDTipsManager::sharedManager()->postError(error ? error->errorString().value_or("") : std::string());
}

void PostListController::processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json&) {
    if (auto page = std::dynamic_pointer_cast<ZDViewController>(screen)) page->unionId = unionId;
}

void PostListController::popToParentViewController() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
