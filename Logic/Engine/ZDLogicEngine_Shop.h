// The shop look-up engine: a shop id for a shop's web address ("shop.getShopInfoByDomain"),
// so the native shop screen can open instead of the page, and a shop's menu state
// ("ui.getMenuState").
//
// Contract: a feature engine on the ZDLogicEngine core (main thread; the caller is not owned).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Shop : public ZDLogicEngine {
public:
    static constexpr int32_t kGetMenuState = 1502;
    static constexpr int32_t kGetShopIdByDomain = 1503;

    static std::shared_ptr<ZDLogicEngine_Shop> sharedEngine();

    // "shopId" as given, "type" 0; sends nothing (false) without a shop id.
    bool getMenuState(const base::Json& shopId,
                      const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // "domainName"; sends nothing (false) without a domain.
    bool getShopIdByDomain(const std::optional<std::string>& domain,
                           const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // ZDGetMenuStateResponse for 1502, ZDShopGetIdByDomainResponse for 1503, nothing else.
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;
};
