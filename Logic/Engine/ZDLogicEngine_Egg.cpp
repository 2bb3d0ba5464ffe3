#include "Logic/Engine/ZDLogicEngine_Egg.h"

#include <string>

#include "Logic/Database/ZDLocalEggManager.h"
#include "Logic/Engine/ZDGetEggsResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "base/JsonRead.h"

namespace {

base::Json eggEvent(int64_t eggId, const char* action) {
    base::Json params = base::Json::object();
    params["target"] = std::to_string(eggId);
    params["action"] = action;
    params["actionCode"] = "200001";  // text, unlike the general trace's number
    return params;
}

}  // namespace

std::shared_ptr<ZDLogicEngine_Egg> ZDLogicEngine_Egg::sharedEngine() {
    static const std::shared_ptr<ZDLogicEngine_Egg> engine = [] {
        std::shared_ptr<ZDLogicEngine_Egg> made(new ZDLogicEngine_Egg());
        made->init();
        return made;
    }();
    return engine;
}

bool ZDLogicEngine_Egg::getEggs(const std::any&,
                                const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("oss.egg", base::Json::object(), kGetEggs, delegate);
}

bool ZDLogicEngine_Egg::traceAppear(int64_t eggId,
                                    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("stats.trace", eggEvent(eggId, "egg_appear"), kTraceAppear, delegate);
}

bool ZDLogicEngine_Egg::traceClick(int64_t eggId,
                                   const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("stats.trace", eggEvent(eggId, "egg_click"), kTraceClick, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Egg::requestSuccess(ZDURLRequest& request,
                                                              const base::Json& document) {
    if (request.publicCMDID != kGetEggs) return nullptr;
    auto response = std::make_shared<ZDGetEggsResponse>();
    response->publicCMDID = kGetEggs;
    response->initWithDictionary(base::jsonObject(document, "data"));
    ZDLocalEggManager::sharedManager()->reloadData(response->eggs);
    return response;
}
