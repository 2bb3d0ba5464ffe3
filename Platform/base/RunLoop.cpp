#include "base/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/Clock.h"
#include "base/TestingReset.h"

namespace base {

namespace {
constexpr double kDueTolerance = 1e-9;
}  // namespace

struct RunLoop::State {
    struct Task {
        OnceClosure fn;
        Receiver receiver;
        bool bound = false;
        const void* target = nullptr;
        std::string name;
        std::source_location from;
    };
    using Key = std::pair<double, TaskId>;  // due (monotonic), posting order

    mutable std::mutex mutex;
    std::condition_variable wake;
    uint64_t wakeGeneration = 0;
    bool waiting = false;  // the owner sleeps in waitForWork (only the owner waits)
    // The main loop's watch (RunLoop::watchDuringMainSleeps), and the eventfd that wakes the
    // owner while it sleeps in poll() on it; `waitingOnFd` tells that sleep from the other.
    std::shared_ptr<const SleepWatch> watch;
    int wakeFd = -1;
    bool waitingOnFd = false;
    std::map<Key, Task> tasks;
    std::unordered_map<TaskId, Key> index;
    TaskId nextId = 1;
    std::thread::id owner = std::this_thread::get_id();
    std::vector<bool> quitRequested;  // one flag per running level, innermost last
    bool pendingQuit = false;
    bool autoAdvance = false;
    int clockListener = 0;
    std::function<bool()> idleHandler;  // owner thread only

    TaskId add(double delay, Receiver receiver, bool bound, const void* target, std::string name,
               OnceClosure fn, std::source_location from) {
        double due = Clock::monotonic() + std::max(0.0, delay);
        TaskId id;
        bool ownerWaits;
        int fd;
        {
            std::lock_guard guard(mutex);
            id = nextId++;
            Key key{due, id};
            tasks.emplace(key, Task{std::move(fn), std::move(receiver), bound, target,
                                    std::move(name), from});
            index.emplace(id, key);
            ++wakeGeneration;
            ownerWaits = waiting;
            fd = waitingOnFd ? wakeFd : -1;
        }
        // Woken after the lock is let go, so that the woken owner does not wait for it at
        // once; an owner that is not waiting finds the task before it waits (the generation).
        if (ownerWaits)
            wakeOwner(fd);
        return id;
    }

    // Under the lock: wakes the waiting owner.
    void bump() {
        ++wakeGeneration;
        if (waiting)
            wakeOwner(waitingOnFd ? wakeFd : -1);
    }

    // Wakes the owner sleeping on the condition (`fd` -1) or on the eventfd `fd`, which is
    // never closed once made.
    void wakeOwner(int fd) {
        if (fd < 0) {
            wake.notify_all();
            return;
        }
        const uint64_t one = 1;
        while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

    // Takes the first task that is due now, if any. Due times are sums of doubles, so a task
    // within a nanosecond of now counts as due.
    std::optional<Task> takeReady() {
        double now = Clock::monotonic() + kDueTolerance;
        std::lock_guard guard(mutex);
        if (tasks.empty() || tasks.begin()->first.first > now)
            return std::nullopt;
        auto node = tasks.extract(tasks.begin());
        index.erase(node.key().second);
        return std::move(node.mapped());
    }

    static void execute(Task& task) {
        if (task.bound) {
            auto alive = task.receiver.lock();
            if (!alive)
                return;
            task.fn();
            return;
        }
        task.fn();
    }

    bool runOneReady() {
        auto task = takeReady();
        if (!task)
            return false;
        execute(*task);
        return true;
    }

    // Waits until a task may be due, something was posted, the clock changed, `realDeadline`
    // (steady time) passed or a quit came. Returns false when the deadline passed.
    bool waitForWork(std::optional<std::chrono::steady_clock::time_point> realDeadline) {
        std::unique_lock lock(mutex);
        if (!quitRequested.empty() && quitRequested.back())
            return true;
        uint64_t generation = wakeGeneration;
        auto woken = [&] {
            return wakeGeneration != generation || (!quitRequested.empty() && quitRequested.back());
        };
        std::optional<std::chrono::steady_clock::time_point> until = realDeadline;
        if (!tasks.empty() && !Clock::isVirtual()) {
            double wait = tasks.begin()->first.first - Clock::monotonic();
            if (wait <= 0)
                return true;
            auto due = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(wait));
            if (!until || due < *until)
                until = due;
        }
        // The thread sleeps until it is woken or a task falls due: a phone pays for a spinning
        // wait in battery, and on a machine of few cores the spin takes the time of the very
        // thread it waits for.
        waiting = true;
        if (watch) {
            // Sleeps in poll() on the wake eventfd and the watched descriptor. A task posted
            // from here on writes the eventfd; one posted before is in `tasks` (seen above).
            std::shared_ptr<const SleepWatch> hooks = watch;
            waitingOnFd = true;
            lock.unlock();
            const bool ready = sleepWatching(*hooks, until);
            lock.lock();
            waitingOnFd = false;
            waiting = false;
            lock.unlock();
            // Once the owner counts as awake: what the hook posts to this loop (a drain of what
            // it took up) is found in its next turn, and does not wake its next sleep at once.
            if (hooks->afterSleep)
                hooks->afterSleep(ready);
            return !(realDeadline && std::chrono::steady_clock::now() >= *realDeadline);
        } else if (!until) {
            wake.wait(lock, woken);
        } else {
            wake.wait_until(lock, *until, woken);
        }
        waiting = false;
        return !(realDeadline && std::chrono::steady_clock::now() >= *realDeadline);
    }

