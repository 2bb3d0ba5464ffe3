#include "SDK/Analytics/UTModule.h"

base::RecursiveLock& UTModule::mStatusSwitchLock() {
    static base::RecursiveLock& lock = base::namedLock("lock");
    return lock;
}

void UTModule::preStart() { transition(kPreStarted, [this] { onPreStart(); }); }
void UTModule::start() { transition(kStarted, [this] { onStart(); }); }
void UTModule::preStop() { transition(kPreStopped, [this] { onPreStop(); }); }
void UTModule::stop() { transition(kStopped, [this] { onStop(); }); }

void UTRuntimeModule::switchBackground() {
    transition(kBackground, [this] { onSwitchBackground(); });
}
void UTRuntimeModule::switchForeground() {
    transition(kForeground, [this] { onSwitchForeground(); });
}
void UTRuntimeModule::crashOccurred() { transition(kCrashed, [this] { onCrashOccurred(); }); }

std::shared_ptr<UTRuntime> UTRuntimeModule::mRuntime() const {
    std::lock_guard guard(runtimeLock_);
    return runtime_.lock();
}

void UTRuntimeModule::setMRuntime(const std::shared_ptr<UTRuntime>& runtime) {
    std::lock_guard guard(runtimeLock_);
    runtime_ = runtime;
}
