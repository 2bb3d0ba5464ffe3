#include "UI/VIP/VIPClubScreen.h"

#include <algorithm>
#include <map>
#include <set>

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDLogicEngine_User.h"
#include "Logic/Engine/ZDLogicEngine_VIP.h"
#include "Logic/Engine/ZDUserResponses.h"
#include "Logic/Engine/ZDVIPModels.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDUIKits.h"
#include "UI/Login/LoginWrapper.h"
#include "UI/VIP/VIPText.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

namespace {

// The activity ids each shopper took while the app ran, by nick.
std::map<std::string, std::set<std::string>>& takenOffers() {
    static std::map<std::string, std::set<std::string>> taken;
    return taken;
}

void markTaken(const std::optional<std::string>& activityId) {
    if (activityId && !activityId->empty() && ZAPI::isLoggedIn()) takenOffers()[ZAPI::userNick()].insert(*activityId);
}

}  // namespace

bool VIPClubScreen::isTaken(const std::optional<std::string>& activityId) {
    if (!activityId || activityId->empty() || !ZAPI::isLoggedIn()) return false;
    const auto found = takenOffers().find(ZAPI::userNick());
    return found != takenOffers().end() && found->second.count(*activityId) > 0;
}

void VIPClubScreen::forgetTaken() { takenOffers().clear(); }

void VIPClubScreen::buyCoupon(const std::shared_ptr<ZDLogicModel_VIPCouponItem>& coupon) {
    currentSelectedCoupon = coupon;
    isSelectItem = false;
    std::weak_ptr<VIPClubScreen> weak = std::static_pointer_cast<VIPClubScreen>(shared_from_this());
    LoginWrapper::ensureLoginedWithHandler([weak] {
        if (auto screen = weak.lock()) screen->confirmForLevel();
    });
}

void VIPClubScreen::takeHotCoupon(const std::shared_ptr<ZDLogicModel_VIPItem>& item) {
    currentSelectedItem = item;
    isSelectItem = true;
    std::weak_ptr<VIPClubScreen> weak = std::static_pointer_cast<VIPClubScreen>(shared_from_this());
    LoginWrapper::ensureLoginedWithHandler([weak] {
        if (auto screen = weak.lock()) screen->confirmForLevel();
    });
}

void VIPClubScreen::confirmForLevel() {
    if (!userLevel) {
        ZDLogicEngine_User::sharedEngine()->getDarevMemberWithDelegate(
            std::static_pointer_cast<VIPClubScreen>(shared_from_this()));
        return;
    }
    const int32_t level = base::intValue(base::Json(*userLevel));
    if (isSelectItem && currentSelectedItem) showHotItemButtonConfirmMessageBox(*currentSelectedItem, level);
    else if (!isSelectItem && currentSelectedCoupon) showCouponItemButtonConfirmMessageBox(*currentSelectedCoupon, level);
}

void VIPClubScreen::showHotItemButtonConfirmMessageBox(const ZDLogicModel_VIPItem& item, int32_t level) {
    confirmTag_ = kHotConfirmTag;
    ZDUIKits::messageBox(vipLocalized("vip_home_recieveHotCouponConfirm_message", {item.priceForLevel(level).value_or("")}),
                         "", kHotConfirmTag, std::static_pointer_cast<VIPClubScreen>(shared_from_this()),
                         {base::Bundle::localizedString("vip_home_recieveHotCouponConfirm_cancel"),
                          base::Bundle::localizedString("vip_home_recieveHotCouponConfirm_ok")});
}

void VIPClubScreen::showCouponItemButtonConfirmMessageBox(const ZDLogicModel_VIPCouponItem& coupon, int32_t level) {
    confirmTag_ = kCouponConfirmTag;
    ZDUIKits::messageBox(vipLocalized("vip_home_recieveCouponConfirm_message", {coupon.priceForLevel(level).value_or("")}),
                         "", kCouponConfirmTag, std::static_pointer_cast<VIPClubScreen>(shared_from_this()),
                         {base::Bundle::localizedString("vip_home_recieveCouponConfirm_cancel"),
                          base::Bundle::localizedString("vip_home_recieveCouponConfirm_ok")});
}

