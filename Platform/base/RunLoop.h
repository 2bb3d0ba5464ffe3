// Run loops: one per thread that asks for it; the main thread's runs all UI and callbacks.
//
// Contract:
// - Any thread may post to any loop; only the owning thread runs it.
// - Tasks run in order of due time, then posting order: tasks due at the same moment run in
//   the order they were posted (a delay of zero is the same as post()).
// - A task posted with a Receiver is dropped when the receiver has gone by the time it is due;
//   the receiver is held alive while the task runs.
// - Delays use the monotonic tick of base::Clock. Under a virtual clock nothing becomes due
//   until a test moves the clock (see tests/support/TestEnvironment.h), unless
//   setAutoAdvance(true) lets an idle loop jump the clock to its next task.
// - run() may nest (a modal alert runs the loop from inside a task). quit() ends the innermost
//   running level; a quit() while no level runs makes the next run() return at once.
// - The main loop belongs to the thread that first calls RunLoop::main(); the program's main()
//   and the test main call it before anything else.
// - A subsystem whose work ends on the main thread may have the main loop's sleeps watch a
//   descriptor of its own (watchDuringMainSleeps): the main thread then wakes when that
//   descriptor is ready as it wakes for a task, and takes the work up itself, instead of
//   waiting for another thread to wake first and post it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>

#include "base/Closure.h"

namespace base {

using TaskId = uint64_t;  // 0 is never a task

class RunLoop final {
public:
    static RunLoop& main();
    static bool isMainThread();
    // The calling thread's loop, created on first use.
    static RunLoop& current();

    void post(OnceClosure task, std::source_location from = std::source_location::current());
    void post(Receiver receiver, OnceClosure task,
              std::source_location from = std::source_location::current());
    TaskId postDelayed(double seconds, OnceClosure task,
                       std::source_location from = std::source_location::current());
    TaskId postDelayed(double seconds, Receiver receiver, OnceClosure task,
                       std::source_location from = std::source_location::current());
    // Removes a pending task; false when it already ran, was cancelled or never existed.
    bool cancel(TaskId id);

    // Delayed performs keyed by target and name, cancelled together as the platform does.
    // `target` is the receiver's identity (its address); the task is bound to `receiver`.
    TaskId perform(const void* target, Receiver receiver, std::string name, double delay,
                   OnceClosure task, std::source_location from = std::source_location::current());
    // Cancels the target's pending performs, all of them or those of one name.
    void cancelPerforms(const void* target, const std::string* name = nullptr);

    // Runs until quit().
    void run();
    void quit();
    // Runs until `done` answers true or `timeoutSeconds` of real time pass; returns done().
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10);
    // Runs every task that is due now, and those they make due now; returns how many ran.
    size_t runUntilIdle();
    bool isRunning() const;
    bool isOwnedByCurrentThread() const;

    // Virtual clock: when on, an idle run()/runUntil() moves the clock to the next task.
    void setAutoAdvance(bool on);

    // Waits up to `realSeconds` of real time for a task to be posted, the clock to change or a
    // quit, running nothing and starting no level (so a quit meant for a running level stays
    // with it).
    void waitForWork(double realSeconds);
    // Called by run() when it has nothing ready instead of waiting: a headless driver answers
    // the idle moments of a modal level with its next scripted input. It answers whether it
    // did something; when it did not, run() waits as usual. Owner thread only; an empty
    // handler removes it.
    void setIdleHandler(std::function<bool()> handler);

    // What the main loop's sleeps watch besides its tasks (see the contract above).
    struct SleepWatch {
        int fd = -1;                                // watched for input while the loop sleeps
        std::function<void()> beforeSleep;          // on the main thread, before each sleep
        std::function<void(bool ready)> afterSleep; // after it; `ready`: the fd was ready
    };
    // Any thread. A later call replaces the watch; one with no descriptor (-1) removes it.
    static void watchDuringMainSleeps(SleepWatch watch);

    // Introspection for tests.
    size_t pendingTaskCount() const;
    std::optional<double> nextTaskDelay() const;  // from now; 0 when one is due
    std::optional<double> nextTaskDueTime() const;  // monotonic
    std::string describePendingTasks() const;
    void clearPendingTasks();

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;
    ~RunLoop();

private:
    RunLoop();
    struct State;
    std::unique_ptr<State> state_;
    friend class RunLoopAccess;
};

// Posts to the main loop from any thread.
void dispatchMain(OnceClosure task, std::source_location from = std::source_location::current());
void dispatchMainAfter(double seconds, OnceClosure task,
                       std::source_location from = std::source_location::current());
// Runs `task` on the main thread and waits for it; runs it at once when already there.
void dispatchMainSync(OnceClosure task);

}  // namespace base
