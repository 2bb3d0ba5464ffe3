#include "UI/Feed/FolloweeHomeController.h"

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/Followee.h"
#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Feed/FolloweeDetailController.h"
#include "UI/Feed/MyFolloweeCache.h"
#include "UI/Shop/ShopController.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/View.h"

std::shared_ptr<FolloweeHomeController> FolloweeHomeController::self() {
    return std::static_pointer_cast<FolloweeHomeController>(sharedFromThis());
}

FolloweeHomeController::~FolloweeHomeController() {
    if (shopCtrl_ && shopCtrl_->isViewLoaded()) shopCtrl_->view()->removeFromSuperview();
    if (feedListCtrl_ && feedListCtrl_->isViewLoaded()) feedListCtrl_->view()->removeFromSuperview();
    ZDLogicEngine_Feed::sharedEngine()->cancelRequest(this);
}

void FolloweeHomeController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    if (title()) navigationItem()->setTitle(*title());
    if (followee) {
        if (followee->followeeType == 2) {
            showShopView();
            return;
        }
        if (ZAPI::isLoggedIn() && followee->isFollow == 0)
            ZDLogicEngine_Feed::sharedEngine()->checkFollow(followee->followeeId, followeeRawId, followeeType, self());
        showNonShopView();
        return;
    }
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"), kLoadingOverTime);
    ZDLogicEngine_Feed::sharedEngine()->getFolloweeInfo(followeeId, followeeRawId, followeeType, self());
}

void FolloweeHomeController::showFollowee() {
    if (followee->followeeType == 2)
        showShopView();
    else
        showNonShopView();
}

void FolloweeHomeController::showShopView() {
    MyFolloweeCache::sharedInstance()->addShopFollowee(followee);
    auto page = ShopController::initWithShopId(followee->followeeRawId, std::nullopt, std::nullopt);
    auto shop = std::dynamic_pointer_cast<ShopController>(page);
    if (!shop) return;  // the supermarket's web page is not shown inside a followee's page
    shopCtrl_ = shop;
    shopCtrl_->shopNaviItem = navigationItem();
    shopCtrl_->shopViewType = 1;
    shopCtrl_->userTrackRecordV2 = userTrackRecordV2;
    giveNavigationController();
    addChildViewController(shopCtrl_);
    shopCtrl_->view()->setFrame(view()->bounds());
    view()->addSubview(shopCtrl_->view());
}

void FolloweeHomeController::showNonShopView() {
    feedListCtrl_ = FolloweeDetailController::create();
    feedListCtrl_->isShowHeader = true;
    if (followeeId >= 1 && followee->followeeId < 1) followee->followeeId = followeeId;
    feedListCtrl_->followeeRawId = followee->followeeRawId;
    feedListCtrl_->followeeType = followee->followeeType;
    feedListCtrl_->followee = followee;
    giveNavigationController();
    auto feedView = feedListCtrl_->view();
    feedView->setFrame(view()->bounds());
    feedView->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    view()->addSubview(feedView);
}

void FolloweeHomeController::giveNavigationController() {
    if (!navigationController()) {
        std::weak_ptr<FolloweeHomeController> weak = self();
        base::dispatchMainAfter(kNavigationDelay, [weak] {
            if (auto page = weak.lock()) page->delaySetNavigationController();
        });
        return;
    }
    delaySetNavigationController();
}

void FolloweeHomeController::delaySetNavigationController() {
    auto navigation = navigationController();
    if (shopCtrl_) shopCtrl_->setShopNavigationController(navigation);
    if (feedListCtrl_) feedListCtrl_->navCtrl = navigation;
}

void FolloweeHomeController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                                  const std::shared_ptr<ZDResponse>& data) {
    if (request.publicCMDID == ZDLogicEngine_Feed::kCheckFollow) {
        auto reply = std::dynamic_pointer_cast<ZDCheckFollowResponse>(data);
        if (reply && followee) followee->setIsFollow(reply->result);
        return;
    }
    if (request.publicCMDID != ZDLogicEngine_Feed::kFolloweeInfo || followee) return;
    auto reply = std::dynamic_pointer_cast<ZDFolloweeListResponse>(data);
    auto record = reply && !reply->followees.empty() ? std::dynamic_pointer_cast<Followee>(reply->followees.front())
                                                     : nullptr;
    if (!record) return;
    followee = record;
    showFollowee();
}

void FolloweeHomeController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                               const std::shared_ptr<ZDResponseError>& data) {
    ZDTipsManager::sharedManager()->postError(data ? data->errorString : std::string());
}
