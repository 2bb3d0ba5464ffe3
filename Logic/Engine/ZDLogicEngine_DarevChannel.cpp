#include "Logic/Engine/ZDLogicEngine_DarevChannel.h"

#include "Logic/Engine/ZDDarevChannelResponse.h"
#include "Logic/Engine/ZDURLRequest.h"

std::shared_ptr<ZDLogicEngine_DarevChannel> ZDLogicEngine_DarevChannel::sharedEngine() {
    return singleton<ZDLogicEngine_DarevChannel>();
}

bool ZDLogicEngine_DarevChannel::getDarevChannelConfig(const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("oss.config", base::Json{{"id", 1}}, kChannelConfig, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_DarevChannel::requestSuccess(ZDURLRequest& request,
                                                                       const base::Json& document) {
    if (request.publicCMDID != kChannelConfig) return nullptr;
    auto reply = filledReply(std::make_shared<ZDDarevChannelResponse>(), request, document);
    reply->responseData = document;
    return reply;
}
