// The theme page's likes (on the server when logged in, in the local like list otherwise),
// its follow of the theme's source behind the login box, the source's own page, and the
// surprise egg floating over the page. Egg actions come from the server: they go through the
// shell's allow-list for outside strings.
#include "UI/Brand/ThemeMultiController.h"

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Database/ZDLocalEggManager.h"
#include "Logic/Database/ZDLocalLikeManager.h"
#include "Logic/Engine/FMDetailModel.h"
#include "Logic/Engine/ZDLikeItemModel.h"
#include "Logic/Engine/ZDLogicEngine_Egg.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDLogicEngine_Like.h"
#include "Logic/Engine/ZDLogicModel_Egg.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Feed/FolloweeHomeController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/MyCenter/MyDarevViewController.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace theme_actions {

// Changes the card's model and bar to the liked or not-liked look.
void showLiked(MChannelItemView& card, bool liked) {
    auto model = card.detailModel;
    if (!model)
        return;
    model->isLiked = liked;
    model->likeCnt += liked ? 1 : -1;
    model->leftBtnTitle = ThemeMultiController::likeTitle(model->likeCnt);
    if (card.toolbar) {
        card.toolbar->setLikeStateIcon(ZDImage::imageNamed(liked ? "darev_icon_radio_like_down" : "darev_icon_radio_like"),
                                       true);
        card.toolbar->configControl(*model->leftBtnTitle);
    }
}

}  // namespace theme_actions

int32_t ThemeMultiController::followeeType() const { return srcType == 1 ? 4 : srcType; }

// --- likes ---------------------------------------------------------------------------------

void ThemeMultiController::setLikeState(bool liked, MChannelItemView& view, int64_t itemId,
                                        const std::optional<std::string>& vaziriId) {
    UserTrackManagerV2::ctrlClicked(liked ? "Button-FMChannel-ItemUnlike" : "Button-FMChannel-ItemLike", UTPage(*this));
    currentItemId = itemId;
    const std::string id = std::to_string(itemId);
    auto likes = ZDLocalLikeManager::sharedManager();
    if (ZAPI::isLoggedIn()) {
        likes->removeLike(id, "");
        std::weak_ptr<MChannelItemView> card = std::static_pointer_cast<MChannelItemView>(view.sharedFromThis());
        if (liked)
            ZDLogicEngine_Like::sharedEngine()->delLikeIid(itemId, self(), card);
        else
            ZDLogicEngine_Like::sharedEngine()->addLikeIid(itemId, vaziriId, self(), card);
        itemflags.needLoading = true;
        std::weak_ptr<ThemeMultiController> weak = self();
        base::RunLoop::main().postDelayed(kLikeLoadingDelay, weak, [weak] {
            auto page = weak.lock();
            if (page && page->itemflags.needLoading)
                ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
        });
        return;
    }
    if (liked) {
        likes->removeLike(id, "");
        theme_actions::showLiked(view, false);
        return;
    }
    ZDLikeItemModel item;
    item.iId = itemId;
    item.vaziriPid = vaziriId.value_or("");
    if (auto refused = likes->add2Like(item, "")) {
        ZDTipsManager::sharedManager()->postError(*refused);
        return;
    }
    theme_actions::showLiked(view, true);
}

void ThemeMultiController::handleLikeResult(ZDURLRequest& request, bool liked) {
    itemflags.needLoading = false;
    const auto* card = std::any_cast<std::weak_ptr<MChannelItemView>>(&request.userInfo);
    if (auto view = card ? card->lock() : nullptr)
        theme_actions::showLiked(*view, liked);
    if (liked)
        UserTrackManagerV2::sendActionRecordtoUserTrack(userTrackRecordV2, "like", "item_id",
                                                        std::to_string(currentItemId), "主题页喜欢", UTPage(*this));
    auto cache = MyDarevCacheMgr::sharedInstance();
    cache->refreshCollectItem = true;
    cache->refreshCollectItemOnWeb = true;
    base::NotificationCenter::defaultCenter().postNotificationName(ZDRefreshMyDarevLikesNotification);
}

// --- the source and its follow -------------------------------------------------------------

