// The shop page's follow and collect: the followers count and follow state on the tool bar,
// the follow and collect commands (behind the login box for a shopper who is not logged in,
// completed after the login) and the servers' replies. The tool bar follows every change of
// the follow state; a follow the server refuses as already made (-206) counts as made.
#include <cstdio>

#include "Assist/ZDTipsManager.h"
#include "Assist/ZDImage.h"
#include "Logic/Engine/Followee.h"
#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDLogicEngine_IntlBrand.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Gateway/KVAddCollectRequestEx.h"
#include "Logic/Gateway/KVCollectStatusRequestEx.h"
#include "Logic/Gateway/KVManageCollectRequestEx.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Feed/MyFolloweeCache.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/Shop/ShopController.h"
#include "UI/Shop/ShopToolBar.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace shop_follow {

// The server's code for a follow already made.
constexpr int32_t kAlreadyFollowed = -206;
// Posted when the shopper's collections changed, for the personal centre.
constexpr char kRefreshLikes[] = "ZDRefreshMyDarevLikesNotification";

}  // namespace shop_follow

std::string ShopController::followersText(int64_t count) {
    char text[32];
    if (count <= 10000) std::snprintf(text, sizeof text, "%ld", static_cast<long>(count));
    else std::snprintf(text, sizeof text, "%.1f万", static_cast<double>(static_cast<float>(count) / 10000.0f));
    return text;
}

void ShopController::updateShopToolBar(const Followee& followee) {
    if (shopToolBar_) shopToolBar_->followersLabel()->setText(followersText(followee.followNumber));
    followerCount_ = followee.followNumber;
    feedCount_ = followee.feedNumber;
    setFollowState(followee.isFollow);
}

void ShopController::setFollowState(int state) {
    followState_ = state;
    shopToolBarFollowStateChange();
}

void ShopController::shopToolBarFollowStateChange() {
    if (!shopToolBar_) return;
    const bool followed = followState_ == kFollowed;
    if (auto icon = std::dynamic_pointer_cast<ui::ImageView>(shopToolBar_->viewWithTag(kFollowButtonTag)))
        icon->setImage(ZDImage::imageNamed(followed ? "darev_shop_toolbar_3" : "darev_shop_toolbar_1"));
    if (auto title = std::dynamic_pointer_cast<ui::Label>(shopToolBar_->viewWithTag(kFollowButtonTag + 1)))
        title->setText(base::Bundle::localizedString(followed ? "ZD_DeleteFollowee" : "shop_follow_btn_title"));
}

void ShopController::toolBarFollowButtonPressed() {
    if (followState_ == kFollowed) followShopClick(true);
    else if (followState_ == kNotFollowed) followShopClick(false);
    else ZDTipsManager::sharedManager()->postError(kCannotFollowTip);
}

void ShopController::followShopClick(bool followed) {
    track("Button-FollowShop");
    if (!ZAPI::isLoggedIn()) {
        loginBox_ = ZDPortableLogin::create();
        loginBox_->infoTag = kFollowLoginTag;
        loginBox_->delegate = self();
        loginBox_->showLoginBox();
        return;
    }
    sendFollow(!followed);
}

void ShopController::sendFollow(bool follow) {
    if (shopId.empty()) return;
    auto engine = ZDLogicEngine_Feed::sharedEngine();
    if (follow) engine->follow(0, shopId, 2, self());
    else engine->unfollow(0, shopId, 2, self());
}

void ShopController::requestFollowShopStatus() {
    if (shopId.empty()) return;
    ZDLogicEngine_Feed::sharedEngine()->checkFollow(0, shopId, 2, self());
    // Asked alongside, as the page always has; its answer is not used here.
    ZDLogicEngine_DarevMarketEntry::sharedEngine()->getMarketEntry(self());
}

void ShopController::zdPortableLoginSuccess(ZDPortableLogin&) {
    requestCollectShopStatus();
    requestFollowShopStatus();
}

