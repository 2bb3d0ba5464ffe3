// Dispatch queues: serial and concurrent queues by name, over a shared worker pool.
//
// Contract:
// - A serial queue runs one task at a time, in submission order. A concurrent queue may run
//   its tasks at the same time, started in submission order.
// - DispatchQueue::main() is the main run loop: its tasks run there in posting order.
// - sync() blocks the caller until the task ran (on a serial queue: after all earlier tasks).
//   Calling sync() on the serial queue one is running on deadlocks, as on the platform.
// - after() runs a task on the queue once the delay has passed on base::Clock.
// - Test mode (setWorkerMode(WorkerMode::Inline)): worker queues run their tasks on the main
//   loop instead of threads, still in each queue's order, so results are deterministic; the
//   test main sets it and a few tests switch back to Threads.
#pragma once

#include <memory>
#include <source_location>
#include <string>

#include "base/Closure.h"

namespace base {

enum class QueueKind { Serial, Concurrent };
enum class WorkerMode { Threads, Inline };

class DispatchQueue final : public std::enable_shared_from_this<DispatchQueue> {
public:
    static std::shared_ptr<DispatchQueue> create(std::string label,
                                                 QueueKind kind = QueueKind::Serial);
    // The process-wide queue of a label, created on first use (several Parts share a queue
    // by name).
    static std::shared_ptr<DispatchQueue> named(const std::string& label,
                                                QueueKind kind = QueueKind::Serial);
    static std::shared_ptr<DispatchQueue> main();
    static std::shared_ptr<DispatchQueue> global();  // concurrent

    // Ends the worker queues' work before the program exits, as the statics their tasks use
    // go at exit: from now on a task given to them, a delayed one falling due included, is
    // dropped unrun; waits until those already queued or running have ended, at most
    // `timeoutSeconds` (real time). True when they did.
    static bool endWorkers(double timeoutSeconds);
    // Lets the worker queues take tasks again after endWorkers (tests of it).
    static void reopenWorkersForTesting();
    // Whether a task of a worker queue is waiting or running now (not counting delayed
    // tasks not yet due).
    static bool workersBusy();
    static void setWorkerMode(WorkerMode mode);
    static WorkerMode workerMode();

    void async(OnceClosure task, std::source_location from = std::source_location::current());
    void sync(OnceClosure task);
    void after(double seconds, OnceClosure task,
               std::source_location from = std::source_location::current());

    const std::string& label() const { return label_; }
    QueueKind kind() const { return kind_; }
    bool isMain() const { return isMain_; }
    // True when the calling code runs inside a task of this queue.
    bool isCurrent() const;

    ~DispatchQueue();

private:
    struct State;
    DispatchQueue(std::string label, QueueKind kind, bool isMain);
    void drain();
    void submitInline(OnceClosure task, std::source_location from);

    std::string label_;
    QueueKind kind_;
    bool isMain_;
    std::unique_ptr<State> state_;
};

}  // namespace base
