// The item detail engine: the full detail of one item ("darevDetail.query"), asked by the
// item detail screen, and the part of it that depends on the delivery city
// ("darevDetail.locate"), asked by the purchase sheet when the shopper picks another city.
// Both answer a ZDDetailResponse carrying one ZDDetail tree; the delegate tells the calls
// apart by the reply's command id.
//
// Contract: as ZDLogicEngine (main thread; callers not owned; cancelRequest drops a caller's
// calls). Ids travel as 64-bit JSON numbers.
#pragma once

#include <cstdint>
#include <memory>

#include "Logic/Engine/ZDDetail.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDResponse.h"

class ZDDetailResponse : public ZDResponse {
public:
    // itemDetail is made from the dictionary, and is present even when the dictionary is not
    // (a tree without branches).
    void initWithDictionary(const base::Json& dictionary) override;

    std::shared_ptr<ZDDetail> itemDetail;
};

class ZDLogicEngine_Detail : public ZDLogicEngine {
public:
    static constexpr int32_t kQueryDetail = 1920;
    static constexpr int32_t kQueryDetailLocate = 1921;

    static std::shared_ptr<ZDLogicEngine_Detail> sharedEngine();

    // {"itemId"}.
    void queryDarevDetail(int64_t itemId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // {"itemId", "locationId"}: the division id of the chosen city.
    void queryDarevDetailLocate(int64_t itemId, int64_t locationId,
                                const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // A ZDDetailResponse from the reply's "data" for the two commands; null for any other.
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;
};