void ThemeMultiController::radioDetailHeaderToolbarIndex(RadioDetailHeaderToolbar&, int index) {
    if (index == 0) {
        openSource();
        return;
    }
    if (index != 1)
        return;
    base::Json args;
    if (themeId > 0)
        args = {{"themeID", themeId}, {"themeName", albumName}};
    UserTrackManagerV2::ctrlClicked(themeflags.followState == 2 ? "Button-FMTheme-UnFollow" : "Button-FMTheme-Follow",
                                    UTPage(*this), args);
    if (ZAPI::isLoggedIn()) {
        ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
        if (themeflags.followState == 2)
            ZDLogicEngine_Feed::sharedEngine()->unfollow(0, srcId, followeeType(), self());
        else
            ZDLogicEngine_Feed::sharedEngine()->follow(0, srcId, followeeType(), self());
        return;
    }
    portableLogin = ZDPortableLogin::create();
    portableLogin->infoTag = kFollowLoginTag;
    portableLogin->delegate = self();
    portableLogin->showLoginBox();
}

void ThemeMultiController::followSource() {
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    ZDLogicEngine_Feed::sharedEngine()->follow(0, srcId, followeeType(), self());
}

void ThemeMultiController::openSource() {
    auto home = FolloweeHomeController::create();
    home->followeeRawId = srcId;
    home->followeeType = followeeType();
    home->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController())
        navigation->pushViewController(home, true);
    UserTrackManagerV2::ctrlClicked("Button-Theme-Account", UTPage(*this));
}

void ThemeMultiController::zdPortableLoginSuccess(ZDPortableLogin& box) {
    ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString("MyDarev_Login_success"));
    const int32_t tag = box.infoTag;
    if (tag == kFollowLoginTag)
        followSource();
    else if (tag == kShareLoginTag)
        requestGetItemTinyLinkEX();
    // The follow state was not asked while logged out: the bar learns it now.
    if (tag != kFollowLoginTag && !srcId.empty())
        ZDLogicEngine_Feed::sharedEngine()->checkFollow(0, srcId, followeeType(), self());
}

// --- the surprise egg ----------------------------------------------------------------------

void ThemeMultiController::initEggData() {
    if (!eggImageButton) {
        const ui::Size size = view()->bounds().size;
        eggImageButton = EggLoadImage::create({size.width - 108, size.height - 208, 101, 157});
        eggImageButton->setBackgroundColor(ui::Color::clear());
        std::weak_ptr<ThemeMultiController> weak = self();
        eggImageButton->setTargetAction(self(), [weak] {
            if (auto page = weak.lock())
                page->eggImageButtonClicked();
        });
        eggImageButton->setHidden(true);
        view()->addSubview(eggImageButton);
        eggImageButton->setDelegate(self());
    }
    if (themeId > 0) {
        eggValid = ZDLocalEggManager::sharedManager()->validEgg(ZDLocalEggManager::kTargetTheme,
                                                               static_cast<int32_t>(themeId));
        if (eggValid) {
            if (themeId != eggTagetId) {
                eggTagetId = themeId;
                eggImageButton->loadImage(eggValid->eggIcon);
            }
        } else {
            eggImageButton->setHidden(true);
            eggTagetId = themeId;
        }
    }
    view()->bringSubviewToFront(eggImageButton.get());
}

void ThemeMultiController::imageDidDownload() {
    if (!eggImageButton)
        return;
    eggImageButton->setHidden(false);
    view()->bringSubviewToFront(eggImageButton.get());
    if (eggValid)
        ZDLogicEngine_Egg::sharedEngine()->traceAppear(eggValid->eggId, self());
}

void ThemeMultiController::imageDidFailed() {
    if (eggImageButton)
        eggImageButton->setHidden(true);
}

void ThemeMultiController::eggImageButtonClicked() {
    if (eggValid) {
        auto alert = EggAlertView::create(eggValid->popStyle, eggValid->popTitle, eggValid->popContent,
                                          {eggValid->actionBtnTitle, eggValid->cancelBtnTitle}, self());
        alert->show();
        ZDLogicEngine_Egg::sharedEngine()->traceClick(eggValid->eggId, self());
        ZDLocalEggManager::sharedManager()->invalidData(eggValid->eggId, themeId);
    }
    if (eggImageButton)
        eggImageButton->setHidden(true);
}

void ThemeMultiController::eggAlertClickedButtonAtIndex(EggAlertView&, int index) {
    if (index != 1 || !eggValid || eggValid->action.empty())
        return;
    ZDShellServices::shared().doOutsideAction(nullptr, eggValid->action, navigationController(), base::Json());
}
