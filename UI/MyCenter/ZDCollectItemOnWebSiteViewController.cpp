#include "UI/MyCenter/ZDCollectItemOnWebSiteViewController.h"

#include <utility>

#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVGetCollectRequestEx.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/MyCenter/ZDCollectItemViews.h"
#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableViewCell.h"

namespace web_favourites {

std::string text(const char* key) { return base::Bundle::localizedString(key); }

constexpr char kRowIdentifier[] = "AddCell";
constexpr char kWeixinScheme[] = "weixin://";
constexpr char kWeixinInstallURL[] = "https://weixin.darev.example/install";

}  // namespace web_favourites

// The page of the mobile site that shows a shared item (the link WeChat is sent), on https.
std::string ZDCollectItemOnWebSiteViewController::sharePage() {
    const base::Json configured = base::AppSettings::value("mobileSiteHost");
    const std::string host = configured.is_string() ? configured.get<std::string>() : "m.darev.example";
    return "https://" + host + "/app/share.jsp";
}

std::shared_ptr<ZDCollectItemOnWebSiteViewController> ZDCollectItemOnWebSiteViewController::create() {
    return ZDViewController::create<ZDCollectItemOnWebSiteViewController>();
}

void ZDCollectItemOnWebSiteViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    hidesBottomBarWhenPushed = true;
}

std::shared_ptr<ZDCollectItemOnWebSiteViewController> ZDCollectItemOnWebSiteViewController::self() {
    return std::static_pointer_cast<ZDCollectItemOnWebSiteViewController>(sharedFromThis());
}

void ZDCollectItemOnWebSiteViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    using web_favourites::text;
    view()->setBackgroundColor(ui::Color::whiteColor());
    setTitle(text("MyLike_website_title"));
    tableView_ = ZDTableView::create(view()->bounds());
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    tableView_->setIsPaging(true);
    tableView_->setTableDelegate(self());
    tableView_->pagingDataSource = self();
    tableView_->setRefreshHeader(true, "");
    view()->addSubview(tableView_);
    // The back button goes on with the next turn, once the navigation bar holds this screen.
    std::weak_ptr<ZDCollectItemOnWebSiteViewController> weak = self();
    base::RunLoop::main().postDelayed(0, weak, [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        const ThemeLib& theme = ZDNavigationBar::themeLib();
        screen->navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
            web_favourites::text("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown,
            screen->sharedFromThis(), [weak] {
                if (auto page = weak.lock()) page->actionBack();
            }));
    });
    loadDataFromCache();
    curPage_ = 1;
    requestGetCollectList();
}

std::optional<std::string> ZDCollectItemOnWebSiteViewController::tableViewEmptyText() {
    return web_favourites::text("MyLike_webSite_empty");
}

// --- cache ----------------------------------------------------------------------------------

void ZDCollectItemOnWebSiteViewController::loadDataFromCache() {
    auto cache = MyDarevCacheMgr::sharedInstance();
    isHasMore_ = cache->hasMoreCollectItemOnWeb;
    itemList_ = base::KeyedArchive::unarchiveObjectsFromFile<KVCollectItemData>(
                    MyDarevCacheMgr::cachePath(MyDarevCacheMgr::kCollectItemsOnWebFile),
                    base::ClassList{"KVCollectItemData"})
                    .value_or(std::vector<std::shared_ptr<KVCollectItemData>>{});
}

void ZDCollectItemOnWebSiteViewController::saveToCache() {
    base::KeyedArchive::archiveObjectsToFile(MyDarevCacheMgr::cachePath(MyDarevCacheMgr::kCollectItemsOnWebFile),
                                             itemList_);
}

// --- requests -------------------------------------------------------------------------------

void ZDCollectItemOnWebSiteViewController::requestGetCollectList() {
    if (isRequestList_) return;
    if (!MyDarevCacheMgr::sharedInstance()->refreshCollectItemOnWeb && !itemList_.empty()) return;
    ZDTipsManager::sharedManager()->postLoading(web_favourites::text("common_loading"));
    requestGetCollectListImp(curPage_);
}

