#include "base/DispatchQueue.h"

#include <atomic>
#include <deque>
#include <future>
#include <iterator>
#include <map>
#include <mutex>

#include "base/RunLoop.h"
#include "base/TestingReset.h"
#include "base/WorkerPool.h"

namespace base {

namespace {

std::atomic<WorkerMode> gWorkerMode{WorkerMode::Threads};
thread_local const DispatchQueue* tCurrentQueue = nullptr;

// Marks the calling thread as running a task of `queue` for the task's duration.
class CurrentQueueScope {
public:
    explicit CurrentQueueScope(const DispatchQueue* queue) : saved_(tCurrentQueue) {
        tCurrentQueue = queue;
    }
    ~CurrentQueueScope() { tCurrentQueue = saved_; }

private:
    const DispatchQueue* saved_;
};

}  // namespace

struct DispatchQueue::State {
    std::mutex mutex;
    std::deque<OnceClosure> tasks;  // serial queues (and inline mode): waiting tasks
    bool draining = false;
    size_t nudges = 0;  // inline mode: main-loop turns posted for `tasks` and not yet gone
};

DispatchQueue::DispatchQueue(std::string label, QueueKind kind, bool isMain)
    : label_(std::move(label)), kind_(kind), isMain_(isMain), state_(std::make_unique<State>()) {}

DispatchQueue::~DispatchQueue() = default;

std::shared_ptr<DispatchQueue> DispatchQueue::create(std::string label, QueueKind kind) {
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(std::move(label), kind, false));
}

namespace {
struct NamedQueues {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<DispatchQueue>> queues;
};
NamedQueues& namedQueues() {
    static auto* named = new NamedQueues();  // never destroyed: queues may be asked for at exit
    return *named;
}
}  // namespace

void resetDispatchQueuesForTesting() {
    std::map<std::string, std::shared_ptr<DispatchQueue>> old;
    std::lock_guard guard(namedQueues().mutex);
    old.swap(namedQueues().queues);
}

std::shared_ptr<DispatchQueue> DispatchQueue::named(const std::string& label, QueueKind kind) {
    std::lock_guard guard(namedQueues().mutex);
    auto& slot = namedQueues().queues[label];
    if (!slot)
        slot = create(label, kind);
    return slot;
}

std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    static auto* queue = new std::shared_ptr<DispatchQueue>(
        new DispatchQueue("com.darev.main-thread", QueueKind::Serial, true));
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global() {
    static auto* queue = new std::shared_ptr<DispatchQueue>(
        new DispatchQueue("com.darev.global", QueueKind::Concurrent, false));
    return *queue;
}

bool DispatchQueue::endWorkers(double timeoutSeconds) {
    WorkerPool::shared().close();
    return WorkerPool::shared().waitUntilIdle(timeoutSeconds);
}

void DispatchQueue::reopenWorkersForTesting() { WorkerPool::shared().reopen(); }

bool DispatchQueue::workersBusy() { return WorkerPool::shared().busy(); }

void DispatchQueue::setWorkerMode(WorkerMode mode) { gWorkerMode = mode; }
WorkerMode DispatchQueue::workerMode() { return gWorkerMode; }

bool DispatchQueue::isCurrent() const {
    if (isMain_)
        return RunLoop::isMainThread();
    return tCurrentQueue == this;
}

void DispatchQueue::async(OnceClosure task, std::source_location from) {
    if (isMain_) {
        RunLoop::main().post(std::move(task), from);
        return;
    }
    if (gWorkerMode == WorkerMode::Inline) {
        submitInline(std::move(task), from);
        return;
    }
    // The program is ending (endWorkers): the task is dropped, even on a queue still draining.
    if (WorkerPool::shared().isClosed())
        return;
    auto self = shared_from_this();
    if (kind_ == QueueKind::Concurrent) {
        WorkerPool::shared().submit([self, task = std::move(task)]() mutable {
            CurrentQueueScope scope(self.get());
            task();
        });
        return;
    }
    {
        std::lock_guard guard(state_->mutex);
        state_->tasks.push_back(std::move(task));
        if (state_->draining)
            return;
        state_->draining = true;
    }
    WorkerPool::shared().submit([self] { self->drain(); });
}

