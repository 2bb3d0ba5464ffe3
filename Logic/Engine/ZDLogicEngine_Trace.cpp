#include "Logic/Engine/ZDLogicEngine_Trace.h"

#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"

std::shared_ptr<ZDLogicEngine_Trace> ZDLogicEngine_Trace::sharedEngine() {
    return singleton<ZDLogicEngine_Trace>();
}

bool ZDLogicEngine_Trace::sendStatsTrace(int64_t actionCode,
                                         const std::optional<std::string>& action,
                                         const std::optional<std::string>& target,
                                         const std::shared_ptr<ZDLogicEngineDelegate>& delegate,
                                         std::any userInfo) {
    base::Json params = base::Json::object();
    params["actionCode"] = actionCode;
    params["action"] = action.value_or("");
    params["target"] = target.value_or("");
    return sendApi("stats.trace", params, kStatsTrace, delegate, std::move(userInfo));
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Trace::requestSuccess(ZDURLRequest& request,
                                                                const base::Json& document) {
    if (request.publicCMDID != kStatsTrace) return nullptr;
    return ZDLogicEngine::requestSuccess(request, document);
}
