#include "UI/VIP/VIPCouponListViewController.h"

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDLogicEngine_VIP.h"
#include "Logic/Engine/ZDVIPModels.h"
#include "UI/Shop/ShopController.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "ui/NavigationController.h"

void vipOpenShop(ZDViewController& screen, const std::optional<std::string>& shopId) {
    if (!shopId || shopId->empty() || vipIdValue(shopId) == 0) return;
    auto shop = ShopController::initWithShopId(*shopId, std::nullopt, std::nullopt);
    if (auto navigation = screen.navigationController(); navigation && shop) navigation->pushViewController(shop, true);
}

VIPCouponListViewController::~VIPCouponListViewController() {
    if (couponListTableView) {
        couponListTableView->setDelegate(nullptr);
        couponListTableView->setDataSource(nullptr);
    }
    if (refreshView) refreshView->delegate.reset();
}

void VIPCouponListViewController::init() {
    VIPClubScreen::init();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the list starts under the navigation bar
}

void VIPCouponListViewController::loadView() {
    ZDViewController::loadView();
    view()->setBackgroundColor(ui::Color::patternImage(ZDImage::imageNamed("darev_bg_Detail_bg")));
    auto self = std::static_pointer_cast<VIPCouponListViewController>(shared_from_this());
    couponListTableView = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    couponListTableView->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    couponListTableView->setBackgroundColor(ui::Color::clear());
    couponListTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    couponListTableView->setDataSource(self);
    couponListTableView->setDelegate(self);
    view()->addSubview(couponListTableView);
    refreshView = ZDRefreshControl::create(couponListTableView);
    refreshView->delegate = self;
    refreshView->refreshLastUpdatedDate();
    loadMoreView = ZDLoadMoreView::create({0, 0, couponListTableView->frame().size.width, 50});
    loadMoreView->delegate = self;
    couponListTableView->addSubview(loadMoreView);
    initEmptyView(couponListTableView->frame().size.height);
}

void VIPCouponListViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    currentPage = 1;
    isReloading = isLoadingMore = false;
    couponListHasMore = true;
    userLevel.reset();
    couponList.clear();
    setTitle(base::Bundle::localizedString("vip_coupon_title"));
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    askPage();
    isReloading = true;
}

void VIPCouponListViewController::askPage() {
    ZDLogicEngine_VIP::sharedEngine()->getVIPCouponListAtPage(
        currentPage, kPageSize, std::static_pointer_cast<VIPCouponListViewController>(shared_from_this()));
}

int VIPCouponListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(couponList.size());
}

std::shared_ptr<ui::TableViewCell> VIPCouponListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<CouponItemCell>(table.dequeueReusableCellWithIdentifier("couponListItemCell"));
    if (!cell) cell = CouponItemCell::create("couponListItemCell");
    cell->delegate = std::static_pointer_cast<VIPCouponListViewController>(shared_from_this());
    if (static_cast<size_t>(path.row) < couponList.size()) {
        const auto& coupon = couponList[static_cast<size_t>(path.row)];
        cell->resetItemCell(coupon, coupon && isTaken(coupon->activityId));
    }
    return cell;
}

void VIPCouponListViewController::offerTaken() {
    if (couponListTableView) couponListTableView->reloadData();
}

std::optional<double> VIPCouponListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return CouponItemCell::getCellHeight(nullptr);
}

void VIPCouponListViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (refreshView) refreshView->refreshScrollViewDidScroll();
    if (scrollView.contentOffset().y > 0 && !couponList.empty() && loadMoreView)
        loadMoreView->loadMoreScrollViewDidScroll(scrollView);
}

void VIPCouponListViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (refreshView) refreshView->refreshScrollViewDidEndDragging();
}

void VIPCouponListViewController::refreshDidTriggerRefresh(ZDRefreshControl&) {
    if (isLoadingMore) return;
    isReloading = true;
    currentPage = 1;
    isLoadingMore = false;
    askPage();
}

bool VIPCouponListViewController::refreshDataSourceIsLoading(ZDRefreshControl&) { return isReloading; }

std::optional<base::Date> VIPCouponListViewController::refreshDataSourceLastUpdated(ZDRefreshControl&) {
    if (!lastRefreshDate) lastRefreshDate = base::Date(base::Clock::now());
    return lastRefreshDate;
}

void VIPCouponListViewController::loadMoreScrollViewDidTriggerLoadMore(ZDLoadMoreView&) {
    if (isReloading) return;
    isLoadingMore = true;
    currentPage += 1;
    askPage();
}

bool VIPCouponListViewController::loadMoreScrollViewIsLoading(ZDLoadMoreView&) { return isLoadingMore; }
bool VIPCouponListViewController::loadMoreScrollViewNeedLoadMore(ZDLoadMoreView&) { return couponListHasMore; }

void VIPCouponListViewController::onCellButtonClick(CouponItemCell&,
                                                    const std::shared_ptr<ZDLogicModel_VIPCouponItem>& coupon) {
    buyCoupon(coupon);
}

void VIPCouponListViewController::onShopButtonClick(CouponItemCell&,
                                                    const std::shared_ptr<ZDLogicModel_VIPCouponItem>& coupon) {
    if (coupon) vipOpenShop(*this, coupon->shopId);
}

void VIPCouponListViewController::pageEnded() {
    if (couponListTableView) {
        handleEmptyView(*couponListTableView, couponList.empty());
        addFootView(*couponListTableView, !couponList.empty());
    }
}

void VIPCouponListViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&,
                                                       const std::shared_ptr<ZDResponse>& data) {
    ZDTipsManager::sharedManager()->cleanUp(false);
    if (handleClubReply(data)) return;
    auto page = std::dynamic_pointer_cast<ZDVIPCouponListResponse>(data);
    if (!page) return;
    couponListHasMore = page->hasMore;
    if (isLoadingMore) {
        couponList.insert(couponList.end(), page->couponItemArray.begin(), page->couponItemArray.end());
        couponListTableView->reloadData();
        isLoadingMore = false;
        loadMoreView->loadMoreScrollViewDidFinishedLoading(*couponListTableView);
    } else {
        couponList = page->couponItemArray;
        couponListTableView->reloadData();
        isReloading = false;
        lastRefreshDate = base::Date(base::Clock::now());
        refreshView->refreshScrollViewDidFinishedLoading();
    }
    pageEnded();
}

void VIPCouponListViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                                    const std::shared_ptr<ZDResponseError>& error) {
    ZDTipsManager::sharedManager()->cleanUp(false);
    if (handleClubFailure(error)) return;
    if (!error || error->publicCMDID != ZDLogicEngine_VIP::kCouponList) return;
    if (isLoadingMore) {
        currentPage -= 1;
        isLoadingMore = false;
        loadMoreView->loadMoreScrollViewDidFinishedLoading(*couponListTableView);
    } else {
        isReloading = false;
        lastRefreshDate = base::Date(base::Clock::now());
        refreshView->refreshScrollViewDidFinishedLoading();
    }
    if (couponListTableView) handleEmptyView(*couponListTableView, couponList.empty());
}