    // Unlocked, on the owner: one sleep of the main loop watching `hooks.fd` as well, until a
    // wake, the descriptor's readiness or `until`. True when the descriptor is ready.
    bool sleepWatching(const SleepWatch& hooks,
                       std::optional<std::chrono::steady_clock::time_point> until) {
        if (hooks.beforeSleep)
            hooks.beforeSleep();
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {hooks.fd, POLLIN, 0}};
        timespec timeout{};
        if (until) {
            auto left = std::max(std::chrono::steady_clock::duration::zero(),
                                 *until - std::chrono::steady_clock::now());
            auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
            timeout.tv_sec = static_cast<time_t>(seconds.count());
            timeout.tv_nsec = static_cast<long>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count());
        }
        const int count = ppoll(fds, 2, until ? &timeout : nullptr, nullptr);
        if (count > 0 && fds[0].revents) {
            uint64_t wakes;
            (void)!read(wakeFd, &wakes, sizeof wakes);  // non-blocking: a later wake stays
        }
        return count > 0 && (fds[1].revents & (POLLIN | POLLERR | POLLHUP));
    }

    // Under the lock; null removes the watch.
    void setWatch(std::shared_ptr<const SleepWatch> hooks) {
        if (hooks && wakeFd < 0)
            wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        watch = wakeFd >= 0 ? std::move(hooks) : nullptr;
    }

    // Under a virtual clock with auto-advance, jumps the clock to the next task. True if moved.
    bool advanceToNextTask() {
        if (!autoAdvance || !Clock::isVirtual())
            return false;
        double due;
        {
            std::lock_guard guard(mutex);
            if (tasks.empty())
                return false;
            due = tasks.begin()->first.first;
        }
        double now = Clock::monotonic();
        if (due > now)
            Clock::advance(due - now);
        return true;
    }

    void poke() {
        std::lock_guard guard(mutex);
        bump();
    }
};

namespace {

std::mutex& mainLock() {
    static std::mutex m;
    return m;
}
RunLoop* gMainLoop = nullptr;
std::thread::id gMainThread;
std::shared_ptr<const RunLoop::SleepWatch> gMainWatch;  // guarded by mainLock()

thread_local RunLoop* tCurrentLoop = nullptr;

}  // namespace

class RunLoopAccess {
public:
    static RunLoop* make() { return new RunLoop(); }
};

namespace {
struct ThreadLoopOwner {
    std::unique_ptr<RunLoop> loop;
    ~ThreadLoopOwner() {
        if (loop.get() == gMainLoop)
            (void)loop.release();  // the main loop lives for the whole process
        tCurrentLoop = nullptr;
    }
};
thread_local ThreadLoopOwner tLoopOwner;
}  // namespace

