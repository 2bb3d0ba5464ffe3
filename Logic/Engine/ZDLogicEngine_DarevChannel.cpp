#include "Logic/Engine/ZDLogicEngine_DarevChannel.h"

#include "Logic/Engine/ZDDarevChannelResponse.h"
#include "Logic/Engine/ZDURLRequest.h"

namespace {

// Writes a fetched configuration to the cache. Callers are held weakly, so the one writer
// lives for the process.
class ChannelCacheWriter final : public ZDLogicEngineDelegate {
public:
    void zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) override {
        if (auto reply = std::dynamic_pointer_cast<ZDDarevChannelResponse>(data)) reply->writeCachedResponse();
    }
    void zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>&) override {}
};

}  // namespace

std::shared_ptr<ZDLogicEngine_DarevChannel> ZDLogicEngine_DarevChannel::sharedEngine() {
    return singleton<ZDLogicEngine_DarevChannel>();
}

bool ZDLogicEngine_DarevChannel::getDarevChannelConfig(const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("oss.config", base::Json{{"id", 1}}, kChannelConfig, delegate);
}

void ZDLogicEngine_DarevChannel::refreshAtStartUp() {
    ZDDarevChannelResponse::copyPackageDefaults();
    static const auto writer = std::make_shared<ChannelCacheWriter>();
    sharedEngine()->getDarevChannelConfig(writer);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_DarevChannel::requestSuccess(ZDURLRequest& request,
                                                                       const base::Json& document) {
    if (request.publicCMDID != kChannelConfig) return nullptr;
    auto reply = filledReply(std::make_shared<ZDDarevChannelResponse>(), request, document);
    reply->publicCMDID = kChannelConfig;
    reply->responseData = document;
    return reply;
}
