// The push registration engine: tells the app server the device's push token (the old and
// the new one), the push switch and the quiet window.
//
// Contract: a feature engine on the ZDLogicEngine core (main thread; the caller is not owned).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Push : public ZDLogicEngine {
public:
    static constexpr int32_t kSetPush = 300;

    static std::shared_ptr<ZDLogicEngine_Push> sharedEngine();

    // A token as the platform prints it ("<ab12 cd34>", "Device Token=<...>") as bare
    // hexadecimal: every "Device Token=<", ">" and blank removed.
    static std::string cleanToken(const std::string& token);

    // Sends "oldToken", "newToken" (cleaned, "" when absent), "allow" and "active" (1 or -1),
    // "uuid" ("" when absent), "type" 0, "start" and "end". Sends nothing, and answers false,
    // when both tokens are given and both clean to nothing.
    bool uploadPushOldToken(const std::optional<std::string>& oldToken,
                            const std::optional<std::string>& newToken, bool enable, bool active,
                            const std::optional<std::string>& uuid, int32_t pushStart,
                            int32_t pushEnd,
                            const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // ZDSetPushResponse for command 300; nothing for any other.
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;
};