RunLoop::RunLoop() : state_(std::make_unique<State>()) {
    State* state = state_.get();
    state_->clockListener = Clock::addChangeListener([state] { state->poke(); });
}

RunLoop::~RunLoop() { Clock::removeChangeListener(state_->clockListener); }

RunLoop& RunLoop::current() {
    if (!tCurrentLoop) {
        tLoopOwner.loop.reset(RunLoopAccess::make());
        tCurrentLoop = tLoopOwner.loop.get();
    }
    return *tCurrentLoop;
}

RunLoop& RunLoop::main() {
    std::lock_guard guard(mainLock());
    if (!gMainLoop) {
        gMainLoop = &current();
        gMainThread = std::this_thread::get_id();
        if (gMainWatch) {
            std::lock_guard loopGuard(gMainLoop->state_->mutex);
            gMainLoop->state_->setWatch(gMainWatch);
        }
    }
    return *gMainLoop;
}

void RunLoop::watchDuringMainSleeps(SleepWatch watch) {
    std::lock_guard guard(mainLock());
    gMainWatch = watch.fd < 0 ? nullptr : std::make_shared<const SleepWatch>(std::move(watch));
    if (gMainLoop) {
        std::lock_guard loopGuard(gMainLoop->state_->mutex);
        gMainLoop->state_->setWatch(gMainWatch);
    }
}

bool RunLoop::isMainThread() {
    std::lock_guard guard(mainLock());
    return gMainLoop && std::this_thread::get_id() == gMainThread;
}

bool RunLoop::isOwnedByCurrentThread() const {
    return state_->owner == std::this_thread::get_id();
}

void RunLoop::post(OnceClosure task, std::source_location from) {
    state_->add(0, {}, false, nullptr, {}, std::move(task), from);
}

void RunLoop::post(Receiver receiver, OnceClosure task, std::source_location from) {
    state_->add(0, std::move(receiver), true, nullptr, {}, std::move(task), from);
}

TaskId RunLoop::postDelayed(double seconds, OnceClosure task, std::source_location from) {
    return state_->add(seconds, {}, false, nullptr, {}, std::move(task), from);
}

TaskId RunLoop::postDelayed(double seconds, Receiver receiver, OnceClosure task,
                            std::source_location from) {
    return state_->add(seconds, std::move(receiver), true, nullptr, {}, std::move(task), from);
}

bool RunLoop::cancel(TaskId id) {
    std::optional<State::Task> dropped;  // destroyed outside the lock
    std::lock_guard guard(state_->mutex);
    auto found = state_->index.find(id);
    if (found == state_->index.end())
        return false;
    auto node = state_->tasks.extract(found->second);
    state_->index.erase(found);
    dropped = std::move(node.mapped());
    return true;
}

TaskId RunLoop::perform(const void* target, Receiver receiver, std::string name, double delay,
                        OnceClosure task, std::source_location from) {
    return state_->add(delay, std::move(receiver), true, target, std::move(name), std::move(task),
                       from);
}

void RunLoop::cancelPerforms(const void* target, const std::string* name) {
    std::vector<State::Task> dropped;
    std::lock_guard guard(state_->mutex);
    for (auto it = state_->tasks.begin(); it != state_->tasks.end();) {
        const auto& task = it->second;
        if (task.target == target && target && (!name || task.name == *name)) {
            state_->index.erase(it->first.second);
            dropped.push_back(std::move(it->second));
            it = state_->tasks.erase(it);
        } else {
            ++it;
        }
    }
}

void RunLoop::run() {
    assert(isOwnedByCurrentThread());
    {
        std::lock_guard guard(state_->mutex);
        if (state_->pendingQuit) {
            state_->pendingQuit = false;
            return;
        }
        state_->quitRequested.push_back(false);
    }
    for (;;) {
        {
            std::lock_guard guard(state_->mutex);
            if (state_->quitRequested.back())
                break;
        }
        if (state_->runOneReady())
            continue;
        if (state_->advanceToNextTask())
            continue;
        if (state_->idleHandler) {
            auto handler = state_->idleHandler;  // the handler may replace itself
            if (handler())
                continue;
        }
        state_->waitForWork(std::nullopt);
    }
    std::lock_guard guard(state_->mutex);
    state_->quitRequested.pop_back();
}

