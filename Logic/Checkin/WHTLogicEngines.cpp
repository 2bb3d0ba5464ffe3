#include "Logic/Checkin/WHTLogicEngines.h"

#include <functional>
#include <map>

#include "Assist/CollectionEX.h"
#include "base/SharedInstance.h"

namespace {

std::vector<std::function<void()>>& whtCallEngineResets() {
    static auto* resets = new std::vector<std::function<void()>>();
    return *resets;
}

template <class Engine>
std::shared_ptr<Engine> whtCallEngine() {
    static auto* slot = [] {
        auto* made = new base::SharedInstance<Engine>();
        whtCallEngineResets().push_back([made] { made->resetForTesting(); });
        return made;
    }();
    return slot->get([] { return std::make_shared<Engine>(); });
}

// Adds the parameter only when its value is not empty.
void whtPutIfSet(std::map<std::string, std::string>& params, const char* name, const std::string& value) {
    if (!value.empty()) params[name] = value;
}

}  // namespace

void resetWHTCallEnginesForTesting() {
    for (const auto& reset : whtCallEngineResets())
        reset();
}

void WHTGetCheckinResponse::initWithDictionary(const base::Json& dictionary) {
    WHTURLResponse::initWithDictionary(dictionary);
    const base::Json checkin = NSDictionaryEX::safeValueForKey(dictionary, "checkin");
    if (!checkin.is_object()) return;
    activityId = wht_read::text(checkin, "activityId");
    appName = wht_read::text(checkin, "app_name");
    checkinDesc = wht_read::text(checkin, "checkin_desc");
    checkinTips = wht_read::text(checkin, "checkin_tips");
    startDate = wht_read::date(checkin, "startDate");
    endDate = wht_read::date(checkin, "endDate");
    brokenDays = wht_read::integer(checkin, "noCheckinDays");
    checkinShop = std::make_shared<WHTLogicModel_CheckinShop>();
    checkinShop->initWithDictionary(NSDictionaryEX::safeValueForKey(checkin, "shopInfo"));
    checkinRule = std::make_shared<WHTLogicModel_CheckinRule>();
    checkinRule->initWithDictionary(NSDictionaryEX::safeValueForKey(checkin, "rule"));
    checkinButton = std::make_shared<WHTLogicModel_CheckinButton>();
    checkinButton->initWithDictionary(NSDictionaryEX::safeValueForKey(checkin, "checkinButton"));
    checkinHistory = std::make_shared<WHTLogicModel_CheckinHistory>();
    checkinHistory->initWithDictionary(NSDictionaryEX::safeValueForKey(checkin, "lastCheckin"));
}

void WHTDoCheckinResponse::initWithDictionary(const base::Json& dictionary) {
    WHTURLResponse::initWithDictionary(dictionary);
    status = wht_read::text(dictionary, "status");
    tips = wht_read::text(dictionary, "desc");
}

void WHTCheckinShopsResponse::initWithDictionary(const base::Json& dictionary) {
    WHTURLResponse::initWithDictionary(dictionary);
    const base::Json list = NSDictionaryEX::safeValueForKey(dictionary, "myCheckin");
    if (!list.is_array()) return;
    for (const auto& element : list) {
        auto shop = std::make_shared<WHTLogicModel_ShopInfo>();
        shop->initWithDictionary(element);
        checkinShops.push_back(shop);
    }
}

void WHTGetRuleResponse::initWithDictionary(const base::Json& dictionary) {
    WHTURLResponse::initWithDictionary(dictionary);
    ruleDesc = wht_read::text(dictionary, "ruleDesc");
}

void WHTGetCouponsResponse::initWithDictionary(const base::Json& dictionary) {
    WHTURLResponse::initWithDictionary(dictionary);
    const base::Json list = NSDictionaryEX::safeValueForKey(dictionary, "shopBonusDOList");
    if (!list.is_array()) return;
    for (const auto& element : list) {
        auto coupon = std::make_shared<WHTLogicModel_CouponInfo>();
        coupon->initWithDictionary(element);
        couponList.push_back(coupon);
    }
}

std::shared_ptr<WHTLogicEngine_GetCheckin> WHTLogicEngine_GetCheckin::sharedEngine() {
    return whtCallEngine<WHTLogicEngine_GetCheckin>();
}
void WHTLogicEngine_GetCheckin::getCheckin(const std::string& buyerId, const std::string& shopId,
                                           const std::shared_ptr<WHTLogicEngineDelegate>& delegate) {
    std::map<std::string, std::string> params;
    whtPutIfSet(params, "buyerid", buyerId);
    whtPutIfSet(params, "shopid", shopId);
    send("getCheckin", "userInfoService", params, kCommand, delegate);
}

std::shared_ptr<WHTLogicEngine_DoCheckin> WHTLogicEngine_DoCheckin::sharedEngine() {
    return whtCallEngine<WHTLogicEngine_DoCheckin>();
}
void WHTLogicEngine_DoCheckin::doCheckin(const std::string& activityId, const std::string& shopId,
                                         const std::string& buyerId, const std::string& checkinTime,
                                         const std::shared_ptr<WHTLogicEngineDelegate>& delegate) {
    std::map<std::string, std::string> params;
    whtPutIfSet(params, "activityid", activityId);
    whtPutIfSet(params, "shopid", shopId);
    whtPutIfSet(params, "buyerid", buyerId);
    whtPutIfSet(params, "checkintime", checkinTime);
    send("checkin", "userInfoService", params, kCommand, delegate);
}

std::shared_ptr<WHTLogicEngine_CheckinShops> WHTLogicEngine_CheckinShops::sharedEngine() {
    return whtCallEngine<WHTLogicEngine_CheckinShops>();
}
void WHTLogicEngine_CheckinShops::getShops(const std::string& buyerId,
                                           const std::shared_ptr<WHTLogicEngineDelegate>& delegate) {
    if (buyerId.empty()) return;
    send("getMyCheckinLast", "userInfoService", {{"buyerid", buyerId}}, kCommand, delegate);
}

std::shared_ptr<WHTLogicEngine_CheckinRules> WHTLogicEngine_CheckinRules::sharedEngine() {
    return whtCallEngine<WHTLogicEngine_CheckinRules>();
}
void WHTLogicEngine_CheckinRules::checkinRule(const std::shared_ptr<WHTLogicEngineDelegate>& delegate) {
    send("getCheckinRule", "marketingService", {}, kCommand, delegate);
}

std::shared_ptr<WHTLogicEngine_ApplyCoupon> WHTLogicEngine_ApplyCoupon::sharedEngine() {
    return whtCallEngine<WHTLogicEngine_ApplyCoupon>();
}
void WHTLogicEngine_ApplyCoupon::applyCoupon(const std::string& activityId, const std::string& sellerId,
                                             const std::string& buyerId,
                                             const std::shared_ptr<WHTLogicEngineDelegate>& delegate) {
    send("applyShopCoupon", "couponService", {{"sellerId", sellerId}, {"userId", buyerId}, {"activityId", activityId}},
         kCommand, delegate);
}

std::shared_ptr<WHTLogicEngine_GetCoupons> WHTLogicEngine_GetCoupons::sharedEngine() {
    return whtCallEngine<WHTLogicEngine_GetCoupons>();
}
void WHTLogicEngine_GetCoupons::getCoupons(const std::string& sellerId,
                                           const std::shared_ptr<WHTLogicEngineDelegate>& delegate) {
    std::map<std::string, std::string> params;
    whtPutIfSet(params, "sellerId", sellerId);
    send("getSellerCoupon", "couponService", params, kCommand, delegate);
}
