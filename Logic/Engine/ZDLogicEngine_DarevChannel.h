// The channel grid's configuration ("oss.config" with "id" 1, command 1913), answered with a
// ZDDarevChannelResponse whose responseData is the whole reply.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). One instance per process,
// made on first use by sharedEngine(). A failed request leaves the cache file untouched.
#pragma once

#include <cstdint>
#include <memory>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_DarevChannel : public ZDLogicEngine {
public:
    static constexpr int32_t kChannelConfig = 1913;

    static std::shared_ptr<ZDLogicEngine_DarevChannel> sharedEngine();
    bool getDarevChannelConfig(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;
};
