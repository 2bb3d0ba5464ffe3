#include "UI/MyCenter/ZDCollectItemViewController.h"

#include <cinttypes>
#include <cstdio>
#include <utility>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Database/ZDLocalLikeManager.h"
#include "Logic/Engine/ZDLogicEngine_Like.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Login/LoginWrapper.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/MyCenter/ZDCollectItemViews.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Date.h"
#include "base/KeyedArchive.h"
#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"

namespace liked_items {

std::string text(const char* key) { return base::Bundle::localizedString(key); }

constexpr char kRowIdentifier[] = "AddCell";
constexpr char kEmptyIdentifier[] = "emptyCell";
constexpr char kWeixinScheme[] = "weixin://";
constexpr char kWeixinInstallURL[] = "https://weixin.darev.example/install";
// The logged-out likes are the device's list of the empty nick.
const std::string kLocalNick;

// An upload the server refused outright: any negative code but an unreadable or degraded reply
// and a session that could not be renewed, which say nothing about the likes themselves.
bool isRefusal(const ZDResponseError& error) {
    return error.errorCode < 0 && error.errorCode != ZDResponseError::kUnknownErrorCode &&
           error.errorCode != ZDResponseError::kSessionExpiredCode;
}

std::shared_ptr<ui::Label> emptyLabel(const std::string& shown, double size, double width) {
    auto label = ui::Label::create({0, 0, width, size + 4});
    label->setText(shown);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(UIColorEX::colorWithHexValue(0x555555));
    label->shadowColor = ui::Color::whiteColor();
    label->shadowOffset = {0, 1};
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

}  // namespace liked_items

std::shared_ptr<ZDCollectItemViewController> ZDCollectItemViewController::create() {
    return ZDViewController::create<ZDCollectItemViewController>();
}

void ZDCollectItemViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    hidesBottomBarWhenPushed = true;
}

std::shared_ptr<ZDCollectItemViewController> ZDCollectItemViewController::self() {
    return std::static_pointer_cast<ZDCollectItemViewController>(sharedFromThis());
}

void ZDCollectItemViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(liked_items::text("MyLike_title"));
    view()->setBackgroundColor(UIColorEX::colorWithHexValue(0xEFEFF4));
    tableView_ = ui::TableView::create(view()->bounds());
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    auto header = ZDCollectWebSiteHeaderView::create({0, 0, tableView_->bounds().width(), kHeaderHeight});
    std::weak_ptr<ZDCollectItemViewController> weak = self();
    auto tap = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->handleSingleTap();
    });
    header->addGestureRecognizer(tap);
    tableView_->setTableHeaderView(header);
    view()->addSubview(tableView_);

    refreshView_ = ZDRefreshControl::create(tableView_);
    refreshView_->delegate = self();
    refreshView_->refreshLastUpdatedDate();
    loadDataFromCache();
    requestGetLikeListEx();
    itemloadMoreView_ = LoadMoreView::create({0, 0, tableView_->bounds().width(), 50});
    itemloadMoreView_->setBackgroundColor(ui::Color::clear());
    itemloadMoreView_->delegate = self();
    tableView_->addSubview(itemloadMoreView_);
    tableView_->reloadData();
}

void ZDCollectItemViewController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (navigationItem()->leftBarButtonItem()) return;
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<ZDCollectItemViewController> weak = self();
    navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        liked_items::text("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown, sharedFromThis(), [weak] {
            if (auto screen = weak.lock()) screen->actionBack();
        }));
}

// --- cache and device likes -----------------------------------------------------------------

void ZDCollectItemViewController::loadDataFromCache() {
    if (!ZAPI::isLoggedIn()) {
        loadLocalLikeList();
        return;
    }
    isHasMore_ = MyDarevCacheMgr::sharedInstance()->hasMoreCollectItem;
    mLikeList_ = base::KeyedArchive::unarchiveObjectsFromFile<ZDLikeItemModel>(
                     MyDarevCacheMgr::cachePath(MyDarevCacheMgr::kCollectItemsFile), base::ClassList{"ZDLikeItemModel"})
                     .value_or(ZDLikeItemList{});
}