void VIPClubScreen::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (buttonIndex != 1) return;
    auto self = std::static_pointer_cast<VIPClubScreen>(shared_from_this());
    const int tag = alert.tag != 0 ? alert.tag : confirmTag_;
    // Ids travel whole: a 64-bit id names its own offer.
    if (tag == kHotConfirmTag && currentSelectedItem)
        ZDLogicEngine_VIP::sharedEngine()->receiveVIPHomeHot(vipIdValue(currentSelectedItem->activityId), self);
    else if (tag == kCouponConfirmTag && currentSelectedCoupon)
        ZDLogicEngine_VIP::sharedEngine()->receiveVIPCoupon(vipIdValue(currentSelectedCoupon->activityId), self);
}

bool VIPClubScreen::handleClubReply(const std::shared_ptr<ZDResponse>& data) {
    if (!data) return false;
    switch (data->publicCMDID) {
    case ZDLogicEngine_User::kDarevMember: {
        auto member = std::dynamic_pointer_cast<ZDDarevMemberResponse>(data);
        const int32_t status = member ? member->activeStatus : 0;
        userLevel = status < 1 ? "0" : std::to_string(status);
        confirmForLevel();
        return true;
    }
    case ZDLogicEngine_VIP::kReceiveHot:
    case ZDLogicEngine_VIP::kReceiveCoupon:
        ZDTipsManager::sharedManager()->postMessage(base::Bundle::localizedString("vip_recieve_success"));
        // The card says so past the word's second and a half: taken, and a hot offer has one
        // piece fewer (its count comes from the server again at the next pull).
        if (data->publicCMDID == ZDLogicEngine_VIP::kReceiveCoupon) {
            UserTrackManagerV2::ctrlClicked("Button-VIP-Coupon", UTPage(*this));
            if (currentSelectedCoupon) markTaken(currentSelectedCoupon->activityId);
        } else if (currentSelectedItem) {
            if (!isTaken(currentSelectedItem->activityId))
                currentSelectedItem->stockAmount = std::max(0, currentSelectedItem->stockAmount - 1);
            markTaken(currentSelectedItem->activityId);
        }
        offerTaken();
        return true;
    default:
        return false;
    }
}

bool VIPClubScreen::handleClubFailure(const std::shared_ptr<ZDResponseError>& error) {
    if (!error) return false;
    switch (error->publicCMDID) {
    case ZDLogicEngine_User::kDarevMember:
        ZDTipsManager::sharedManager()->postError(base::Bundle::localizedString("vip_cannotGetMemberRank"));
        return true;
    case ZDLogicEngine_VIP::kReceiveHot:
    case ZDLogicEngine_VIP::kReceiveCoupon:
        ZDTipsManager::sharedManager()->postError(error->errorString);
        return true;
    default:
        return false;
    }
}

void VIPClubScreen::initEmptyView(double height) {
    emptyView = ui::View::create({0, 0, 320, height});
    emptyView->setBackgroundColor(ui::Color::clear());
    auto picture = ui::ImageView::create({70, (height - 200) / 2, 180, 200});
    picture->setImage(ZDImage::imageNamed("darev_bg_club_empty_table"));
    emptyView->addSubview(picture);
}

void VIPClubScreen::handleEmptyView(ui::TableView& table, bool empty) {
    if (!emptyView) return;
    const bool shown = emptyView->superview() != nullptr;
    if (empty && !shown) table.addSubview(emptyView);
    else if (!empty && shown) emptyView->removeFromSuperview();
}

void VIPClubScreen::addFootView(ui::TableView& table, bool show) {
    if (!show) {
        table.setTableFooterView(nullptr);
        return;
    }
    if (table.tableFooterView()) return;
    if (!footView_) {
        footView_ = ui::View::create({0, 0, 320, 18});
        footView_->setBackgroundColor(ui::Color::clear());
        auto panel = ui::View::create({8, 0, 304, 18});
        panel->setBackgroundColor(ui::Color::whiteColor());
        auto line = ui::ImageView::create({10, 0, 284, 4});
        line->setImage(ZDImage::imageNamed("darev_bg_club_coupon_line"));
        panel->addSubview(line);
        footView_->addSubview(panel);
    }
    table.setTableFooterView(footView_);
}
