// The member-card engine: reads the shopper's card, counts cards, applies for one, locks and
// unlocks it, asks the card's point flag, and lists and receives the shop coupons offered to
// card holders. Replies are the classes of ZDCardResponse.h; business refusals come back as
// successful replies whose hasCard or retCode says so.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). sharedEngine() makes the one
// instance on first use.
#pragma once

#include <cstdint>
#include <memory>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Card : public ZDLogicEngine {
public:
    static constexpr int32_t kGetCard = 1000;
    static constexpr int32_t kGetCardCount = 1001;
    static constexpr int32_t kCheckWillGivePoint = 1002;
    static constexpr int32_t kLockCard = 1003;
    static constexpr int32_t kUnlockCard = 1004;
    static constexpr int32_t kApplyCard = 1005;
    static constexpr int32_t kQueryCoupon = 906;
    static constexpr int32_t kReceiveCoupon = 907;

    static std::shared_ptr<ZDLogicEngine_Card> sharedEngine();

    // Each answers false when no request could be built (no app-server URL).
    bool getCardWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate,
                             std::any userInfo = {});
    bool getCardCountWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool checkWillGivePointWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool lockCardWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool unlockCard(int64_t cardId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool applyCardWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool queryCouponFrom(int32_t from, int32_t to,
                         const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool receiveCoupon(int64_t activityId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // The reply object for the request's command id; null for any other command.
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;
};
