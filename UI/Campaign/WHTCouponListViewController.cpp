#include "UI/Campaign/WHTCouponListViewController.h"

#include "Assist/ZDImage.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Campaign/WHTCheckinKit.h"
#include "UI/Kit/ZDNavigationController.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"

namespace {
constexpr char kCouponCellIdentifier[] = "coupon_cell";
}

std::shared_ptr<WHTCouponListViewController> WHTCouponListViewController::initWithSellerId(const std::string& sellerId) {
    auto screen = ZDViewController::create<WHTCouponListViewController>();
    screen->setTabBarHidden(true);
    screen->setBackgroundImageHidden(true);
    screen->sellerId = sellerId;
    return screen;
}

void WHTCouponListViewController::viewDidLoad() {
    WHTBaseViewController::viewDidLoad();
    setNavTitle("优惠券");
    const ui::Size V = view()->bounds().size;
    tableView = ui::TableView::create({-5, 0, V.width + 10, V.height - 44}, ui::TableViewStyle::Grouped);
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->rowHeight = 114;
    tableView->autoresizingMask = ui::Autoresizing::FlexibleBottomMargin;
    auto self = std::static_pointer_cast<WHTCouponListViewController>(sharedFromThis());
    tableView->setDelegate(self);
    tableView->setDataSource(self);
    view()->addSubview(tableView);
    requestSellerCoupons();
}

void WHTCouponListViewController::requestSellerCoupons() {
    removeNoResultView();
    showLoadingGifView("加载中...");
    WHTLogicEngine_GetCoupons::sharedEngine()->getCoupons(
        sellerId, std::static_pointer_cast<WHTCouponListViewController>(sharedFromThis()));
}

std::shared_ptr<ui::TableViewCell> WHTCouponListViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                              const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<WHTTMCouponCell>(table.dequeueReusableCellWithIdentifier(kCouponCellIdentifier));
    if (!cell) cell = WHTTMCouponCell::create(kCouponCellIdentifier);
    if (path.section >= 0 && path.section < static_cast<int>(coupons.size()))
        cell->setObject(coupons[static_cast<size_t>(path.section)], path.section % 4);
    cell->accessibilityIdentifier = "coupon-" + std::to_string(path.section);
    return cell;
}

std::shared_ptr<ui::View> WHTCouponListViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
    auto view = ui::View::create({0, 0, 320, 1});
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

std::shared_ptr<ui::View> WHTCouponListViewController::tableViewViewForFooterInSection(ui::TableView&, int) {
    auto view = ui::View::create({0, 0, 320, 1});
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

void WHTCouponListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.section < 0 || path.section >= static_cast<int>(coupons.size())) return;
    applyCouponId = coupons[static_cast<size_t>(path.section)]->activityId;
    applySelectedCoupon();
}

void WHTCouponListViewController::applySelectedCoupon() {
    if (ZAPI::isLoggedIn()) {
        showLoadingGifView("领取中...");
        WHTLogicEngine_ApplyCoupon::sharedEngine()->applyCoupon(
            applyCouponId, sellerId, ZAPI::userId(), std::static_pointer_cast<WHTCouponListViewController>(sharedFromThis()));
        return;
    }
    auto login = MyDarevLoginViewController::create();
    login->setDelegate(std::static_pointer_cast<WHTCouponListViewController>(sharedFromThis()));
    presentViewController(ZDNavigationController::withRootViewController(login), true);
}

void WHTCouponListViewController::myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController&) {
    std::weak_ptr<WHTCouponListViewController> weak = std::static_pointer_cast<WHTCouponListViewController>(sharedFromThis());
    base::RunLoop::main().postDelayed(0.5, weak, [weak] {
        if (auto screen = weak.lock()) screen->applySelectedCoupon();
    });
}

void WHTCouponListViewController::myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController&) {
    dismissViewController(true);
}

void WHTCouponListViewController::whtLogicEngineSuccess(WHTLogicEngine&, WHTURLRequest& request,
                                                        const std::shared_ptr<WHTURLResponse>& data) {
    hideLoadingGifView();
    if (request.publicCMDID == WHTLogicEngine_GetCoupons::kCommand) {
        auto reply = std::dynamic_pointer_cast<WHTGetCouponsResponse>(data);
        coupons = reply ? reply->couponList : decltype(coupons){};
        tableView->reloadData();
        if (coupons.empty()) {
            removeNoResultView();
            noResultView = addNoResultPageWithImage("wht_noresult_coupon",
                                                    base::Bundle::localizedString("WhtCouponListNoResultString"), {});
        }
        return;
    }
    if (request.publicCMDID != WHTLogicEngine_ApplyCoupon::kCommand) return;
    // Only a claim the service answered "success" is one; another answer shows its message.
    auto reply = std::dynamic_pointer_cast<WHTApplyCouponResponse>(data);
    if (reply && reply->status == "success")
        addTip("领取优惠券成功，赶快去消费吧！", 2.0);
    else
        addTip(reply && !reply->tips.empty() ? reply->tips : "领取失败，请稍候重试", 2.0);
}

void WHTCouponListViewController::whtLogicEngineFail(WHTLogicEngine&, WHTURLRequest& request,
                                                     const std::shared_ptr<WHTResponseError>& error) {
    hideLoadingGifView();
    if (request.publicCMDID == WHTLogicEngine_ApplyCoupon::kCommand) {
        // A refusal shows the service's reason; a connection failure the connection text.
        std::string text;
        if (error && isConnectionFailure(*error))
            text = base::Bundle::localizedString("WhtNetworkConnectErrorString");
        else if (error)
            text = error->errorString;
        addTip(text, 2.0);
        return;
    }
    if (request.publicCMDID != WHTLogicEngine_GetCoupons::kCommand) return;
    std::weak_ptr<WHTCouponListViewController> weak = std::static_pointer_cast<WHTCouponListViewController>(sharedFromThis());
    showFailurePage(error ? *error : WHTResponseError(), [weak] {
        if (auto screen = weak.lock()) screen->requestSellerCoupons();
    });
    if (auto stripes = ZDImage::imageNamed("wht_checkin_stripes_bg"))
        noResultView->setBackgroundColor(ui::Color::patternImage(stripes));
}
