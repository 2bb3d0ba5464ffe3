#include "Logic/Engine/ZDLogicEngine_Browser.h"

#include "Logic/Engine/ZDBrowserResponses.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "base/JsonRead.h"

std::shared_ptr<ZDLogicEngine_Browser> ZDLogicEngine_Browser::sharedEngine() {
    return singleton<ZDLogicEngine_Browser>();
}

bool ZDLogicEngine_Browser::getPage(const base::Json& pageId, uint64_t cversion,
                                    uint64_t lversion, const base::Json& param,
                                    std::any userInfo,
                                    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    if (pageId.is_null() || !param.is_object()) return false;
    base::Json params = base::Json::object();
    params["id"] = pageId;
    params["cversion"] = cversion;
    params["lversion"] = lversion;
    params["params"] = param;
    return sendApi("ui.getPage", params, kGetPage, delegate, std::move(userInfo));
}

bool ZDLogicEngine_Browser::getLibs(const base::Json& ids,
                                    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    if (!ids.is_array()) return false;
    return sendApi("ui.getLibs", {{"ids", ids}}, kGetLibs, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Browser::requestSuccess(ZDURLRequest& request,
                                                                  const base::Json& document) {
    std::shared_ptr<ZDResponse> response;
    if (request.publicCMDID == kGetPage)
        response = std::make_shared<ZDGetPageResponse>();
    else if (request.publicCMDID == kGetLibs)
        response = std::make_shared<ZDGetLibsResponse>();
    else
        return nullptr;
    response->publicCMDID = request.publicCMDID;
    response->initWithDictionary(base::jsonObject(document, "data"));
    return response;
}
