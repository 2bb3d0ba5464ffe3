// The dynamic page engine: a page's layout and content packages ("ui.getPage", only what
// changed since the versions the app has cached) and component libraries ("ui.getLibs").
//
// Contract: a feature engine on the ZDLogicEngine core (main thread; the caller is not
// owned). The libraries are handed on as data: whoever runs them verifies them first.
#pragma once

#include <any>
#include <cstdint>
#include <memory>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Browser : public ZDLogicEngine {
public:
    static constexpr int32_t kGetPage = 1600;
    static constexpr int32_t kGetLibs = 1601;

    static std::shared_ptr<ZDLogicEngine_Browser> sharedEngine();

    // "id", "cversion", "lversion", "params"; the user info rides on the request. Sends
    // nothing (false) without a page id or a parameter dictionary.
    bool getPage(const base::Json& pageId, uint64_t cversion, uint64_t lversion,
                 const base::Json& param, std::any userInfo,
                 const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // "ids"; sends nothing (false) without a list.
    bool getLibs(const base::Json& ids, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // ZDGetPageResponse for 1600, ZDGetLibsResponse for 1601, nothing for any other.
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;
};
