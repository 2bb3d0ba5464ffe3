// The six calls of the check-in service, one engine each, and their reply objects.
//
// | engine              | action             | module            | command |
// | GetCheckin          | "getCheckin"       | "userInfoService" | 1000    |
// | DoCheckin           | "checkin"          | "userInfoService" | 1001    |
// | CheckinShops        | "getMyCheckinLast" | "userInfoService" | 1002    |
// | CheckinRules        | "getCheckinRule"   | "marketingService"| 1003    |
// | ApplyCoupon         | "applyShopCoupon"  | "couponService"   | 2000    |
// | GetCoupons          | "getSellerCoupon"  | "couponService"   | 2001    |
//
// Contract: main thread only. Each engine is a process-wide instance of its own; its reply
// reaches the caller through WHTLogicEngineDelegate (WHTLogicEngine.h). Screens cancel their
// calls through WHTLogicEngine::sharedEngine().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Logic/Checkin/WHTLogicEngine.h"
#include "Logic/Checkin/WHTLogicModels.h"

class WHTGetCheckinResponse : public WHTURLResponse {
public:
    void initWithDictionary(const base::Json& dictionary) override;
    std::string activityId, appName, checkinDesc, checkinTips, startDate, endDate;
    int32_t brokenDays = 0;
    // All four are built whenever the reply has its "checkin" object, and absent otherwise.
    std::shared_ptr<WHTLogicModel_CheckinShop> checkinShop;
    std::shared_ptr<WHTLogicModel_CheckinRule> checkinRule;
    std::shared_ptr<WHTLogicModel_CheckinButton> checkinButton;
    std::shared_ptr<WHTLogicModel_CheckinHistory> checkinHistory;
};

// The check-in and the coupon claim: "status" and the message "desc".
class WHTDoCheckinResponse : public WHTURLResponse {
public:
    void initWithDictionary(const base::Json& dictionary) override;
    std::string status, tips;
};
class WHTApplyCouponResponse : public WHTDoCheckinResponse {};

class WHTCheckinShopsResponse : public WHTURLResponse {
public:
    void initWithDictionary(const base::Json& dictionary) override;
    std::vector<std::shared_ptr<WHTLogicModel_ShopInfo>> checkinShops;
};

class WHTGetRuleResponse : public WHTURLResponse {
public:
    void initWithDictionary(const base::Json& dictionary) override;
    std::string ruleDesc;
};

class WHTGetCouponsResponse : public WHTURLResponse {
public:
    void initWithDictionary(const base::Json& dictionary) override;
    std::vector<std::shared_ptr<WHTLogicModel_CouponInfo>> couponList;
};

// A call engine: one command id and one reply class.
template <int32_t Command, class Reply>
class WHTCallEngine : public WHTLogicEngine {
public:
    static constexpr int32_t kCommand = Command;
    std::shared_ptr<WHTURLResponse> requestSuccess(WHTURLRequest& request, const base::Json& data) override {
        if (request.publicCMDID != Command) return nullptr;
        auto reply = std::make_shared<Reply>();
        reply->initWithDictionary(data);
        reply->publicCMDID = Command;
        return reply;
    }
};

class WHTLogicEngine_GetCheckin : public WHTCallEngine<1000, WHTGetCheckinResponse> {
public:
    static std::shared_ptr<WHTLogicEngine_GetCheckin> sharedEngine();
    void getCheckin(const std::string& buyerId, const std::string& shopId,
                    const std::shared_ptr<WHTLogicEngineDelegate>& delegate);
};

class WHTLogicEngine_DoCheckin : public WHTCallEngine<1001, WHTDoCheckinResponse> {
public:
    static std::shared_ptr<WHTLogicEngine_DoCheckin> sharedEngine();
    void doCheckin(const std::string& activityId, const std::string& shopId, const std::string& buyerId,
                   const std::string& checkinTime, const std::shared_ptr<WHTLogicEngineDelegate>& delegate);
};

class WHTLogicEngine_CheckinShops : public WHTCallEngine<1002, WHTCheckinShopsResponse> {
public:
    static std::shared_ptr<WHTLogicEngine_CheckinShops> sharedEngine();
    // Sends nothing for an empty buyer id.
    void getShops(const std::string& buyerId, const std::shared_ptr<WHTLogicEngineDelegate>& delegate);
};

class WHTLogicEngine_CheckinRules : public WHTCallEngine<1003, WHTGetRuleResponse> {
public:
    static std::shared_ptr<WHTLogicEngine_CheckinRules> sharedEngine();
    void checkinRule(const std::shared_ptr<WHTLogicEngineDelegate>& delegate);
};

class WHTLogicEngine_ApplyCoupon : public WHTCallEngine<2000, WHTApplyCouponResponse> {
public:
    static std::shared_ptr<WHTLogicEngine_ApplyCoupon> sharedEngine();
    // Always sends its three parameters, empty ones as "".
    void applyCoupon(const std::string& activityId, const std::string& sellerId, const std::string& buyerId,
                     const std::shared_ptr<WHTLogicEngineDelegate>& delegate);
};

class WHTLogicEngine_GetCoupons : public WHTCallEngine<2001, WHTGetCouponsResponse> {
public:
    static std::shared_ptr<WHTLogicEngine_GetCoupons> sharedEngine();
    void getCoupons(const std::string& sellerId, const std::shared_ptr<WHTLogicEngineDelegate>& delegate);
};
