#include "UI/Shop/ShopBriefController.h"

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "UI/Shop/ShopBriefView.h"
#include "base/Bundle.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

std::shared_ptr<ShopBriefController> ShopBriefController::initWithShopId(const std::string& shopId) {
    if (shopId.empty()) return nullptr;
    auto controller = ZDViewController::create<ShopBriefController>();
    controller->shopId = shopId;
    // The profile starts below the navigation bar, never under it.
    controller->edgesForExtendedLayout = ui::RectEdgeNone;
    return controller;
}

void ShopBriefController::loadView() {
    auto scroll = ui::ScrollView::create(ui::Screen::mainScreen()->applicationFrame());
    if (auto pattern = ZDImage::imageNamed("darev_bg_Detail_bg"))
        scroll->setBackgroundColor(ui::Color::patternImage(pattern));
    scroll->showsVerticalScrollIndicator = false;
    scroll->showsHorizontalScrollIndicator = false;
    scroll->alwaysBounceVertical = true;
    setView(scroll);
}

void ShopBriefController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(base::Bundle::localizedString("shop_brief_title"));
    // A view built again after the info came (a new view of the same screen) shows it at once.
    if (zozeShopInfo_)
        buildMainView();
    else
        loadZOZEShopInfo();
}

void ShopBriefController::loadZOZEShopInfo() {
    if (zozeRequest_) zozeRequest_->cancel();
    zozeRequest_ = ZOZEShopInfoSearchRequestEX::create();
    zozeRequest_->shopId = shopId;
    zozeRequest_->setDelegate(std::static_pointer_cast<ShopBriefController>(sharedFromThis()));
    zozeRequest_->requestDidFinishSelector = VADODServer::selector(&ShopBriefController::shopInfoLoaded);
    zozeRequest_->requestDidFailedSelector = VADODServer::selector(&ShopBriefController::shopInfoFailed);
    zozeRequest_->sendRequest();
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
}

void ShopBriefController::shopInfoLoaded(ZOZEShopInfoSearchRequestEX& request) {
    if (&request != zozeRequest_.get()) return;
    ZDTipsManager::sharedManager()->cleanUp(true);
    zozeShopInfo_ = request.buildShopInfoResult();
    buildMainView();
}

void ShopBriefController::shopInfoFailed(ZOZEShopInfoSearchRequestEX& request) {
    if (&request != zozeRequest_.get()) return;
    auto error = request.responseError();
    const std::string text = error ? error->errorString().value_or("") : "";
    ZDTipsManager::sharedManager()->postError(
        text.empty() ? base::Bundle::localizedString("common_network_error") : text);
}

void ShopBriefController::buildMainView() {
    if (mainView_) mainView_->removeFromSuperview();
    mainView_ = ShopBriefView::initWithShopInfo(zozeShopInfo_);
    if (!mainView_) return;
    mainView_->avaterImage = avaterImage;
    mainView_->shopItemCnt = shopItemCnt;
    mainView_->shopLikeCnt = shopLikeCnt;
    view()->addSubview(mainView_);
    if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view()))
        scroll->setContentSize({ShopBriefView::kWidth, ShopBriefView::kHeight});
    mainView_->setNeedsDisplay();
}
