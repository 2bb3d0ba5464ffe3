// The in-app advertisements of an ad slot ("oss.ad", command 1912). Every list that arrives
// goes into the local ad store (ZDLocalAdvertisementManager) before the caller hears of it;
// the caller then asks the store which ad to show.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). One instance per process,
// made on first use by sharedEngine(), also under concurrent first calls. A failed request
// leaves the store as it was.
#pragma once

#include <cstdint>
#include <memory>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Advertisement : public ZDLogicEngine {
public:
    static constexpr int32_t kAdvertisements = 1912;

    static std::shared_ptr<ZDLogicEngine_Advertisement> sharedEngine();
    // Asks for the ads of the slot, sent as "aType"; the caller gets a
    // ZDGetAdvertisementResponse.
    bool getAdvertisements(int32_t type, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;
};
