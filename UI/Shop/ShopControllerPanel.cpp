// The shop page's side panel and its commands: the action page lies behind the whole app and
// is uncovered by sliding the app's root view aside; the commands it and the tool bar send
// open the chat, the shop's item list, the shop profile, the pin page, and switch between the
// shop's home and its feed.
#include <algorithm>
#include <cstdlib>

#include "Assist/UIDeviceEX.h"
#include "Assist/UIImageEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/Followee.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "UI/Chat/RidoIMController.h"
#include "UI/Chat/ZividorUtil.h"
#include "UI/Feed/FolloweeDetailController.h"
#include "UI/Feed/MyFolloweeCache.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Shop/DesktopShopServices.h"
#include "UI/Shop/ShopBriefController.h"
#include "UI/Shop/ShopController.h"
#include "UI/Shop/ShopHomeView.h"
#include "UI/Shop/ShopInfoFields.h"
#include "UI/Shop/ShopItemListController.h"
#include "UI/Shop/ShopToolBar.h"
#include "base/Bundle.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

// --- the action page -----------------------------------------------------------------------------

void ShopController::toggleActionPage() {
    auto tips = ZDTipsManager::sharedManager();
    if (tips->maskWindow && !tips->maskWindow->isHidden()) return;
    if (!shopInfoResult || !infoApplied_) return;
    if (!actionController_) makeActionPage();
    if (!maskView_) {
        auto navigation = pageNavigation();
        const ui::Rect bounds = navigation ? navigation->view()->bounds() : view()->bounds();
        maskView_ = ZDMaskView::create(bounds);
        maskView_->setBackgroundColor(ui::Color::clear());
        maskView_->delegate = self();
    }
    if (isActionPageVisible()) hideActionPage();
    else showActionPage();
}

void ShopController::makeActionPage() {
    auto window = ui::Window::keyWindow();
    if (window && !window->subviews().empty()) rootView_ = window->subviews().back();
    actionController_ = ShopActionController::create();
    actionController_->shopInfoResult = shopInfoResult;
    actionController_->categoryCellDataList = categoryRows_;
    actionController_->shopDelegate = self();
    actionController_->shopId = shopId;
    actionController_->feedCount = static_cast<int32_t>(feedCount_);
    actionController_->followerCount = static_cast<int32_t>(followerCount_);
    actionController_->followStatus = followState_;
    actionController_->extViewController = self();
    actionNavigation_ = ZDNavigationController::withNavigationBarClass(nullptr, nullptr);
    actionNavigation_->setViewControllers({actionController_});
    actionNavigation_->setGestureEnabled(false);
    actionNavigation_->setNavigationBarHidden(true, false);
    if (window) {
        actionNavigation_->view()->setFrame(window->bounds());
        window->insertSubviewAtIndex(actionNavigation_->view(), 0);
        // The container lies in the window outside any controller: it is told it appears, so
        // that it tells the action page when its screens come and go.
        actionNavigation_->beginAppearanceTransition(true, false);
        actionNavigation_->endAppearanceTransition();
    }
}

bool ShopController::isActionPageVisible() const {
    auto root = rootView_.lock();
    return root && root->frame().origin.x < 0;
}

void ShopController::setPageGestureEnabled(bool enabled) {
    if (auto navigation = std::dynamic_pointer_cast<ZDNavigationController>(pageNavigation()))
        navigation->setGestureEnabled(enabled);
}

void ShopController::showActionPage() {
    track("Button-ShowShopSiftPage");
    setPageGestureEnabled(false);
    std::weak_ptr<ui::View> root = rootView_;
    const bool from7 = DeviceSystemMajorVersion() >= 7;
    ui::View::animateWithDuration(kPanelDuration, 0, ui::AnimationOptions::CurveEaseInOut, [root, from7] {
        if (auto view = root.lock()) {
            ui::Rect frame = view->frame();
            frame.origin.x = -kPanelSlide;
            if (from7) frame.origin.y += 20;
            view->setFrame(frame);
        }
    });
    if (auto navigation = pageNavigation(); navigation && maskView_) navigation->view()->addSubview(maskView_);
}

void ShopController::hideActionPage() {
    setPageGestureEnabled(true);
    if (auto root = rootView_.lock()) {
        std::weak_ptr<ui::View> weak = root;
        ui::View::animateWithDuration(kPanelDuration, 0, ui::AnimationOptions::CurveEaseInOut, [weak] {
            if (auto view = weak.lock()) {
                ui::Rect frame = view->frame();
                frame.origin = {0, 0};
                view->setFrame(frame);
            }
        });
    }
    if (maskView_) {
        maskView_->removeFromSuperview();
        maskView_.reset();
    }
}

void ShopController::didTouchMask(ZDMaskView&) {
    track("Mask-HideShopSiftPage");
    hideActionPage();
}

void ShopController::removeSidePanel() {
    if (actionNavigation_ && actionNavigation_->isViewLoaded()) {
        auto container = actionNavigation_->view();
        // A screen pushed over the action page hid the window's other views: they come back.
        if (auto window = container->superview(); window && window->subviews().back() == container)
            for (const auto& subview : window->subviews()) subview->setHidden(false);
        container->removeFromSuperview();
    }
    if (maskView_) maskView_->removeFromSuperview();
    if (auto root = rootView_.lock(); root && root->frame().origin.x < 0) {
        ui::Rect frame = root->frame();
        frame.origin = {0, 0};
        root->setFrame(frame);
    }
    pinService_.reset();
}

