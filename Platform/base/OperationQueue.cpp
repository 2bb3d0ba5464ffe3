#include "base/OperationQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "base/DispatchQueue.h"
#include "base/RunLoop.h"

namespace base {

void Operation::start() {
    if (!cancelled_) {
        executing_ = true;
        main();
        executing_ = false;
    }
    finished_ = true;
    if (completionBlock)
        completionBlock();
}

std::shared_ptr<BlockOperation> BlockOperation::create(std::function<void()> block) {
    return std::shared_ptr<BlockOperation>(new BlockOperation(std::move(block)));
}

struct OperationQueue::State {
    mutable std::mutex mutex;
    std::condition_variable allDone;
    std::deque<std::shared_ptr<Operation>> waiting;
    std::vector<std::shared_ptr<Operation>> running;
    int maxConcurrent = kDefaultMaxConcurrent;
    bool suspended = false;
};

OperationQueue::OperationQueue(std::string name, bool isMain)
    : name_(std::move(name)), isMain_(isMain), state_(std::make_unique<State>()) {}

OperationQueue::~OperationQueue() = default;

std::shared_ptr<OperationQueue> OperationQueue::create(std::string name) {
    return std::shared_ptr<OperationQueue>(new OperationQueue(std::move(name), false));
}

std::shared_ptr<OperationQueue> OperationQueue::mainQueue() {
    static auto* queue =
        new std::shared_ptr<OperationQueue>(new OperationQueue("main", true));
    (*queue)->setMaxConcurrentOperationCount(1);
    return *queue;
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    if (!operation)
        return;
    {
        std::lock_guard guard(state_->mutex);
        state_->waiting.push_back(std::move(operation));
    }
    startWaiting();
}

void OperationQueue::addOperation(std::function<void()> block) {
    addOperation(BlockOperation::create(std::move(block)));
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    {
        std::lock_guard guard(state_->mutex);
        state_->maxConcurrent = count;
    }
    startWaiting();
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard guard(state_->mutex);
    return state_->maxConcurrent;
}

void OperationQueue::setSuspended(bool suspended) {
    {
        std::lock_guard guard(state_->mutex);
        state_->suspended = suspended;
    }
    startWaiting();
}

bool OperationQueue::isSuspended() const {
    std::lock_guard guard(state_->mutex);
    return state_->suspended;
}

void OperationQueue::cancelAllOperations() {
    std::lock_guard guard(state_->mutex);
    for (auto& op : state_->waiting)
        op->cancel();
    for (auto& op : state_->running)
        op->cancel();
}

size_t OperationQueue::operationCount() const {
    std::lock_guard guard(state_->mutex);
    return state_->waiting.size() + state_->running.size();
}

// Starts waiting operations while the concurrency limit allows.
void OperationQueue::startWaiting() {
    std::vector<std::shared_ptr<Operation>> starting;
    {
        std::lock_guard guard(state_->mutex);
        while (!state_->suspended && !state_->waiting.empty() &&
               (state_->maxConcurrent < 0 ||
                static_cast<int>(state_->running.size()) < state_->maxConcurrent)) {
            starting.push_back(state_->waiting.front());
            state_->running.push_back(state_->waiting.front());
            state_->waiting.pop_front();
        }
    }
    auto self = shared_from_this();
    auto queue = isMain_ ? DispatchQueue::main() : DispatchQueue::global();
    for (auto& op : starting) {
        queue->async([self, op] {
            op->start();
            self->finished(op);
        });
    }
}

void OperationQueue::finished(const std::shared_ptr<Operation>& operation) {
    {
        std::lock_guard guard(state_->mutex);
        std::erase(state_->running, operation);
        if (state_->running.empty() && state_->waiting.empty()) {
            state_->allDone.notify_all();
            dispatchMain([] {});  // wakes a main thread waiting in the run loop
        }
    }
    startWaiting();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    if (RunLoop::isMainThread()) {
        RunLoop::main().runUntil([this] { return operationCount() == 0; }, 3600);
        return;
    }
    std::unique_lock lock(state_->mutex);
    state_->allDone.wait(lock, [&] { return state_->running.empty() && state_->waiting.empty(); });
}

}  // namespace base
