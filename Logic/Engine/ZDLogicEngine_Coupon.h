// The coupon engine: the shopper's coupons by status, the coupon activities of a shop or a
// brand, claiming a coupon from an activity, whether a shop has a coupon activity, and the
// sale-day list of brands with their coupons. Replies are the classes of ZDCouponResponses.h.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). sharedEngine() makes the one
// instance on first use. Every number travels as a JSON number; ids are sent whole.
#pragma once

#include <cstdint>
#include <memory>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Coupon : public ZDLogicEngine {
public:
    static constexpr int32_t kGetCoupons = 900;
    static constexpr int32_t kCouponActivity = 901;
    static constexpr int32_t kApplyCoupon = 902;
    static constexpr int32_t kHasCouponActivity = 903;
    static constexpr int32_t kGalaDayCoupons = 904;
    static constexpr int32_t kBrandCouponActivity = 905;

    static std::shared_ptr<ZDLogicEngine_Coupon> sharedEngine();

    // The status (1 usable, -2 past) is the request's user info (int32_t); pages count from 1.
    bool getCoupons(int32_t status, int32_t page, int32_t size,
                    const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getCouponActivity(int64_t shopId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getBrandCouponActivity(int64_t brandId,
                                const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // Source 0.
    bool applyCouponFromActivity(int64_t activityId, int64_t sellerId,
                                 const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool applyCouponFromActivity(int64_t activityId, int32_t source, int64_t sellerId,
                                 const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getHasCouponActivity(int64_t shopId,
                              const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getBrandCoupons(int64_t id, int32_t page, int32_t size,
                         const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // The reply object for the request's command id; null for any other command.
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;
};
