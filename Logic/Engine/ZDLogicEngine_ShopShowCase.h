// A shop's showcases from the app server ("showcase.showcaseList", command 1908); the reply
// is ZDShopShowCaseResponse.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). The engine exists once per
// process: sharedEngine() makes it on first use, also under concurrent first calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_ShopShowCase : public ZDLogicEngine {
public:
    static constexpr int32_t kShowCaseList = 1908;

    static std::shared_ptr<ZDLogicEngine_ShopShowCase> sharedEngine();
    // "sellerId" and "shopId" are sent only when non-empty.
    bool getShowCaseListWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate,
                                     const std::string& sellerId, const std::string& shopId);

    // ZDShopShowCaseResponse for 1908, nothing for any other command.
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;
};
