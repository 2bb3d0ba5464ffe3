// The threads behind the worker dispatch queues. Internal to the platform library.
//
// Jobs start in submission order on whichever thread is free; a new thread is started when
// none is idle (up to a cap), so a job that blocks does not starve the others. Idle threads
// end after a while. The pool lives for the whole process.
#pragma once

#include "base/Closure.h"

namespace base {

class WorkerPool final {
public:
    static WorkerPool& shared();
    void submit(OnceClosure job);
    // Waits until no job is queued or running, at most `timeoutSeconds` (real time); true
    // when the pool went idle.
    bool waitUntilIdle(double timeoutSeconds);
    // Whether a job is queued or running now.
    bool busy();
    // A closed pool drops the jobs submitted to it (the program is ending); reopen() undoes it.
    void close();
    void reopen();
    bool isClosed();

    // A thread running its own run loop for delayed work of the worker queues.
    static class RunLoop& timerLoop();

private:
    WorkerPool() = default;
    void workerMain();
    struct State;
    State& state();
};

}  // namespace base