// --- collect -----------------------------------------------------------------------------------

void ShopController::collectShopClick(bool collected) {
    track("Button-CollectShop");
    if (!ZAPI::isLoggedIn()) {
        loginBox_ = ZDPortableLogin::create();
        loginBox_->infoTag = kCollectLoginTag;
        loginBox_->delegate = self();
        loginBox_->showLoginBox();
        return;
    }
    if (collected) sendUncollect();
    else sendCollect();
}

void ShopController::sendCollect() {
    if (collectRequest_) collectRequest_->cancel();
    collectRequest_ = KVAddCollectRequestEx::create();
    collectRequest_->itemType = 0;
    collectRequest_->itemId = shopId;
    collectRequest_->setDelegate(self());
    collectRequest_->requestDidFinishSelector = VADODServer::selector(&ShopController::collectDidFinish);
    collectRequest_->requestDidFailedSelector = VADODServer::selector(&ShopController::collectDidFail);
    collectRequest_->sendRequest();
}

void ShopController::sendUncollect() {
    if (uncollectRequest_) uncollectRequest_->cancel();
    uncollectRequest_ = KVManageCollectRequestEx::create();
    uncollectRequest_->function = "delShop";
    uncollectRequest_->infoId = shopId;
    uncollectRequest_->setDelegate(self());
    uncollectRequest_->requestDidFinishSelector = VADODServer::selector(&ShopController::uncollectDidFinish);
    uncollectRequest_->requestDidFailedSelector = VADODServer::selector(&ShopController::uncollectDidFail);
    uncollectRequest_->sendRequest();
}

void ShopController::collectsChanged() {
    MyDarevCacheMgr::sharedInstance()->refreshCollectShop = true;
    base::NotificationCenter::defaultCenter().postNotificationName(shop_follow::kRefreshLikes);
}

void ShopController::collectDidFinish(KVAddCollectRequestEx& request) {
    if (&request != collectRequest_.get()) return;
    auto keep = self();
    collectRequest_.reset();
    ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString("MyShopCollect_success"));
    setActionPageCollected(true);
    UserTrackManagerV2::sendActionRecordtoUserTrack(userTrackRecordV2, "collect", "shop_id", shopId, "收藏店铺",
                                                    UTPage(*this));
    collectsChanged();
}

void ShopController::collectDidFail(KVAddCollectRequestEx& request) {
    if (&request != collectRequest_.get()) return;
    auto keep = self();
    collectRequest_.reset();
    hideActionPage();
    ZDTipsManager::sharedManager()->postError(base::Bundle::localizedString("MyShopCollect_fail"));
}

void ShopController::uncollectDidFinish(KVManageCollectRequestEx& request) {
    if (&request != uncollectRequest_.get()) return;
    auto keep = self();
    uncollectRequest_.reset();
    ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString("MyShopCancellCollect_success"));
    setActionPageCollected(false);
    collectsChanged();
}

void ShopController::uncollectDidFail(KVManageCollectRequestEx& request) {
    if (&request != uncollectRequest_.get()) return;
    auto keep = self();
    uncollectRequest_.reset();
    hideActionPage();
    ZDTipsManager::sharedManager()->postError(base::Bundle::localizedString("MyShopCancellCollect_fail"));
}

void ShopController::requestCollectShopStatus() {
    if (shopId.empty()) return;
    if (collectStatusRequest_) collectStatusRequest_->cancel();
    collectStatusRequest_ = KVCollectStatusRequestEx::create();
    collectStatusRequest_->itemType = 0;
    collectStatusRequest_->itemID = shopId;
    collectStatusRequest_->setDelegate(self());
    collectStatusRequest_->requestDidFinishSelector = VADODServer::selector(&ShopController::collectStatusDidFinish);
    collectStatusRequest_->sendRequest();  // a failed check changes nothing
}

