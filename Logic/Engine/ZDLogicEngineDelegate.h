// What callers of the app-server engines implement to hear the outcome of their calls. Both
// methods are optional and are called on the main thread; a caller that serves several calls
// tells them apart by the command id of `data` (and the engine).
#pragma once

#include <memory>

class ZDLogicEngine;
class ZDURLRequest;
class ZDResponse;
class ZDResponseError;

class ZDLogicEngineDelegate {
public:
    virtual ~ZDLogicEngineDelegate() = default;
    virtual void zdLogicEngineSuccess(ZDLogicEngine& /*engine*/, ZDURLRequest& /*request*/,
                                      const std::shared_ptr<ZDResponse>& /*data*/) {}
    virtual void zdLogicEngineFail(ZDLogicEngine& /*engine*/, ZDURLRequest& /*request*/,
                                   const std::shared_ptr<ZDResponseError>& /*data*/) {}
};