void ZDCollectItemViewController::loadLocalLikeList() {
    mLikeList_ = ZDLocalLikeManager::sharedManager()->getLikeListUser(liked_items::kLocalNick).value_or(ZDLikeItemList{});
}

void ZDCollectItemViewController::saveToCache() {
    if (!ZAPI::isLoggedIn()) return;
    base::KeyedArchive::archiveObjectsToFile(MyDarevCacheMgr::cachePath(MyDarevCacheMgr::kCollectItemsFile), mLikeList_);
}

// --- requests -------------------------------------------------------------------------------

void ZDCollectItemViewController::requestGetLikeListEx() {
    if (isRequestList_ || !ZAPI::isLoggedIn()) return;
    auto local = ZDLocalLikeManager::sharedManager()->getLikeListUser(liked_items::kLocalNick);
    if (local && !local->empty()) {
        base::Json ids = base::Json::object();
        for (const auto& like : *local) {
            char id[32];
            std::snprintf(id, sizeof id, "%" PRId64, like->iId);
            ids[id] = like->vaziriPid;
        }
        isRequestList_ = true;
        ZDTipsManager::sharedManager()->postLoading(liked_items::text("common_loading"));
        ZDLogicEngine_Like::sharedEngine()->syncItemLikeIidAndUnionIds(ids, self());
        return;
    }
    if (!MyDarevCacheMgr::sharedInstance()->refreshCollectItem) return;
    isRequestList_ = true;
    ZDTipsManager::sharedManager()->postLoading(liked_items::text("common_loading"));
    ZDLogicEngine_Like::sharedEngine()->getLikeList(0, kPageSize, 1, self());
}

void ZDCollectItemViewController::requestFirstPage() {
    isRequestList_ = true;
    ZDTipsManager::sharedManager()->postLoading(liked_items::text("common_loading"));
    ZDLogicEngine_Like::sharedEngine()->getLikeList(0, kPageSize, 1, self());
}

void ZDCollectItemViewController::refreshDidTriggerRefresh(ZDRefreshControl&) {
    if (ZAPI::isLoggedIn()) {
        MyDarevCacheMgr::sharedInstance()->refreshCollectItem = true;
        requestGetLikeListEx();
        if (!isRequestList_) closeHeader();
        return;
    }
    std::weak_ptr<ZDCollectItemViewController> weak = self();
    base::RunLoop::main().postDelayed(0.3, weak, [weak] {
        if (auto screen = weak.lock()) screen->closeHeader();
    });
}

std::optional<base::Date> ZDCollectItemViewController::refreshDataSourceLastUpdated(ZDRefreshControl&) {
    if (!lastRefreshDate_) lastRefreshDate_ = base::Date::now();
    return lastRefreshDate_;
}

void ZDCollectItemViewController::loadMoreScrollViewDidTriggerLoadMore(LoadMoreView&) {
    if (isRequestList_ || !ZAPI::isLoggedIn() || mLikeList_.empty()) {
        closeFooter();
        return;
    }
    isLoadingMore_ = true;
    isRequestList_ = true;
    ZDLogicEngine_Like::sharedEngine()->getLikeList(mLikeList_.back()->likeTimestamp, kPageSize, 1, self());
}

void ZDCollectItemViewController::closeHeader() {
    if (refreshView_ && tableView_) refreshView_->refreshScrollViewDidFinishedLoading();
}

void ZDCollectItemViewController::closeFooter() {
    isLoadingMore_ = false;
    if (itemloadMoreView_ && tableView_) itemloadMoreView_->loadMoreScrollViewDidFinishedLoading(*tableView_);
}

void ZDCollectItemViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                                       const std::shared_ptr<ZDResponse>& data) {
    ZDTipsManager::sharedManager()->cleanUp(false);
    auto cache = MyDarevCacheMgr::sharedInstance();
    switch (request.publicCMDID) {
    case ZDLogicEngine_Like::kList: {
        auto page = std::dynamic_pointer_cast<ZDLikeListResponse>(data);
        isHasMore_ = page && page->nMore == 1;
        cache->hasMoreCollectItem = isHasMore_;
        const ZDLikeItemList rows = page && page->likeItems ? *page->likeItems : ZDLikeItemList{};
        if (isLoadingMore_) {
            mLikeList_.insert(mLikeList_.end(), rows.begin(), rows.end());
            closeFooter();
        } else {
            mLikeList_ = rows;
        }
        cache->refreshCollectItem = false;
        lastRefreshDate_ = base::Date::now();
        isRequestList_ = false;
        closeHeader();
        if (tableView_) tableView_->reloadData();
        saveToCache();
        break;
    }
    case ZDLogicEngine_Like::kSync: {
        auto synced = std::dynamic_pointer_cast<ZDLikeSyncRespone>(data);
        isRequestList_ = false;
        isHasMore_ = synced && synced->nMore == 1;
        cache->hasMoreCollectItem = isHasMore_;
        ZDLocalLikeManager::sharedManager()->removeAllLike(liked_items::kLocalNick);
        mLikeList_ = synced && synced->likeItems ? *synced->likeItems : ZDLikeItemList{};
        if (tableView_) tableView_->reloadData();
        saveToCache();
        cache->refreshCollectItem = true;
        requestGetLikeListEx();
        break;
    }
    case ZDLogicEngine_Like::kDel: {
        auto deleted = std::dynamic_pointer_cast<ZDLikeDelResponse>(data);
        if (!deleted || deleted->iID.type() != typeid(int64_t)) break;
        const int64_t itemId = std::any_cast<int64_t>(deleted->iID);
        for (size_t row = 0; row < mLikeList_.size(); ++row) {
            if (mLikeList_[row]->iId != itemId) continue;
            cache->refreshCollectItem = true;
            removeRowAt(row);
            saveToCache();
            break;
        }
        break;
    }
    default:
        break;
    }
}

void ZDCollectItemViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                                    const std::shared_ptr<ZDResponseError>& data) {
    ZDTipsManager::sharedManager()->postMessage(data ? data->errorString : std::string());
    if (request.publicCMDID == ZDLogicEngine_Like::kList) {
        isRequestList_ = false;
        closeHeader();
    } else if (request.publicCMDID == ZDLogicEngine_Like::kSync) {
        isRequestList_ = false;
        // Only an outright refusal drops the device's likes; an unreadable reply or a failed
        // connection keeps them for the next attempt.
        if (data && liked_items::isRefusal(*data)) {
            ZDLocalLikeManager::sharedManager()->removeAllLike(liked_items::kLocalNick);
            requestFirstPage();
        }
    }
    if (isLoadingMore_) {
        isRequestList_ = false;
        closeFooter();
    }
    if (tableView_) tableView_->reloadData();
}

// --- rows -----------------------------------------------------------------------------------

int ZDCollectItemViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    if (!mLikeList_.empty()) return static_cast<int>(mLikeList_.size());
    return isRequestList_ ? 0 : 1;
}

std::optional<double> ZDCollectItemViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath&) {
    return mLikeList_.empty() ? table.bounds().height() - kHeaderHeight : kRowHeight;
}

