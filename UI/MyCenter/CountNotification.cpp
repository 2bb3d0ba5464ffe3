#include "UI/MyCenter/CountNotification.h"

#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"

std::shared_ptr<CountNotification> CountNotification::create() {
    auto counts = std::shared_ptr<CountNotification>(new CountNotification());
    counts->observeAccount();
    return counts;
}

void CountNotification::updateCount(int32_t count, int32_t type, int32_t cause) {
    notifyCtrls(type, count, cause);
}

void CountNotification::markShopCartRead() {
    localShopCartNew_ = 0;
    auto defaults = base::UserDefaults::standard();
    defaults->setInteger(0, kLocalCartNewKey);
    defaults->synchronize();
    notifyCtrls(kShopCart, 0, kCauseMarkedRead);
}

bool CountNotification::isAllRead() const {
    return shopcartNew_ < 1 && orderNewUnpaid_ < 1 && orderNewUnDeliver_ < 1 && orderNewUnconfirm_ < 1 &&
           orderNewFinished_ < 1 && doderedNew_ < 1;
}

void CountNotification::notifyCtrls(int32_t type, int32_t count, int32_t cause) {
    int32_t* value = nullptr;
    const char* name = nullptr;
    switch (type) {
    case kShopCart: value = &shopcartNew_; name = ZDShopCartNewCount; break;
    case kOrderUnpaid: value = &orderNewUnpaid_; name = OrderNewCountUnpaid; break;
    case kOrderUndeliver: value = &orderNewUnDeliver_; name = OrderNewCountUndeliver; break;
    case kOrderUnconfirm: value = &orderNewUnconfirm_; name = OrderNewCountUnconfirm; break;
    case kOrderFinished: value = &orderNewFinished_; name = OrderNewCountFinished; break;
    case kDodered: value = &doderedNew_; name = DoderedNewCount; break;
    case kItemLikeTotal: value = &itemLikeTotal_; name = ItemLikeTotalCount; break;
    case kShopCollectTotal: value = &shopCollectTotal_; name = ShopCollectTotalCount; break;
    case kBrandFollowTotal: value = &brandFollowTotal_; name = BrandFollowTotalCount; break;
    default: return;
    }
    *value = count;
    base::NotificationCenter::defaultCenter().postNotificationName(
        name, shared_from_this(), base::Json{{"NewCount", count}, {"Cause", cause}});
}
