// The user engine: the shopper's points and member status.
//
// Contract: a feature engine on the ZDLogicEngine core (main thread; the caller is not owned).
#pragma once

#include <cstdint>
#include <memory>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_User : public ZDLogicEngine {
public:
    static constexpr int32_t kDarevPoint = 600;
    static constexpr int32_t kDarevMember = 601;

    static std::shared_ptr<ZDLogicEngine_User> sharedEngine();

    bool getDarevPointWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool getDarevMemberWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // ZDDarevPointResponse for 600, ZDDarevMemberResponse for 601, nothing for any other.
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;
};
