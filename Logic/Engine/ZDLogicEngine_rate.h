// The rating engine: the seller's detailed scores and the review tag cloud of an item, pages
// of an item's reviews, whether an order can still be rated, the sub-orders of an order with
// the seller attributes to score, and the submission of a rating. Replies are the classes of
// ZDRateResponses.h.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). sharedEngine() makes the one
// instance on first use.
#pragma once

#include <cstdint>
#include <memory>

#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDRateResponses.h"

class ZDLogicEngine_rate : public ZDLogicEngine {
public:
    static constexpr int32_t kDsrInfo = 1201;
    static constexpr int32_t kGetTags = 1202;
    static constexpr int32_t kGetRates = 1203;
    static constexpr int32_t kEnable = 1204;
    static constexpr int32_t kSubOrderList = 1205;
    static constexpr int32_t kSubmit = 1206;

    using Delegate = std::shared_ptr<ZDLogicEngineDelegate>;

    static std::shared_ptr<ZDLogicEngine_rate> sharedEngine();

    // Each id is sent only when given (not null).
    void dsrInfoItem(const base::Json& itemId, const base::Json& sellerId, const Delegate& delegate);
    void getTagsItem(const base::Json& itemId, const base::Json& sellerId, const Delegate& delegate);
    void getRatesItem(const GetRatePara& query, const Delegate& delegate);
    // The order id goes out as given (a number or a text).
    void getRateEnable(const base::Json& orderId, const Delegate& delegate);
    // The order id (a number or a decimal text) goes out as a 64-bit number.
    void getSubOrderList(const base::Json& orderId, const Delegate& delegate);
    void submitRate(const ZDRateSubmitData& rating, const Delegate& delegate);

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;
};
