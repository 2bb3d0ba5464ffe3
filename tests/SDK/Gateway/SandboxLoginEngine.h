// A login component for tests: it logs in at the sandbox's gateway road and writes the new
// session into the account store, as the login library does. It can be held at a gate
// (the login then waits on the coordinator's thread until released), be refused, not reach
// the server, not answer, or "succeed" with a session the gateway never made.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODLoginEngine.h"
#include "base/RunLoop.h"
#include "sandbox/GatewayRoad.h"

namespace test {

class SandboxLoginEngine : public VADODLoginEngine {
public:
    explicit SandboxLoginEngine(sandbox::GatewayRoad& road) : road_(road) {}

    std::optional<VADODAutoLoginAnswer> autoLoginForZozeServer() override {
        {
            std::unique_lock guard(lock_);
            ++logins;
            onMainThread = onMainThread || base::RunLoop::isMainThread();
            entered_.notify_all();
            gate_.wait_for(guard, std::chrono::seconds(10), [&] { return open_; });
        }
        if (answer != VADODAutoLoginAnswer::Succeeded) return answer;
        auto account = VADODConfiguration::shareInstance()->accountInfo();
        if (forgedSid) {
            account->setSid("FORGED");
            return answer;
        }
        auto session = road_.createSession("shopper");
        account->setSid(session.sid);
        account->setEcode(session.ecode);
        return answer;
    }

    void hold() {
        std::lock_guard guard(lock_);
        open_ = false;
    }
    void release() {
        std::lock_guard guard(lock_);
        open_ = true;
        gate_.notify_all();
    }

    std::atomic<int> logins = 0;
    std::atomic<bool> onMainThread = false;
    std::optional<VADODAutoLoginAnswer> answer = VADODAutoLoginAnswer::Succeeded;
    bool forgedSid = false;

private:
    sandbox::GatewayRoad& road_;
    std::mutex lock_;
    std::condition_variable gate_, entered_;
    bool open_ = true;
};

}  // namespace test