std::shared_ptr<ui::TableViewCell> ZDCollectItemViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    using liked_items::text;
    if (mLikeList_.empty()) {
        auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, liked_items::kEmptyIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(ui::Color::clear());
        const double width = table.bounds().width();
        const double screenHeight = ui::Screen::mainScreen()->bounds().height();
        // Laid out from the bottom up around the button's centre.
        const double centre = screenHeight - 20 - 44 - screenHeight / 4 - 20 - kHeaderHeight;
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({(width - 160) / 2, centre - 20, 160, 40});
        if (auto image = ZDImage::imageNamed("darev_button_Detail_button_normal"))
            button->setBackgroundImage(image->stretchable(10, 10), ui::ControlStateNormal);
        button->setTitle(text("MyLike_empty_btnTitle"), ui::ControlStateNormal);
        button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
        button->titleLabel()->setFont(ui::Font::systemFont(16));
        std::weak_ptr<ZDCollectItemViewController> weak = self();
        button->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
            if (auto screen = weak.lock()) screen->actionEmpty();
        }, ui::ControlEventTouchUpInside);
        cell->contentView()->addSubview(button);
        auto second = liked_items::emptyLabel(text("MyLike_empty2"), 14, width);
        second->setFrame({0, button->frame().y() - 20 - 18, width, 18});
        cell->contentView()->addSubview(second);
        auto first = liked_items::emptyLabel(text("MyLike_empty1"), 14, width);
        first->setFrame({0, second->frame().y() - 8 - 18, width, 18});
        cell->contentView()->addSubview(first);
        auto picture = ui::ImageView::create();
        picture->setImage(ZDImage::imageNamed("darev_icon_like_empty.png"));
        const ui::Size size = picture->image() ? picture->image()->size() : ui::Size{0, 0};
        picture->setFrame({(width - size.width) / 2, first->frame().y() - 20 - size.height, size.width, size.height});
        cell->contentView()->addSubview(picture);
        return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier(liked_items::kRowIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, liked_items::kRowIdentifier);
        cell->setSelectedBackgroundView(ui::View::create());
        cell->setBackgroundColor(ui::Color::clear());
        auto row = ZDCollectItemView::create({0, 0, table.bounds().width(), ZDCollectRowView::kHeight});
        row->tag = ZDCollectRowView::kTag;
        cell->contentView()->addSubview(row);
    }
    auto row = std::dynamic_pointer_cast<ZDCollectItemView>(cell->contentView()->viewWithTag(ZDCollectRowView::kTag));
    if (row && path.row >= 0 && static_cast<size_t>(path.row) < mLikeList_.size())
        row->setLikeItem(mLikeList_[static_cast<size_t>(path.row)]);
    return cell;
}

std::optional<bool> ZDCollectItemViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return entryType != 1 && !mLikeList_.empty();
}

void ZDCollectItemViewController::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                              const ui::IndexPath& path) {
    if (style == ui::TableViewCellEditingStyle::Delete) deleteRow(path.row);
}

std::optional<std::string> ZDCollectItemViewController::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return liked_items::text("common_delete");
}

void ZDCollectItemViewController::deleteRow(int row) {
    if (entryType == 1 || row < 0 || static_cast<size_t>(row) >= mLikeList_.size()) return;
    const auto like = mLikeList_[static_cast<size_t>(row)];
    if (ZAPI::isLoggedIn()) {
        // The row goes when the server confirms.
        ZDLogicEngine_Like::sharedEngine()->delLikeIid(like->iId, self());
        return;
    }
    ZDLocalLikeManager::sharedManager()->removeLike(std::to_string(like->iId), liked_items::kLocalNick);
    removeRowAt(static_cast<size_t>(row));
}

void ZDCollectItemViewController::removeRowAt(size_t row) {
    mLikeList_.erase(mLikeList_.begin() + static_cast<std::ptrdiff_t>(row));
    if (!tableView_) return;
    if (mLikeList_.empty())
        tableView_->reloadData();
    else
        tableView_->deleteRowsAtIndexPaths({ui::IndexPath::indexPathForRow(static_cast<int>(row), 0)},
                                           ui::TableViewRowAnimation::Top);
}

void ZDCollectItemViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (mLikeList_.empty() || path.row < 0 || static_cast<size_t>(path.row) >= mLikeList_.size()) return;
    const auto& like = mLikeList_[static_cast<size_t>(path.row)];
    using liked_items::text;
    if (entryType == 1) {
        if (!base::Application::shared()->canOpenURL(liked_items::kWeixinScheme)) {
            auto alert = ui::AlertView::create(text("Weixin_Uninstalled"), text("Weixin_Install_Tips"), self(),
                                               text("common_cancel"), {text("Weicin_Immediately_Install")});
            alert->show();
            return;
        }
        const std::string thumbnail =
            like->previewURL.empty() ? std::string()
                                     : KVImageUtilEX::getThumbnail(KVImageUtilEX::Url(like->previewURL)).value_or("");
        auto picture = thumbnail.empty() ? nullptr : ZDURLCache::sharedCache()->imageWithUrl(thumbnail);
        ZDShellServices::shared().sendWebPageToWeiXin(
            text("detail_share_item"), like->itemName, picture.get(),
            ZDCollectItemOnWebSiteViewController::sharePage() + "?shareID=" + std::to_string(like->iId));
        popOpenedController(0.3);
        return;
    }
    auto navigation = navigationController();
    if (!navigation) return;
    auto detail = DetailController::create();
    detail->setItemID(std::to_string(like->iId));
    if (!like->vaziriPid.empty()) detail->unionId = like->vaziriPid;
    navigation->pushViewController(detail, true);
}

void ZDCollectItemViewController::alertViewClickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    if (buttonIndex != 1) return;
    base::Application::shared()->openURL(liked_items::kWeixinInstallURL);
    popOpenedController(0.3);
}

void ZDCollectItemViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (refreshView_) refreshView_->refreshScrollViewDidScroll();
    if (itemloadMoreView_) itemloadMoreView_->loadMoreScrollViewDidScroll(scrollView);
}

void ZDCollectItemViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (refreshView_) refreshView_->refreshScrollViewDidEndDragging();
}

// --- header row, empty row and back ---------------------------------------------------------

void ZDCollectItemViewController::handleSingleTap() {
    if (ZAPI::isLoggedIn()) {
        openWebSiteFavourites();
        return;
    }
    std::weak_ptr<ZDCollectItemViewController> weak = self();
    LoginWrapper::loginWithSucceedHandler([weak](ZDPortableLogin&) {
        auto screen = weak.lock();
        if (!screen) return;
        ZDTipsManager::sharedManager()->postSuccess(liked_items::text("MyDarev_Login_success"));
        screen->mLikeList_.clear();
        if (screen->tableView_) screen->tableView_->reloadData();
        screen->requestGetLikeListEx();
        screen->openWebSiteFavourites();
    });
}

void ZDCollectItemViewController::openWebSiteFavourites() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto favourites = ZDCollectItemOnWebSiteViewController::create();
    favourites->entryType = entryType;
    favourites->delegate = self();
    navigation->pushViewController(favourites, true);
}

bool ZDCollectItemViewController::collectItemOnWebSiteViewController(ZDCollectItemOnWebSiteViewController&) {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    if (ZAPI::isLoggedIn() && MyDarevCacheMgr::sharedInstance()->refreshCollectItem && !isRequestList_)
        requestFirstPage();
    return true;
}

void ZDCollectItemViewController::actionEmpty() {
    auto navigation = navigationController();
    if (navigation) navigation->popToRootViewControllerAnimated(false);
    ZDShellServices::shared().showHomeTab();
}

void ZDCollectItemViewController::actionBack() {
    auto schemes = OpenSchemeServices::sharedInstance();
    if (auto url = schemes->go2ExternalApp(this)) {
        base::Application::shared()->openURL(*url);
        popOpenedController(0.1);
        return;
    }
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ZDCollectItemViewController::popOpenedController(double delay) {
    std::weak_ptr<ZDCollectItemViewController> weak = self();
    base::RunLoop::main().postDelayed(delay, weak, [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        if (auto navigation = screen->navigationController()) navigation->popViewControllerAnimated(false);
        OpenSchemeServices::sharedInstance()->clearOpenedController();
    });
}
