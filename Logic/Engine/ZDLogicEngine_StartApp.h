// The splash-picture engine: asks the app server for the current splash picture, keeps the
// reply on the device ("startAppJson.data" in Documents) so that the shell can show the
// picture at the next launch before any network answer, and reports a splash that was shown.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). The one instance is made
// under a once-only guard by sharedEngine(), the only way to obtain it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_StartApp : public ZDLogicEngine {
public:
    static constexpr int32_t kGetFlashPicInfo = 801;
    static constexpr int32_t kTraceFlash = 802;
    static constexpr char kStoredFileName[] = "startAppJson.data";

    static std::shared_ptr<ZDLogicEngine_StartApp> sharedEngine();

    bool getFlashPicInfoWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool traceFlash(int64_t flashId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // Replaces the stored splash document with a non-empty text (UTF-8, written whole through
    // a temporary file); an empty text writes nothing and a failed write is ignored.
    static void saveFileToLocal(const std::string& text);
    // Where the stored splash document lives.
    static std::string storedFilePath();

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;

private:
    ZDLogicEngine_StartApp() = default;
};
