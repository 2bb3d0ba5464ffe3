#include "Logic/Engine/ZDLogicEngine_Autoupdate.h"

#include "Logic/Engine/ZDFlashPicInfoResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "base/Device.h"
#include "base/JsonRead.h"

std::shared_ptr<ZDLogicEngine_Autoupdate> ZDLogicEngine_Autoupdate::sharedEngine() {
    static const std::shared_ptr<ZDLogicEngine_Autoupdate> engine = [] {
        std::shared_ptr<ZDLogicEngine_Autoupdate> made(new ZDLogicEngine_Autoupdate());
        made->init();
        return made;
    }();
    return engine;
}

std::string ZDLogicEngine_Autoupdate::getModel() {
    return base::Device::current().model;
}

bool ZDLogicEngine_Autoupdate::getAutoupdateInfoWithApp(
    const std::string& app, int32_t appCode,
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("oss.ver", {{"app", app}, {"appCode", appCode}, {"model", getModel()}},
                   kGetAutoupdateInfo, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Autoupdate::requestSuccess(ZDURLRequest& request,
                                                                     const base::Json& document) {
    if (request.publicCMDID != kGetAutoupdateInfo) return nullptr;
    const base::Json& data = base::jsonObject(document, "data");
    auto response = std::make_shared<ZDAutoupdateResponse>();
    response->publicCMDID = kGetAutoupdateInfo;
    response->appCode = base::jsonInt(data, "appCode");
    response->appDeclare = base::jsonString(data, "appDeclare");
    response->lastest = base::jsonInt(data, "lastest");
    response->newVerUrl = base::jsonString(data, "newVerUrl");
    response->strict = base::jsonInt(data, "strict");
    response->ver = base::jsonString(data, "ver");
    return response;
}
