// The shop page's surprise egg (a floating button whose pop-up can run an action) and the
// report of an affiliate click when the page was opened from an affiliate link. The click
// goes to the ad attribution SDK without the shopper's session: it is a credential of the
// marketplace, not something a third party is given.
#include <cstdlib>

#include "Logic/Database/ZDLocalEggManager.h"
#include "Logic/Engine/ZDLogicEngine_Egg.h"
#include "Logic/Engine/ZDLogicModel_Egg.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "SDK/Ads/Vantel.h"
#include "SDK/Analytics/UT.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Shop/ShopController.h"
#include "UI/Shop/ShopInfoFields.h"
#include "base/JsonRead.h"
#include "ui/Color.h"

namespace shop_eggs {

constexpr int kShopEggKind = ZDLocalEggManager::kTargetShop;

int64_t targetOf(const std::string& shopId) {
    char* end = nullptr;
    const long long value = std::strtoll(shopId.c_str(), &end, 10);
    return end && *end == '\0' ? value : 0;
}

}  // namespace shop_eggs

// --- the affiliate click ---------------------------------------------------------------------

void ShopController::reportAffiliateClick(bool withShopInfo) {
    if (vaziriURL_.empty() || clickReported_) return;
    bool mall = false;
    if (withShopInfo) {
        if (!shopInfoResult) return;
        mall = shopInfoResult->isMall && base::boolValue(*shopInfoResult->isMall);
    } else if (vaziriURL_.find("type=2") != std::string::npos) {
        // Such a click waits for the shop info and its mall flag.
        return;
    }
    clickId_ = Vantel::commitEvent(vaziriURL_, sellerId, std::nullopt, std::string(), mall);
    clickReported_ = true;
}

// --- appearance ------------------------------------------------------------------------------

void ShopController::eggsOnAppear() {
    reportAffiliateClick(false);
    if (!clickId_.empty()) UT::updatePageProperties(UTPage(*this), base::Json{{"clickid", clickId_}});
    if (shopId.empty()) return;
    validEgg_ = ZDLocalEggManager::sharedManager()->validEgg(shop_eggs::kShopEggKind, shop_eggs::targetOf(shopId));
    if (eggButton_) eggButton_->setHidden(!(validEgg_ && eggIconLoaded_));
}

void ShopController::eggsOnShopInfo() {
    if (!eggButton_) {
        const ui::Size size = view()->bounds().size;
        eggButton_ = EggLoadImage::create({size.width - 108, size.height - 208, 101, 157});
        eggButton_->setBackgroundColor(ui::Color::clear());
        std::weak_ptr<ShopController> weak = self();
        eggButton_->setTargetAction(self(), [weak] {
            if (auto page = weak.lock()) page->eggPressed();
        });
        eggButton_->setDelegate(self());
        eggButton_->setHidden(true);
        view()->addSubview(eggButton_);
    }
    if (!shopId.empty()) {
        const int64_t target = shop_eggs::targetOf(shopId);
        validEgg_ = ZDLocalEggManager::sharedManager()->validEgg(shop_eggs::kShopEggKind, target);
        if (validEgg_) {
            if (target != eggTargetId_) {
                eggTargetId_ = target;
                eggIconLoaded_ = false;
                eggButton_->loadImage(validEgg_->eggIcon);
            }
        } else {
            eggButton_->setHidden(true);
            eggTargetId_ = target;
        }
    }
    view()->bringSubviewToFront(eggButton_.get());
}

// --- the button and the pop-up ---------------------------------------------------------------

void ShopController::imageDidDownload() {
    if (!eggButton_) return;
    eggIconLoaded_ = true;
    eggButton_->setHidden(false);
    view()->bringSubviewToFront(eggButton_.get());
    if (validEgg_) ZDLogicEngine_Egg::sharedEngine()->traceAppear(validEgg_->eggId, self());
}

void ShopController::imageDidFailed() {
    eggIconLoaded_ = false;
    if (eggButton_) eggButton_->setHidden(true);
}

void ShopController::eggPressed() {
    if (validEgg_) {
        auto egg = validEgg_;
        auto alert = EggAlertView::create(egg->popStyle, egg->popTitle, egg->popContent,
                                          {egg->actionBtnTitle, egg->cancelBtnTitle}, self());
        alert->show();
        ZDLogicEngine_Egg::sharedEngine()->traceClick(egg->eggId, self());
        ZDLocalEggManager::sharedManager()->invalidData(egg->eggId, shop_eggs::targetOf(shopId));
        pendingEggAction_ = egg->action;
    }
    if (eggButton_) eggButton_->setHidden(true);
}

void ShopController::eggAlertClickedButtonAtIndex(EggAlertView&, int index) {
    if (index != 1 || pendingEggAction_.empty()) return;
    ZDShellServices::shared().doAction(nullptr, pendingEggAction_, pageNavigation(), base::Json());
}
