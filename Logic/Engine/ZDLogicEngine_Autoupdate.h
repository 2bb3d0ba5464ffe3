// The update-check engine: asks the app server whether a newer version of the app exists and
// whether updating is compulsory.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). The one instance is made
// under a once-only guard by sharedEngine(), the only way to obtain it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Autoupdate : public ZDLogicEngine {
public:
    static constexpr int32_t kGetAutoupdateInfo = 800;

    static std::shared_ptr<ZDLogicEngine_Autoupdate> sharedEngine();

    bool getAutoupdateInfoWithApp(const std::string& app, int32_t appCode,
                                  const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // The device's model name as the system reports it.
    static std::string getModel();

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;

private:
    ZDLogicEngine_Autoupdate() = default;
};