void RunLoop::quit() {
    std::lock_guard guard(state_->mutex);
    if (state_->quitRequested.empty())
        state_->pendingQuit = true;
    else
        state_->quitRequested.back() = true;
    state_->bump();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    assert(isOwnedByCurrentThread());
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(timeoutSeconds));
    {
        std::lock_guard guard(state_->mutex);
        state_->quitRequested.push_back(false);
    }
    bool result = false;
    for (;;) {
        if (done()) {
            result = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        if (state_->runOneReady())
            continue;
        if (state_->advanceToNextTask())
            continue;
        // `done` may depend on other threads that post nothing: look again every few ms.
        auto recheck = std::min(deadline, std::chrono::steady_clock::now() +
                                              std::chrono::milliseconds(5));
        state_->waitForWork(recheck);
    }
    std::lock_guard guard(state_->mutex);
    state_->quitRequested.pop_back();
    return result;
}

void RunLoop::waitForWork(double realSeconds) {
    assert(isOwnedByCurrentThread());
    state_->waitForWork(std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(std::max(0.0, realSeconds))));
}

void RunLoop::setIdleHandler(std::function<bool()> handler) {
    assert(isOwnedByCurrentThread());
    state_->idleHandler = std::move(handler);
}

size_t RunLoop::runUntilIdle() {
    assert(isOwnedByCurrentThread());
    size_t ran = 0;
    while (state_->runOneReady())
        ++ran;
    return ran;
}

bool RunLoop::isRunning() const {
    std::lock_guard guard(state_->mutex);
    return !state_->quitRequested.empty();
}

void RunLoop::setAutoAdvance(bool on) {
    std::lock_guard guard(state_->mutex);
    state_->autoAdvance = on;
}

size_t RunLoop::pendingTaskCount() const {
    std::lock_guard guard(state_->mutex);
    return state_->tasks.size();
}

std::optional<double> RunLoop::nextTaskDueTime() const {
    std::lock_guard guard(state_->mutex);
    if (state_->tasks.empty())
        return std::nullopt;
    return state_->tasks.begin()->first.first;
}

std::optional<double> RunLoop::nextTaskDelay() const {
    auto due = nextTaskDueTime();
    if (!due)
        return std::nullopt;
    return std::max(0.0, *due - Clock::monotonic());
}

std::string RunLoop::describePendingTasks() const {
    double now = Clock::monotonic();
    std::ostringstream out;
    std::lock_guard guard(state_->mutex);
    for (const auto& [key, task] : state_->tasks) {
        out << "+" << std::max(0.0, key.first - now) << "s " << task.from.file_name() << ":"
            << task.from.line() << " " << task.from.function_name();
        if (!task.name.empty())
            out << " [" << task.name << "]";
        out << "\n";
    }
    return out.str();
}

void RunLoop::clearPendingTasks() {
    std::map<State::Key, State::Task> dropped;
    std::lock_guard guard(state_->mutex);
    dropped.swap(state_->tasks);
    state_->index.clear();
}

void dispatchMain(OnceClosure task, std::source_location from) {
    RunLoop::main().post(std::move(task), from);
}

void dispatchMainAfter(double seconds, OnceClosure task, std::source_location from) {
    RunLoop::main().postDelayed(seconds, std::move(task), from);
}

void dispatchMainSync(OnceClosure task) {
    if (RunLoop::isMainThread()) {
        task();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    RunLoop::main().post([&task, &done] {
        task();
        done.set_value();
    });
    finished.wait();
}

void resetMainRunLoopForTesting() {
    auto& loop = RunLoop::main();
    loop.clearPendingTasks();
    loop.setAutoAdvance(false);
    loop.setIdleHandler({});
}

}  // namespace base
