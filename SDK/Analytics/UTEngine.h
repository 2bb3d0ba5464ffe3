// The analytics engine: the one object the facade creates, starts and stops. It owns the
// runtime from the pre-start stage until the stop stage.
//
// Stages (the facade calls them under its interface lock):
// - preStart: creates the runtime and runs its create (no-op when one exists).
// - start: NO without a runtime, when running, or when the runtime's preInit fails (empty
//   app key); otherwise queues the launch events (1002 with {"dsc":"0"} on the first start
//   of the installation, else 1003 with {"dsc": count}; then 1009, all on "Page_UTInit"),
//   starts the modules, counts the start in "DSC" of the common configuration.
// - stop: NO unless running. Pre-stops the modules, drains the API queue, flushes the
//   writers at level 5, queues 1010 and 1004, drains again, flushes at level 8, stops the
//   modules and drops the runtime. Nothing queued before stop is lost.
//
// Contract: the facade serialises the stages; mRuntime() may be read from any thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

class UTRuntime;

class UTEngine final {
public:
    void preStart();
    bool start();
    bool stop();
    bool startTask();
    void stopTask();

    bool mIsRunning() const { return running_.load(); }
    std::shared_ptr<UTRuntime> mRuntime() const;

private:
    std::atomic<bool> running_{false};
    mutable std::mutex lock_;
    std::shared_ptr<UTRuntime> mRuntime_;
};
