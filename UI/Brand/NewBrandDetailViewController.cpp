#include "UI/Brand/NewBrandDetailViewController.h"

#include <algorithm>
#include <any>

#include "Assist/NSURLEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDLogicEngine_Brand.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Gateway/ZOZEBrandNewGetBrandList.h"
#include "Logic/Gateway/ZOZEBrandNewGetItemList.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"
#include "SDK/Gateway/VADODServer.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Brand/NewBrandDetailViews.h"
#include "UI/Detail/DetailController.h"
#include "UI/FrontPage/FrontPageModuleHost.h"
#include "UI/FrontPage/NewBrandListViewController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/MyCenter/MyDarevViewController.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace new_brand_detail {

constexpr char kCellIdentifier[] = "CellIdentifier";

// A picture on its way: the view it is for and, for a row, the URL that row still expects.
struct PictureTarget {
    std::weak_ptr<ui::View> view;
    std::weak_ptr<NewBrandDetailCell> cell;
    std::string url;
};

}  // namespace new_brand_detail

std::shared_ptr<NewBrandDetailViewController> NewBrandDetailViewController::initWithBrand(
    const std::shared_ptr<ZOZEBrandNewBrand>& brand) {
    auto screen = ZDViewController::create<NewBrandDetailViewController>();
    screen->brandData = brand;
    screen->brandList.clear();
    return screen;
}

NewBrandDetailViewController::~NewBrandDetailViewController() {
    if (varDownloader_) varDownloader_->delegate.reset();
    if (tableView) {
        tableView->setDelegate(nullptr);
        tableView->setDataSource(nullptr);
    }
    ZDLogicEngine::sharedEngine()->cancelRequest(this);
}

std::shared_ptr<NewBrandDetailViewController> NewBrandDetailViewController::self() {
    return std::static_pointer_cast<NewBrandDetailViewController>(shared_from_this());
}

void NewBrandDetailViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the navigation bar
    auto me = self();
    std::weak_ptr<NewBrandDetailViewController> weak = me;
    view()->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    const ui::Size size = view()->bounds().size;
    tableHeader = NewBrandDetailHeader::create({0, 0, size.width, 90});
    tableHeader->btnFocus->addTarget(me, [weak](ui::Control&, unsigned) {
        if (auto screen = weak.lock()) screen->btnFocusClick();
    }, ui::ControlEventTouchUpInside);
    double height = size.height;
    if (DeviceSystemMajorVersion() <= 6) {
        auto navigation = navigationController();
        height -= navigation ? navigation->navigationBar()->frame().size.height : 44;
    }
    tableView = ui::TableView::create({0, 0, size.width, height});
    tableView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    tableView->setBackgroundColor(ui::Color::whiteColor());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setDelegate(me);
    tableView->setDataSource(me);
    tableView->setTableHeaderView(tableHeader);
    view()->addSubview(tableView);
    refreshView = ZDRefreshControl::create(tableView);
    refreshView->delegate = me;
    refreshView->refreshLastUpdatedDate();

    varDownloader_ = VariableOrderDownloader::create(20);
    varDownloader_->delegate = weak;
    varDownloader_->useMemoryCache = true;
    varDownloader_->downloadCache = ZDURLCache::permanenceCache();
    varDownloader_->itemFinishedSelector = [](const ZDCacheObject& object, const std::any& userInfo) {
        const auto* target = std::any_cast<new_brand_detail::PictureTarget>(&userInfo);
        if (!target) return;
        auto view = target->view.lock();
        if (!view) return;
        // A reused row that shows another item by now keeps its own picture.
        if (auto cell = target->cell.lock(); cell && cell->expectedPicture != target->url) return;
        std::shared_ptr<ui::Image> image = object.image();
        if (!image && object.data()) image = ui::Image::withData(*object.data());
        if (auto picture = std::dynamic_pointer_cast<ZDImageView>(view))
            picture->setImage(image);
        else if (auto plain = std::dynamic_pointer_cast<ui::ImageView>(view))
            plain->setImage(image);
    };

    refreshBrandDetail();
    setTitle(brandData ? brandData->brandName.value_or("") : "");
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe("全部品牌", "", "", me, [weak] {
        if (auto screen = weak.lock()) screen->allBrandsClicked();
    }));
    checkFollowStatus();
    updateFollowLabel();
}

// --- pages -----------------------------------------------------------------------------------

void NewBrandDetailViewController::refreshBrandDetail() {
    if (flags.isRefreshing || flags.isLoadingMore) return;
    currentPage = 0;
    flags.isRefreshing = true;
    sendItemRequest();
}

void NewBrandDetailViewController::requestMoreBrandDetail() {
    if (flags.isRefreshing || flags.isLoadingMore || !hasMore) return;
    currentPage += 1;
    flags.isLoadingMore = true;
    sendItemRequest();
}