// Runs a serial queue's tasks one after another on one worker thread until it is empty.
void DispatchQueue::drain() {
    CurrentQueueScope scope(this);
    for (;;) {
        OnceClosure task;
        {
            std::lock_guard guard(state_->mutex);
            if (state_->tasks.empty()) {
                state_->draining = false;
                return;
            }
            task = std::move(state_->tasks.front());
            state_->tasks.pop_front();
        }
        task();
    }
}

// Inline mode: the queue keeps its own order and the main loop runs one task per turn.
void DispatchQueue::submitInline(OnceClosure task, std::source_location from) {
    auto self = shared_from_this();
    {
        std::lock_guard guard(state_->mutex);
        // Tasks whose turns were thrown away with the main loop's pending work (a test's
        // environment ending) would never run, and would take the turns of later tasks: drop them.
        if (state_->tasks.size() > state_->nudges)
            state_->tasks.erase(state_->tasks.begin(),
                                state_->tasks.begin() + static_cast<std::ptrdiff_t>(state_->tasks.size() - state_->nudges));
        state_->tasks.push_back(std::move(task));
        ++state_->nudges;
    }
    // Counts the turn as gone when it has run or been thrown away. A turn thrown away takes
    // its task with it at once (the oldest waiting one, as turns run in order): a task left
    // waiting with no turn would never run, and one that holds its queue would keep both.
    std::shared_ptr<void> turn(nullptr, [self](void*) {
        std::deque<OnceClosure> stale;
        {
            std::lock_guard guard(self->state_->mutex);
            --self->state_->nudges;
            auto& tasks = self->state_->tasks;
            if (tasks.size() > self->state_->nudges) {
                auto end = tasks.begin() + static_cast<std::ptrdiff_t>(tasks.size() - self->state_->nudges);
                std::move(tasks.begin(), end, std::back_inserter(stale));
                tasks.erase(tasks.begin(), end);
            }
        }
        // Destroyed outside the lock: what a task held may post to this queue as it goes.
    });
    RunLoop::main().post(
        [self, turn = std::move(turn)] {
            OnceClosure next;
            {
                std::lock_guard guard(self->state_->mutex);
                if (self->state_->tasks.empty())
                    return;  // already run by a sync()
                next = std::move(self->state_->tasks.front());
                self->state_->tasks.pop_front();
            }
            CurrentQueueScope scope(self.get());
            next();
        },
        from);
}

void DispatchQueue::sync(OnceClosure task) {
    if (isMain_) {
        dispatchMainSync(std::move(task));
        return;
    }
    if (gWorkerMode == WorkerMode::Inline && RunLoop::isMainThread()) {
        // Earlier tasks of this queue run first, as they would on a serial queue.
        for (;;) {
            OnceClosure earlier;
            {
                std::lock_guard guard(state_->mutex);
                if (state_->tasks.empty())
                    break;
                earlier = std::move(state_->tasks.front());
                state_->tasks.pop_front();
            }
            CurrentQueueScope scope(this);
            earlier();
        }
        CurrentQueueScope scope(this);
        task();
        return;
    }
    if (kind_ == QueueKind::Concurrent) {
        CurrentQueueScope scope(this);
        task();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    async([&task, &done] {
        task();
        done.set_value();
    });
    finished.wait();
}

void DispatchQueue::after(double seconds, OnceClosure task, std::source_location from) {
    if (isMain_) {
        RunLoop::main().postDelayed(seconds, std::move(task), from);
        return;
    }
    if (gWorkerMode == WorkerMode::Inline) {
        auto self = shared_from_this();
        RunLoop::main().postDelayed(
            seconds,
            [self, task = std::move(task), from]() mutable { self->async(std::move(task), from); },
            from);
        return;
    }
    WorkerPool::timerLoop().postDelayed(
        seconds,
        [self = shared_from_this(), task = std::move(task), from]() mutable {
            self->async(std::move(task), from);
        },
        from);
}

}  // namespace base
