#include "Logic/Engine/ZDLogicEngine_StartApp.h"

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/Engine/ZDFlashPicInfoResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"

std::shared_ptr<ZDLogicEngine_StartApp> ZDLogicEngine_StartApp::sharedEngine() {
    // A function-local static is made once under the language's own guard.
    static const std::shared_ptr<ZDLogicEngine_StartApp> engine = [] {
        std::shared_ptr<ZDLogicEngine_StartApp> made(new ZDLogicEngine_StartApp());
        made->init();
        return made;
    }();
    return engine;
}

bool ZDLogicEngine_StartApp::getFlashPicInfoWithDelegate(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("splash.current", base::Json::object(), kGetFlashPicInfo, delegate);
}

bool ZDLogicEngine_StartApp::traceFlash(int64_t flashId,
                                        const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("stats.trace",
                   {{"target", flashId}, {"action", "splash.flash"}, {"actionCode", "200001"}},
                   kTraceFlash, delegate);
}

std::string ZDLogicEngine_StartApp::storedFilePath() {
    return ZDProjectConfiguration::docDir() + "/" + kStoredFileName;
}

void ZDLogicEngine_StartApp::saveFileToLocal(const std::string& text) {
    if (text.empty()) return;
    base::writeFileAtomically(storedFilePath(), std::string_view(text));
}

std::shared_ptr<ZDResponse> ZDLogicEngine_StartApp::requestSuccess(ZDURLRequest& request,
                                                                   const base::Json& document) {
    switch (request.publicCMDID) {
    case kTraceFlash: {
        auto response = std::make_shared<ZDResponse>();
        response->publicCMDID = kTraceFlash;
        response->retCode = base::jsonInt(base::jsonObject(document, "ret"), "retCode");
        response->responseData = replyData(document);
        return response;
    }
    case kGetFlashPicInfo: {
        // The document is kept as the server sent it, not as it re-serialises.
        const std::string text = request.responseString().value_or("");
        if (document.is_object() && !document.empty()) saveFileToLocal(text);
        std::shared_ptr<ZDFlashPicInfoResponse> response =
            ZDFlashPicInfoResponse::buildResponse(text);
        if (!response) return nullptr;
        response->publicCMDID = kGetFlashPicInfo;
        return response;
    }
    default:
        return nullptr;
    }
}