void NewBrandDetailViewController::sendItemRequest() {
    auto request = ZOZEBrandNewGetItemList::create();
    // The session is the gateway's business, not the recommendation's: "sid" goes empty.
    request->mid = UIDeviceVADODIdentifierAddition::deviceIdentifierOrInstallId();
    request->page = std::to_string(currentPage + 1);
    request->size = kPageSize;
    request->brandId = brandData ? brandData->brandId : std::nullopt;
    request->itemId = brandData ? brandData->itemId : std::nullopt;
    request->setDelegate(self());
    request->requestDidFinishSelector = VADODServer::selector(&NewBrandDetailViewController::itemQueryFinished);
    request->requestDidFailedSelector = VADODServer::selector(&NewBrandDetailViewController::itemQueryFailed);
    request_ = request;
    request->sendRequest();
}

void NewBrandDetailViewController::itemQueryFinished(ZOZEBrandNewGetItemList& request) {
    auto reply = request.getResponse();
    if (!reply) {
        // Nothing readable: the page that asked ends, so pulling and paging work again.
        itemQueryFailed(request);
        return;
    }
    if (currentPage > 0) {
        flags.isLoadingMore = false;
    } else {
        brandList.clear();
        flags.isRefreshing = false;
        if (refreshView) refreshView->refreshScrollViewDidFinishedLoading();
        algId = reply->algId;
        if (!userTrackRecordV2) userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
        userTrackRecordV2->action = "kpv";
        userTrackRecordV2->objectType = "list_id";
        userTrackRecordV2->setOtherParam("alg_id", algId.value_or(""));
        UserTrackManagerV2::updatePageProperties(userTrackRecordV2, UTPage(*this));
    }
    for (const auto& item : reply->itemList) brandList.push_back(item);
    brandDetail = reply;
    hasMore = reply->hasMore;
    tableHeader->setBrandDetailData(reply);
    if (auto picture = requestImageWithUrl(reply->brandImg, 40, 40, tableHeader->brandImgView))
        tableHeader->brandImgView->setImage(picture);
    if (tableView) tableView->reloadData();
}

void NewBrandDetailViewController::itemQueryFailed(ZOZEBrandNewGetItemList&) {
    if (flags.isLoadingMore) {
        flags.isLoadingMore = false;
        currentPage = std::max(0, currentPage - 1);  // the same page is asked again next time
    }
    if (flags.isRefreshing) {
        flags.isRefreshing = false;
        if (refreshView) refreshView->refreshScrollViewDidFinishedLoading();
    }
    ZDTipsManager::sharedManager()->postError(base::Bundle::localizedString("common_network_error"));
}

std::shared_ptr<ui::Image> NewBrandDetailViewController::requestImageWithUrl(const std::optional<std::string>& url,
                                                                             double width, double height,
                                                                             const std::shared_ptr<ui::View>& target) {
    if (!url || url->empty()) return nullptr;
    const std::string sized = sizedPictureURL(*url, width, height);
    auto cell = std::dynamic_pointer_cast<NewBrandDetailCell>(target);
    if (cell) cell->expectedPicture = sized;
    if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(sized)) return cached;
    const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(sized);
    if (!escaped || !varDownloader_) return nullptr;
    varDownloader_->addTask(*escaped);
    new_brand_detail::PictureTarget into{cell ? std::weak_ptr<ui::View>(cell->imgView) : std::weak_ptr<ui::View>(target),
                                         cell, sized};
    varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, into);
    return nullptr;
}

// --- table -----------------------------------------------------------------------------------

int NewBrandDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(brandList.size());
}

std::optional<double> NewBrandDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> NewBrandDetailViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<NewBrandDetailCell>(
        table.dequeueReusableCellWithIdentifier(new_brand_detail::kCellIdentifier));
    if (!cell) {
        cell = NewBrandDetailCell::create(new_brand_detail::kCellIdentifier);
        cell->setFrame({0, 0, table.frame().size.width, kRowHeight});
    }
    if (path.row >= 0 && static_cast<size_t>(path.row) < brandList.size()) {
        const auto& item = brandList[static_cast<size_t>(path.row)];
        cell->setBrandDetailData(item);
        cell->imgView->setImage(requestImageWithUrl(item->itemImg, 80, 80, cell));
    }
    return cell;
}

void NewBrandDetailViewController::tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell&, const ui::IndexPath& path) {
    if (!brandList.empty() && path.row >= static_cast<int>(brandList.size()) - 1) requestMoreBrandDetail();
}

void NewBrandDetailViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    UserTrackManagerV2::ctrlClicked("Button-NewBrand-Detail-Item", UTPage(*this), {{"alg_id", algId.value_or("")}});
    table.deselectRowAtIndexPath(path, false);
    if (path.row < 0 || static_cast<size_t>(path.row) >= brandList.size()) return;
    auto detail = DetailController::initWithItemID(brandList[static_cast<size_t>(path.row)]->itemId.value_or(""));
    detail->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

void NewBrandDetailViewController::scrollViewDidScroll(ui::ScrollView&) {
    if (refreshView) refreshView->refreshScrollViewDidScroll();
}

void NewBrandDetailViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (refreshView) refreshView->refreshScrollViewDidEndDragging();
}

void NewBrandDetailViewController::refreshDidTriggerRefresh(ZDRefreshControl& control) {
    if (&control == refreshView.get()) refreshBrandDetail();
}

bool NewBrandDetailViewController::refreshDataSourceIsLoading(ZDRefreshControl&) { return flags.isRefreshing; }

std::optional<base::Date> NewBrandDetailViewController::refreshDataSourceLastUpdated(ZDRefreshControl&) {
    return base::Date::now();
}

// --- the new-brand list ----------------------------------------------------------------------

void NewBrandDetailViewController::allBrandsClicked() {
    auto navigation = navigationController();
    if (!navigation) return;
    for (const auto& screen : navigation->viewControllers()) {
        if (std::dynamic_pointer_cast<NewBrandListViewController>(screen)) {
            auto move = ui::Transition::create(ui::Transition::MoveIn, ui::Transition::FromRight);
            move->duration = 0.5;
            move->timingFunction = ui::MediaTimingFunction::easeInEaseOut();
            navigation->view()->layer()->addAnimation(move, "allBrands");
            navigation->popToViewController(screen, false);
            return;
        }
    }
    auto list = NewBrandListViewController::create();
    list->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(list, true);
}

// --- following -------------------------------------------------------------------------------

void NewBrandDetailViewController::checkFollowStatus() {
    if (flags.isUpdatingFollow || !ZAPI::isLoggedIn() || !brandData || brandData->brandId.value_or("").empty()) return;
    flags.isUpdatingFollow = true;
    ZDLogicEngine_Feed::sharedEngine()->checkFollow(0, *brandData->brandId, 3, self());
}

void NewBrandDetailViewController::btnFocusClick() {
    if (ZAPI::isLoggedIn()) {
        focusCurrentBrand();
        return;
    }
    portableLogin = ZDPortableLogin::create();
    portableLogin->delegate = self();
    portableLogin->showLoginBox();
}

void NewBrandDetailViewController::zdPortableLoginSuccess(ZDPortableLogin&) { checkFollowStatus(); }

void NewBrandDetailViewController::focusCurrentBrand() {
    if (!brandData || brandData->brandId.value_or("").empty() || flags.isFollowing) return;
    if (brandData->isFollowed == kFollowUnknown) {
        // Not known yet: ask, and let the shopper tap again once the state shows.
        checkFollowStatus();
        return;
    }
    int64_t brand = 0;
    try {
        brand = std::stoll(*brandData->brandId);
    } catch (...) {
        return;
    }
    // One meaning everywhere: 1 unfollows a followed brand, 0 follows.
    const int32_t action = brandData->isFollowed == kFollowed ? 1 : 0;
    flags.isFollowing = true;
    ZDLogicEngine_Brand::sharedEngine()->focusBrand(brand, action, self());
    UserTrackManagerV2::ctrlClicked("Brand-Search-Follow", UTPage(*this));
}

void NewBrandDetailViewController::updateFollowLabel() {
    if (tableHeader && brandData) tableHeader->lblFocus->setText(brandData->isFollowed == kFollowed ? "已关注" : "+关注");
}

void NewBrandDetailViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    if (!data || !brandData) return;
    if (data->publicCMDID == ZDLogicEngine_Feed::kCheckFollow) {
        flags.isUpdatingFollow = false;
        auto reply = std::dynamic_pointer_cast<ZDCheckFollowResponse>(data);
        if (data->retCode == 0 && reply) {
            brandData->isFollowed = reply->result;
            updateFollowLabel();
        } else {
            ZDTipsManager::sharedManager()->postError("操作失败");
        }
    } else if (data->publicCMDID == ZDLogicEngine_Brand::kFocusBrand) {
        flags.isFollowing = false;
        if (data->retCode != 0) {
            ZDTipsManager::sharedManager()->postError("操作失败");
            return;
        }
        if (brandData->isFollowed == kFollowed) {
            brandData->isFollowed = kNotFollowed;
            ZDTipsManager::sharedManager()->postSuccess("取消关注成功");
        } else {
            brandData->isFollowed = kFollowed;
            ZDTipsManager::sharedManager()->postSuccess("关注成功");
        }
        updateFollowLabel();
        MyDarevCacheMgr::sharedInstance()->refreshBrands = true;
        base::NotificationCenter::defaultCenter().postNotificationName(ZDRefreshMyDarevLikesNotification);
    }
}

void NewBrandDetailViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                                     const std::shared_ptr<ZDResponseError>&) {
    if (request.publicCMDID == ZDLogicEngine_Feed::kCheckFollow) {
        flags.isUpdatingFollow = false;
    } else if (request.publicCMDID == ZDLogicEngine_Brand::kFocusBrand) {
        flags.isFollowing = false;
        ZDTipsManager::sharedManager()->postError("操作失败");
    }
}