void ZDCollectItemOnWebSiteViewController::requestGetCollectListImp(int page) {
    requestFirstPage_ = page == 1;
    isRequestList_ = true;
    auto request = KVGetCollectRequestEx::create();
    request->pageSize = kPageSize;
    request->page = page;
    request->itemType = 1;
    request->setDelegate(self());
    std::weak_ptr<ZDCollectItemOnWebSiteViewController> weak = self();
    request->requestDidFinishSelector = [weak, page](VADODServerDelegate&, VADODServer& sent) {
        auto screen = weak.lock();
        auto* list = dynamic_cast<KVGetCollectRequestEx*>(&sent);
        if (!screen || !list) return;
        ZDTipsManager::sharedManager()->cleanUp(false);
        auto result = list->buildCollectResult();
        const std::vector<std::shared_ptr<KVCollectItemData>> records =
            result ? result->itemList : std::vector<std::shared_ptr<KVCollectItemData>>{};
        if (screen->requestFirstPage_) screen->itemList_.clear();
        screen->itemList_.insert(screen->itemList_.end(), records.begin(), records.end());
        // The page counts only now that it is here.
        screen->curPage_ = page;
        screen->isHasMore_ = records.size() > kPageSize - 1;
        auto cache = MyDarevCacheMgr::sharedInstance();
        cache->hasMoreCollectItemOnWeb = screen->isHasMore_;
        screen->isRequestList_ = false;
        if (screen->tableView_) screen->tableView_->reloadData();
        cache->refreshCollectItemOnWeb = false;
        screen->saveToCache();
    };
    request->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer& sent) {
        auto screen = weak.lock();
        if (!screen) return;
        auto error = sent.responseError();
        ZDTipsManager::sharedManager()->postError(error ? error->errorString().value_or("") : std::string());
        screen->isRequestList_ = false;
        if (screen->tableView_) screen->tableView_->reloadData();
    };
    request->sendRequest();
}

bool ZDCollectItemOnWebSiteViewController::trigRefresh(ZDTableView&) {
    MyDarevCacheMgr::sharedInstance()->refreshCollectItemOnWeb = true;
    curPage_ = 1;
    requestGetCollectList();
    return true;
}

bool ZDCollectItemOnWebSiteViewController::loadMoreDataForTableView(ZDTableView&) {
    if (isRequestList_) return false;
    MyDarevCacheMgr::sharedInstance()->refreshCollectItemOnWeb = true;
    requestGetCollectListImp(curPage_ + 1);
    return true;
}

// --- rows -----------------------------------------------------------------------------------

std::shared_ptr<ui::TableViewCell> ZDCollectItemOnWebSiteViewController::tableViewCellForRowAtIndexPath(
    ZDTableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(web_favourites::kRowIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, web_favourites::kRowIdentifier);
        cell->setSelectedBackgroundView(ui::View::create());
        auto row = ZDCollectWebsiteItemView::create({0, 0, table.bounds().width(), ZDCollectRowView::kHeight});
        row->tag = ZDCollectRowView::kTag;
        cell->contentView()->addSubview(row);
    }
    auto row = std::dynamic_pointer_cast<ZDCollectWebsiteItemView>(cell->contentView()->viewWithTag(ZDCollectRowView::kTag));
    if (row && path.row >= 0 && static_cast<size_t>(path.row) < itemList_.size())
        row->setCollectItemData(itemList_[static_cast<size_t>(path.row)]);
    return cell;
}

void ZDCollectItemOnWebSiteViewController::tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || static_cast<size_t>(path.row) >= itemList_.size()) return;
    const auto& record = itemList_[static_cast<size_t>(path.row)];
    if (entryType == 1) {
        sendToWeixin(*record);
        return;
    }
    auto navigation = navigationController();
    if (!navigation) return;
    auto detail = DetailController::create();
    detail->setItemID(KVCollectItemData::text(record->itemNumId));
    navigation->pushViewController(detail, true);
}

void ZDCollectItemOnWebSiteViewController::sendToWeixin(const KVCollectItemData& record) {
    using web_favourites::text;
    if (!base::Application::shared()->canOpenURL(web_favourites::kWeixinScheme)) {
        auto alert = ui::AlertView::create(text("Weixin_Uninstalled"), text("Weixin_Install_Tips"), self(),
                                           text("common_cancel"), {text("Weicin_Immediately_Install")});
        alert->show();
        return;
    }
    const std::string pictureUrl = ZDCollectWebsiteItemView::pictureUrlOf(record);
    auto picture = pictureUrl.empty() ? nullptr : ZDURLCache::sharedCache()->imageWithUrl(pictureUrl);
    ZDShellServices::shared().sendWebPageToWeiXin(text("detail_share_item"), KVCollectItemData::text(record.title),
                                                  picture.get(),
                                                  sharePage() + "?shareID=" + KVCollectItemData::text(record.itemNumId));
    popOpenedController();
}

void ZDCollectItemOnWebSiteViewController::alertViewClickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    if (buttonIndex != 1) return;
    base::Application::shared()->openURL(web_favourites::kWeixinInstallURL);
    popOpenedController();
}

void ZDCollectItemOnWebSiteViewController::popOpenedController() {
    std::weak_ptr<ZDCollectItemOnWebSiteViewController> weak = self();
    base::RunLoop::main().postDelayed(0.3, weak, [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        if (auto navigation = screen->navigationController()) navigation->popViewControllerAnimated(false);
        OpenSchemeServices::sharedInstance()->clearOpenedController();
    });
}

void ZDCollectItemOnWebSiteViewController::actionBack() {
    auto opener = delegate.lock();
    if (opener && opener->collectItemOnWebSiteViewController(*this)) return;
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
