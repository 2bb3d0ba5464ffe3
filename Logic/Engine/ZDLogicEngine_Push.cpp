#include "Logic/Engine/ZDLogicEngine_Push.h"

#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Engine/ZDUserResponses.h"

namespace {

void removeAll(std::string& text, const std::string& piece) {
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
        text.erase(at, piece.size());
}

}  // namespace

std::shared_ptr<ZDLogicEngine_Push> ZDLogicEngine_Push::sharedEngine() {
    return singleton<ZDLogicEngine_Push>();
}

std::string ZDLogicEngine_Push::cleanToken(const std::string& token) {
    std::string clean = token;
    removeAll(clean, "Device Token=<");
    removeAll(clean, ">");
    removeAll(clean, " ");
    return clean;
}

bool ZDLogicEngine_Push::uploadPushOldToken(const std::optional<std::string>& oldToken,
                                            const std::optional<std::string>& newToken,
                                            bool enable, bool active,
                                            const std::optional<std::string>& uuid,
                                            int32_t pushStart, int32_t pushEnd,
                                            const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    const std::optional<std::string> oldClean =
        oldToken ? std::optional(cleanToken(*oldToken)) : std::nullopt;
    const std::optional<std::string> newClean =
        newToken ? std::optional(cleanToken(*newToken)) : std::nullopt;
    // An absent token does not count as empty here.
    if (oldClean && newClean && oldClean->empty() && newClean->empty()) return false;
    base::Json params = base::Json::object();
    params["oldToken"] = oldClean.value_or("");
    params["newToken"] = newClean.value_or("");
    params["allow"] = enable ? 1 : -1;
    params["active"] = active ? 1 : -1;
    params["uuid"] = uuid.value_or("");
    params["type"] = 0;
    params["start"] = pushStart;
    params["end"] = pushEnd;
    return sendApi("push.collect", params, kSetPush, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Push::requestSuccess(ZDURLRequest& request,
                                                               const base::Json&) {
    if (request.publicCMDID != kSetPush) return nullptr;
    auto response = std::make_shared<ZDSetPushResponse>();
    response->publicCMDID = kSetPush;
    return response;
}
