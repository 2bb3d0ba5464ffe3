// The member club's engine: the club home (banner, hot items, first coupons), the paged
// coupon list, and taking a hot item or buying a coupon with points.
//
// Activity ids travel whole as 64-bit numbers: an id above 32 bits names its own offer.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). sharedEngine() makes the one
// instance on first use.
#pragma once

#include <cstdint>
#include <memory>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_VIP : public ZDLogicEngine {
public:
    static constexpr int32_t kHomeList = 1915;
    static constexpr int32_t kCouponList = 1916;
    static constexpr int32_t kReceiveHot = 1917;
    static constexpr int32_t kReceiveCoupon = 1918;

    static std::shared_ptr<ZDLogicEngine_VIP> sharedEngine();

    bool getVIPHomeListWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getVIPCouponListAtPage(int32_t page, int32_t size, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool receiveVIPHomeHot(int64_t activityId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool receiveVIPCoupon(int64_t activityId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // 1915 ZDVIPHomeListResponse, 1916 ZDVIPCouponListResponse, 1917/1918 a ZDResponse whose
    // retCode is "ret"."retCode"; nothing for any other command.
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;
};