void ShopController::collectStatusDidFinish(KVCollectStatusRequestEx& request) {
    if (&request != collectStatusRequest_.get()) return;
    auto keep = self();
    collectStatusRequest_.reset();
    const bool collected = request.isCollect();
    if (loginBox_ && loginBox_->infoTag == kCollectLoginTag) {
        // The login was raised by the collect command: complete it.
        if (!collected) {
            sendCollect();
            return;
        }
        ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString("MyShopCollect_already"));
        setActionPageCollected(true);
        return;
    }
    setActionPageCollected(collected);
}

void ShopController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                          const std::shared_ptr<ZDResponse>& data) {
    auto keep = self();
    auto tips = ZDTipsManager::sharedManager();
    switch (request.publicCMDID) {
    case ZDLogicEngine_Feed::kCheckFollow: {
        auto reply = std::dynamic_pointer_cast<ZDCheckFollowResponse>(data);
        if (!reply) return;
        const int state = reply->result;
        if (followee_) followee_->setIsFollow(state);
        if (loginBox_ && loginBox_->infoTag == kFollowLoginTag) {
            // The login was raised by the follow command: complete it.
            if (state == kFollowed) {
                tips->postSuccess(base::Bundle::localizedString("MyShopFollow_already"));
                setFollowState(state);
                setActionPageFollowed(true);
            } else {
                setFollowState(state);
                sendFollow(true);
            }
            return;
        }
        setFollowState(state);
        setActionPageFollowed(state == kFollowed);
        return;
    }
    case ZDLogicEngine_Feed::kFollow:
        followSucceeded();
        return;
    case ZDLogicEngine_Feed::kUnfollow:
        tips->postSuccess(base::Bundle::localizedString("MyShopUnfollow_success"));
        setActionPageFollowed(false);
        if (followee_) followee_->setIsFollow(kNotFollowed);
        setFollowState(kNotFollowed);
        return;
    case ZDLogicEngine_Feed::kFolloweeInfo: {
        auto reply = std::dynamic_pointer_cast<ZDFolloweeListResponse>(data);
        if (!reply || reply->followees.empty()) return;
        auto followee = std::dynamic_pointer_cast<Followee>(reply->followees.front());
        if (!followee) return;
        followee_ = followee;
        if (followee->followeeRawId.empty()) followee->followeeRawId = shopId;
        if (followee->followeeType == 0) followee->followeeType = 2;
        MyFolloweeCache::sharedInstance()->addShopFollowee(followee);
        updateShopToolBar(*followee);
        return;
    }
    default:
        return;
    }
}

void ShopController::followSucceeded() {
    ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString("MyShopFollow_success"));
    setActionPageFollowed(true);
    if (followee_) followee_->setIsFollow(kFollowed);
    setFollowState(kFollowed);
    UserTrackManagerV2::sendActionRecordtoUserTrack(userTrackRecordV2, "follow", "shop_id", shopId, "店铺页关注店铺",
                                                    UTPage(*this));
}

void ShopController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                       const std::shared_ptr<ZDResponseError>& data) {
    auto keep = self();
    if (request.publicCMDID == ZDLogicEngine_Feed::kFolloweeInfo) {
        // No record: nothing to show, and nothing to follow from the tool bar.
        if (shopToolBar_) shopToolBar_->followersLabel()->setText("0");
        followerCount_ = 0;
        feedCount_ = 0;
        setFollowState(kCannotFollow);
        return;
    }
    if (request.publicCMDID == ZDLogicEngine_Feed::kFollow && data && data->errorCode == shop_follow::kAlreadyFollowed) {
        // Followed already: the page shows it as followed everywhere.
        setActionPageFollowed(true);
        if (followee_) followee_->setIsFollow(kFollowed);
        setFollowState(kFollowed);
        return;
    }
    if (data) ZDTipsManager::sharedManager()->postError(data->errorString);
}
