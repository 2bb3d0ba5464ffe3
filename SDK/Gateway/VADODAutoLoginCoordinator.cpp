#include "SDK/Gateway/VADODAutoLoginCoordinator.h"

#include <optional>
#include <thread>

#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/VADODLoginEngine.h"
#include "SDK/TestingReset.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/SharedInstance.h"

namespace {
base::SharedInstance<VADODAutoLoginCoordinator>& sharedVADODAutoLoginCoordinator() {
    static auto* slot = new base::SharedInstance<VADODAutoLoginCoordinator>();
    return *slot;
}
}  // namespace

std::shared_ptr<VADODAutoLoginCoordinator> VADODAutoLoginCoordinator::shared() {
    return sharedVADODAutoLoginCoordinator().get([] { return std::make_shared<VADODAutoLoginCoordinator>(); });
}

void resetVADODAutoLoginCoordinatorForTesting() { sharedVADODAutoLoginCoordinator().resetForTesting(); }

VADODAutoLoginCoordinator::~VADODAutoLoginCoordinator() {
    // A login still running uses this coordinator to the end: wait for it.
    std::unique_lock guard(lock_);
    finished_.wait(guard, [&] { return running_ == 0; });
}

int VADODAutoLoginCoordinator::loginCount() const {
    std::lock_guard guard(lock_);
    return loginCount_;
}

std::shared_ptr<VADODAutoLoginCoordinator::Attempt> VADODAutoLoginCoordinator::joinOrStartLocked() {
    if (current_) return current_;
    current_ = std::make_shared<Attempt>();
    ++loginCount_;
    // The login runs on a thread of its own, detached: a program that ends meanwhile does not
    // wait for it, and the destructor waits for it through running_.
    ++running_;
    std::thread(&VADODAutoLoginCoordinator::run, this, current_).detach();
    return current_;
}

void VADODAutoLoginCoordinator::requestLogin(std::function<void(bool succeeded)> completion) {
    if (!VADODLoginEngine::installed()) {
        // Nobody can log in: the answer is "no", without a notification.
        base::dispatchMain([completion = std::move(completion)] {
            if (completion) completion(false);
        });
        return;
    }
    std::lock_guard guard(lock_);
    auto attempt = joinOrStartLocked();
    if (completion) attempt->completions.push_back(std::move(completion));
}

bool VADODAutoLoginCoordinator::loginAndWait() {
    if (!VADODLoginEngine::installed()) return false;
    std::unique_lock guard(lock_);
    auto attempt = joinOrStartLocked();
    finished_.wait(guard, [&] { return attempt->done; });
    return attempt->succeeded;
}

void VADODAutoLoginCoordinator::run(std::shared_ptr<Attempt> attempt) {
    std::optional<VADODAutoLoginAnswer> answer;
    if (auto engine = VADODLoginEngine::installed()) answer = engine->autoLoginForZozeServer();
    const bool succeeded = answer == VADODAutoLoginAnswer::Succeeded;
    // Only a refusal ends the session; a login that did not reach the server leaves the stored
    // token for the next expiry to try again.
    const bool failedLogin = answer == VADODAutoLoginAnswer::Refused;
    const char* outcome = !answer      ? "not answered"
                          : succeeded  ? "succeeded"
                          : failedLogin ? "refused"
                                        : "did not reach the server";
    openSDKNSLog("%s %d: automatic login %s", __func__, __LINE__, outcome);

    std::vector<std::function<void(bool)>> completions;
    {
        std::lock_guard guard(lock_);
        attempt->done = true;
        attempt->succeeded = succeeded;
        completions = std::move(attempt->completions);
        if (current_ == attempt) current_.reset();
        --running_;
        // Told under the lock: once it is released the coordinator may be gone, and nothing
        // below touches it.
        finished_.notify_all();
    }
    base::dispatchMain([completions = std::move(completions), succeeded, failedLogin] {
        if (failedLogin)
            base::NotificationCenter::defaultCenter().postNotificationName(
                kVADODNetworkSDKAutoLoginIsFail);
        for (const auto& completion : completions) completion(succeeded);
    });
}
