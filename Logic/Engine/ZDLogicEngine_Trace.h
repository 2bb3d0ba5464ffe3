// The statistics-event engine: sends one "stats.trace" event with an action code, an action
// name and a target (the web view's bridge and the crash-breadcrumb report use it).
//
// Contract: a feature engine on the ZDLogicEngine core (main thread; the caller is not
// owned). A successful event answers a plain ZDResponse of command 1300 holding the reply.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Trace : public ZDLogicEngine {
public:
    static constexpr int32_t kStatsTrace = 1300;

    static std::shared_ptr<ZDLogicEngine_Trace> sharedEngine();

    // "actionCode" as a number; a missing action or target is sent as an empty text.
    bool sendStatsTrace(int64_t actionCode, const std::optional<std::string>& action,
                        const std::optional<std::string>& target,
                        const std::shared_ptr<ZDLogicEngineDelegate>& delegate, std::any userInfo = {});

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;
};
