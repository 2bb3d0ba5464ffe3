#include "base/WorkerPool.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "base/RunLoop.h"

namespace base {

namespace {
constexpr int kMaxThreads = 64;
constexpr auto kIdleExit = std::chrono::seconds(10);
}  // namespace

struct WorkerPool::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable quiet;  // told when the last running job ends with none queued
    std::deque<OnceClosure> jobs;
    int threads = 0;
    int idle = 0;
    int running = 0;
    bool closed = false;
    // No job queued or running (under the lock).
    bool quietNow() const { return running == 0 && jobs.empty(); }
};

WorkerPool& WorkerPool::shared() {
    static WorkerPool* pool = new WorkerPool();  // outlives every static that may submit
    return *pool;
}

WorkerPool::State& WorkerPool::state() {
    static State* s = new State();
    return *s;
}

void WorkerPool::submit(OnceClosure job) {
    auto& s = state();
    std::unique_lock guard(s.mutex);
    if (s.closed) {
        guard.unlock();
        job = nullptr;  // its captures are released outside the lock
        return;
    }
    s.jobs.push_back(std::move(job));
    // Idle threads take queued jobs one each; start a thread for a job no idle one will take.
    if (static_cast<int>(s.jobs.size()) <= s.idle || s.threads >= kMaxThreads) {
        // Told after the lock is let go: a thread woken under it would only wait for the lock
        // again, and the submitting thread (the main loop, mostly) would be switched out to
        // let it run. The state outlives every thread, and the job is queued under the lock.
        guard.unlock();
        s.wake.notify_one();
        return;
    }
    ++s.threads;
    std::thread([this] { workerMain(); }).detach();
}

void WorkerPool::workerMain() {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    for (;;) {
        if (s.jobs.empty()) {
            ++s.idle;
            bool got = s.wake.wait_for(lock, kIdleExit, [&] { return !s.jobs.empty(); });
            --s.idle;
            if (!got) {
                --s.threads;
                return;
            }
        }
        OnceClosure job = std::move(s.jobs.front());
        s.jobs.pop_front();
        ++s.running;
        lock.unlock();
        job();
        job = nullptr;  // captures are released outside the lock
        lock.lock();
        --s.running;
        if (s.quietNow())
            s.quiet.notify_all();
    }
}

bool WorkerPool::waitUntilIdle(double timeoutSeconds) {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    return s.quiet.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                            [&] { return s.quietNow(); });
}

bool WorkerPool::busy() {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    return !s.quietNow();
}

void WorkerPool::close() {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    s.closed = true;
}

bool WorkerPool::isClosed() {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    return s.closed;
}

void WorkerPool::reopen() {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    s.closed = false;
}

RunLoop& WorkerPool::timerLoop() {
    static RunLoop* loop = [] {
        std::promise<RunLoop*> made;
        auto ready = made.get_future();
        std::thread([&made] {
            RunLoop& own = RunLoop::current();
            made.set_value(&own);
            own.run();
        }).detach();
        return ready.get();
    }();
    return *loop;
}

}  // namespace base
