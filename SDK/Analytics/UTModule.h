// The life cycle of the analytics SDK's members. A module runs transitions (preStart, start,
// preStop, stop; runtime modules also switchBackground, switchForeground, crashOccurred);
// each transition takes the process-wide recursive lock "lock", calls the module's own hook
// (the subclass's override), records the transition's number in mStatus and releases the
// lock. The status is not checked first: a transition called again runs its hook again.
//
// Contract:
// - Any thread; every transition of every module of the SDK holds the same recursive lock,
//   so no two transitions run at once and a hook may run further transitions itself.
// - Hooks are protected; callers run the transitions. The hooks do nothing in the base.
// - A runtime module refers to its runtime weakly (the runtime owns its modules): mRuntime()
//   answers null once the runtime is gone. The module manager sets it when it adds a module.
// - Stop order: the engine's stop stage runs preStop on every module (reverse order), then
//   drains the API queue and flushes the writers, then runs stop (reverse order). A module
//   that commits events at stop (the session's logout) commits them in onPreStop; events
//   queued from an onStop hook are not written any more.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "base/Lock.h"

class UTRuntime;

class UTModule : public std::enable_shared_from_this<UTModule> {
public:
    // mStatus values: the number of the last transition run.
    enum Status : int32_t {
        kCreated = 0,
        kPreStarted = 1,
        kStarted = 2,
        kPreStopped = 3,
        kStopped = 4,
        kBackground = 5,
        kForeground = 6,
        kCrashed = 7,
    };

    UTModule() = default;
    virtual ~UTModule() = default;
    UTModule(const UTModule&) = delete;
    UTModule& operator=(const UTModule&) = delete;

    void preStart();
    void start();
    void preStop();
    void stop();

    int32_t mStatus() const { return status_.load(); }

    // The shared recursive lock of all transitions ("lock").
    static base::RecursiveLock& mStatusSwitchLock();

protected:
    virtual void onPreStart() {}
    virtual void onStart() {}
    virtual void onPreStop() {}
    virtual void onStop() {}

    // Runs `hook` under the shared lock and then records `status`.
    template <typename Hook>
    void transition(int32_t status, Hook&& hook) {
        std::lock_guard guard(mStatusSwitchLock());
        hook();
        status_.store(status);
    }

private:
    std::atomic<int32_t> status_{kCreated};
};

class UTRuntimeModule : public UTModule {
public:
    void switchBackground();
    void switchForeground();
    void crashOccurred();

    std::shared_ptr<UTRuntime> mRuntime() const;
    void setMRuntime(const std::shared_ptr<UTRuntime>& runtime);

protected:
    virtual void onSwitchBackground() {}
    virtual void onSwitchForeground() {}
    virtual void onCrashOccurred() {}

private:
    mutable std::mutex runtimeLock_;
    std::weak_ptr<UTRuntime> runtime_;
};