void ShopController::setActionPageFollowed(bool followed) {
    if (actionController_) actionController_->setShopFollowSatus(followed);
}

void ShopController::setActionPageCollected(bool collected) {
    if (actionController_) actionController_->setShopCollectStatus(collected);
}

// --- the commands --------------------------------------------------------------------------------

void ShopController::chatClick(const std::shared_ptr<ui::NavigationController>& navigation) {
    track("Button-ChatSeller");
    std::weak_ptr<ui::NavigationController> weak = navigation;
    const std::string nick = sellerNick;
    ZividorUtil::ensureZividorLoginedWithHandler([weak, nick] {
        auto target = weak.lock();
        if (!target) return;
        auto chat = RidoIMController::initWithSellerName(nick);
        chat->isFromShop = true;
        target->pushViewController(chat, true);
    });
}

void ShopController::searchInShopClick(const std::shared_ptr<ui::NavigationController>& navigation) {
    track("Button-SearchInShop");
    if (!navigation) return;
    auto list = ShopItemListController::create();
    list->shopId = shopId;
    list->showSearch = true;
    list->setTitle(base::Bundle::localizedString("shop_itemlist_all"));
    list->unionId = unionId;
    navigation->pushViewController(list, true);
}

void ShopController::shopDetailClick(const std::shared_ptr<ui::NavigationController>& navigation) {
    track("Button-ShopInfo");
    auto brief = ShopBriefController::initWithShopId(shopId);
    if (!brief || !navigation) return;
    const std::string picture = shopInfoResult ? shopInfoText(shopInfoResult->picUrl) : std::string();
    auto avatar = picture.empty() ? nullptr : ZDURLCache::sharedCache()->imageWithUrl(picture);
    brief->avaterImage = avatar ? avatar : ZDImage::imageNamed("darev_shop_default");
    if (auto home = homeView()) {
        brief->shopItemCnt = static_cast<uint64_t>(std::max(0, home->totolItem));
        brief->shopLikeCnt = static_cast<uint64_t>(std::max(0, home->likeNum));
    }
    navigation->pushViewController(brief, true);
}

void ShopController::add2DesktopClick() {
    if (DeviceSystemMajorVersion() >= 7) {
        ZDTipsManager::sharedManager()->postMessage(kPinRefusedTip);
        return;
    }
    UserTrackManagerV2::ctrlClicked("Button-AddToDesktop", UTPage(*this), base::Json{{"shop_id", shopId}});
    pinService_.reset();
    std::string picture = shopInfoResult ? shopInfoText(shopInfoResult->picUrl) : std::string();
    if (picture.empty()) picture = defaultLogoURL();
    auto image = ZDURLCache::sharedCache()->imageWithUrl(picture);
    if (!image) image = ZDImage::imageNamed("darev_default_100");
    const double side = UIDeviceEX::isRetinaScreen() ? 114 : 57;
    if (image) image = UIImageEX::scaleToSize(image, {side, side});
    char* end = nullptr;
    const long long id = std::strtoll(shopId.c_str(), &end, 10);
    pinService_ = DesktopShopServices::create();
    pinService_->createDesktopShop(end && *end == '\0' ? id : 0, image,
                                   shopInfoResult ? shopInfoText(shopInfoResult->title) : std::string());
}

void ShopController::homeClick() {
    track("Button-Shop-ToHome");
    if (feedController_ && feedController_->isViewLoaded()) feedController_->view()->removeFromSuperview();
    hideActionPage();
}

void ShopController::paperClick() {
    track("Button-Shop-ToFeed");
    hideActionPage();
    if (!feedController_) makeFeedController(false);
    auto feed = feedController_->view();
    ui::Rect frame = feed->frame();
    frame.origin.y = 0;
    feed->setFrame(frame);
    // Under the tool bar, which stays over the shop's content.
    if (shopToolBar_ && shopToolBar_->superview() == view()) view()->insertSubviewBelowSubview(feed, shopToolBar_.get());
    else view()->addSubview(feed);
    feedController_->updateListHeight(view()->bounds().height());
}

void ShopController::makeFeedController(bool embedded) {
    feedController_ = FolloweeDetailController::create();
    feedController_->followeeType = 2;
    feedController_->followeeRawId = shopId;
    if (embedded) {
        feedController_->isShowHeader = true;
        auto record = MyFolloweeCache::sharedInstance()->findShopFollowee(shopId);
        if (!record) {
            record = KVModel::modelWithJSON<Followee>(
                base::Json{{"followeeType", 2},
                           {"followeeRawId", shopId},
                           {"name", shopInfoResult ? shopInfoText(shopInfoResult->title) : std::string()},
                           {"avatar", shopInfoResult ? shopInfoText(shopInfoResult->picUrl) : std::string()}});
        }
        feedController_->followee = record;
        followee_ = record;
        if (auto navigation = shopNavigationController_.lock()) feedController_->navCtrl = navigation;
        else feedController_->navCtrl = navigationController();
    } else {
        feedController_->navCtrl = navigationController();
    }
    feedController_->view()->setFrame(view()->bounds());
    feedController_->view()->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
}
