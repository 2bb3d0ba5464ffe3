// A caller of the app-server engines that records what it hears, as "ok <command id>" and
// "fail <command id> <code>", with the reply and error objects (only those that are there, so
// a test that checks the count may use them).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"

namespace test {

class EngineRecorder : public ZDLogicEngineDelegate {
public:
    void zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&,
                              const std::shared_ptr<ZDResponse>& data) override {
        log.push_back(data ? "ok " + std::to_string(data->publicCMDID) : "ok (no reply)");
        if (data) replies.push_back(data);
    }
    void zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                           const std::shared_ptr<ZDResponseError>& data) override {
        log.push_back(data ? "fail " + std::to_string(data->publicCMDID) + " " +
                                 std::to_string(data->errorCode)
                           : "fail (no error)");
        if (data) errors.push_back(data);
    }

    std::vector<std::string> log;
    std::vector<std::shared_ptr<ZDResponse>> replies;
    std::vector<std::shared_ptr<ZDResponseError>> errors;
};

}  // namespace test
