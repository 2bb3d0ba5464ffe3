#include "UI/MyCenter/CountNotification.h"

#include <optional>
#include <utility>

#include "Logic/Engine/ZDCartResponses.h"
#include "Logic/Engine/ZDLogicEngine_Cart.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/ZDShellServices.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"

// Asks the server's carts one after another and hands the cart ids of their lines (buyable
// ones first, then those that no longer are) to the counter.
class CountNotification::CartCounter final : public ZDLogicEngineDelegate,
                                              public std::enable_shared_from_this<CartCounter> {
public:
    CartCounter(std::weak_ptr<CountNotification> owner, std::string nick)
        : owner_(std::move(owner)), nick_(std::move(nick)) {}
    ~CartCounter() override { ZDLogicEngine_Cart::sharedEngine()->cancelRequest(this); }

    void start() {
        keys_.push_back(std::nullopt);
        for (const std::string& shop : ZDShellServices::shared().supermarketShopIds()) keys_.push_back(shop);
        next();
    }
    void zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) override {
        auto reply = std::dynamic_pointer_cast<ZDCartQueryResponse>(data);
        if (!reply || reply->retCode != 0) return finish(false);
        for (const auto& group : reply->validGroupList)
            for (const auto& line : group->itemList) ids_.push_back(line->cartId());
        if (reply->invalidGroup)
            for (const auto& line : reply->invalidGroup->itemList) ids_.push_back(line->cartId());
        next();
    }
    void zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>&) override {
        finish(false);
    }

private:
    void next() {
        if (keys_.empty()) return finish(true);
        const auto key = keys_.front();
        keys_.erase(keys_.begin());
        ZDLogicEngine_Cart::sharedEngine()->queryCartList(key, shared_from_this());
    }
    void finish(bool counted) {
        auto owner = owner_.lock();
        if (!owner) return;
        auto keep = shared_from_this();  // the owner lets go of the counter below
        owner->cartCounter_.reset();
        owner->shopCartCounted(counted ? std::optional(std::move(ids_)) : std::nullopt, nick_);
    }

    std::weak_ptr<CountNotification> owner_;
    std::string nick_;
    std::vector<std::optional<std::string>> keys_;
    std::vector<std::string> ids_;
};

std::shared_ptr<CountNotification> CountNotification::create() {
    auto counts = std::shared_ptr<CountNotification>(new CountNotification());
    counts->observeAccount();
    return counts;
}

void CountNotification::updateCount(int32_t count, int32_t type, int32_t cause) {
    notifyCtrls(type, count, cause);
}

void CountNotification::markShopCartRead() {
    if (ZAPI::isLoggedIn() && lastAddShopCartList_ && lastCartNick_ == ZAPI::userNick())
        setLocalList("ShopCart", *lastAddShopCartList_);
    localShopCartNew_ = 0;
    auto defaults = base::UserDefaults::standard();
    defaults->setInteger(0, kLocalCartNewKey);
    defaults->synchronize();
    notifyCtrls(kShopCart, 0, kCauseMarkedRead);
}

void CountNotification::countShopCart(const NotificationMsg& message) {
    if (!ZAPI::isLoggedIn()) {
        localShopCartNew_ = static_cast<int32_t>(base::UserDefaults::standard()->integerForKey(kLocalCartNewKey));
        notifyCtrls(kShopCart, localShopCartNew_, message.cause);
        return;
    }
    // One count at a time, so that two never mix their replies: a later one waits its turn.
    if (cartCounter_) {
        waitingCartCounts_.push_back(message);
        return;
    }
    cartCounter_ = std::make_shared<CartCounter>(weak_from_this(), ZAPI::userNick());
    cartCounter_->start();
}

void CountNotification::shopCartCounted(std::optional<std::vector<std::string>> cartIds, const std::string& nick) {
    // Posted only for the shopper whose cart was counted, and only while logged in.
    if (cartIds && ZAPI::isLoggedIn() && ZAPI::userNick() == nick) {
        base::Json ids = base::Json::array();
        for (auto& id : *cartIds) ids.push_back(std::move(id));
        const int32_t fresh = newCount(getLocalList("ShopCart"), ids);
        lastAddShopCartList_ = std::move(ids);
        lastCartNick_ = nick;
        notifyCtrls(kShopCart, fresh, kCausePayment);
    }
    if (waitingCartCounts_.empty()) return;
    const NotificationMsg next = waitingCartCounts_.front();
    waitingCartCounts_.pop_front();
    countShopCart(next);
}

void CountNotification::addLocalShopCart() {
    auto defaults = base::UserDefaults::standard();
    localShopCartNew_ = static_cast<int32_t>(defaults->integerForKey(kLocalCartNewKey)) + 1;
    defaults->setInteger(localShopCartNew_, kLocalCartNewKey);
    defaults->synchronize();
    notifyCtrls(kShopCart, localShopCartNew_, kCausePurchase);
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
