#include "SDK/Analytics/UTEngine.h"

#include "SDK/Analytics/UTCrashHandler.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTHardConfig.h"
#include "SDK/Analytics/UTPersistentConf.h"
#include "SDK/Analytics/UTProtocol.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSession.h"

namespace {

std::shared_ptr<UTPersistentConf> commonConfig(const std::shared_ptr<UTRuntime>& runtime) {
    auto hardConfig = runtime->mHardConfig();
    return hardConfig ? hardConfig->mCommonPersistentConfig() : nullptr;
}

// The number of successful starts on this installation ("DSC"; 0 when absent).
int64_t startCount(const std::shared_ptr<UTPersistentConf>& config) {
    if (!config) return 0;
    auto value = config->objectForKey("DSC");
    if (!value) return 0;
    if (value->is_number()) return value->get<int64_t>();
    if (value->is_string()) return std::strtoll(value->get<std::string>().c_str(), nullptr, 10);
    return 0;
}

void flushWriters(const std::shared_ptr<UTRuntime>& runtime, int level) {
    if (auto protocol = runtime->mProtocol()) protocol->flush(level);
}

void drainApiQueue(const std::shared_ptr<UTRuntime>& runtime) {
    if (auto proxy = runtime->mExecProxy()) proxy->waitingForDispatchComplete();
}

}  // namespace

std::shared_ptr<UTRuntime> UTEngine::mRuntime() const {
    std::lock_guard guard(lock_);
    return mRuntime_;
}

void UTEngine::preStart() {
    if (mRuntime()) return;
    auto runtime = std::make_shared<UTRuntime>();
    {
        std::lock_guard guard(lock_);
        mRuntime_ = runtime;
    }
    runtime->create();
}

bool UTEngine::start() {
    auto runtime = mRuntime();
    if (!runtime || running_.load()) return false;
    if (!runtime->preInit()) return false;
    startTask();
    runtime->init_();
    if (auto config = commonConfig(runtime)) {
        config->setObject(startCount(config) + 1, "DSC");
        config->commit();
    }
    running_.store(true);
    return true;
}

bool UTEngine::startTask() {
    auto runtime = mRuntime();
    if (!runtime) return false;
    auto proxy = runtime->mExecProxy();
    if (!proxy) return true;
    const int64_t count = startCount(commonConfig(runtime));
    base::Json properties = base::Json::object();
    if (count != 0) {
        properties["dsc"] = count;
        proxy->commitEvent(std::string("Page_UTInit"), 1003, std::string("Foreground"), std::nullopt,
                           std::nullopt, properties);
    } else {
        properties["dsc"] = "0";
        proxy->commitEvent(std::string("Page_UTInit"), 1002, std::string("Foreground"), std::nullopt,
                           std::nullopt, properties);
    }
    proxy->commitEvent(std::string("Page_UTInit"), 1009, std::nullopt, std::nullopt, std::nullopt,
                       nullptr);
    return true;
}

bool UTEngine::stop() {
    auto runtime = mRuntime();
    if (!runtime || !running_.load()) return false;
    runtime->preUninit();
    stopTask();
    runtime->uninit();
    {
        std::lock_guard guard(lock_);
        mRuntime_.reset();
    }
    running_.store(false);
    return true;
}

// Every event of the stop reaches the writers before they are flushed: the calls queued so
// far (with the session's logout, committed at pre-stop) run first, then the residence
// events are queued and run, and the writers are flushed once more.
void UTEngine::stopTask() {
    auto runtime = mRuntime();
    if (!runtime) return;
    drainApiQueue(runtime);
    flushWriters(runtime, 5);
    if (auto proxy = runtime->mExecProxy()) {
        auto session = runtime->mSession();
        const int64_t foreground = session ? session->getAndResetTotalForegroundResident() : 0;
        proxy->commitEvent(std::string("Page_UTUninit"), 1010, std::to_string(foreground),
                           std::nullopt, std::nullopt, nullptr);
        std::string page = session ? session->mCurrentPageName() : std::string();
        if (page.empty()) page = "Page_UTUninit";
        const int64_t application = session ? session->getAndResetTotalApplicationResident() : 0;
        proxy->commitEvent(page, 1004, std::to_string(application), std::nullopt, std::nullopt,
                           nullptr);
    }
    drainApiQueue(runtime);
    flushWriters(runtime, 8);
    UTCrashHandler::enableCrashHandler(false);
}
