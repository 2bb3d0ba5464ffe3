// The international brands ("oss.intlBrands", command 1907) and the supermarket entrance
// switch ("oss.queryShoppoStore", command 1919) of the app server. Replies are the classes of
// ZDIntlBrandResponses.h.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). Each engine exists once per
// process: sharedEngine() makes it on first use, also under concurrent first calls.
#pragma once

#include <cstdint>
#include <memory>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_IntlBrand : public ZDLogicEngine {
public:
    static constexpr int32_t kIntlBrands = 1907;

    static std::shared_ptr<ZDLogicEngine_IntlBrand> sharedEngine();
    bool getIntlBrandsWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;
};

class ZDLogicEngine_DarevMarketEntry : public ZDLogicEngine {
public:
    static constexpr int32_t kMarketEntry = 1919;

    static std::shared_ptr<ZDLogicEngine_DarevMarketEntry> sharedEngine();
    bool getMarketEntry(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;
};
