// Operation queues: operations run on worker threads (the main queue's on the main loop), at
// most maxConcurrentOperationCount at a time, started in the order they were added.
//
// A cancelled operation that has not started finishes without running. The completion block
// runs after the operation finishes, on the thread that ran it. The queue keeps its
// operations alive until they finish.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "base/Closure.h"

namespace base {

class Operation : public std::enable_shared_from_this<Operation> {
public:
    virtual ~Operation() = default;

    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }

    std::function<void()> completionBlock;

protected:
    virtual void main() = 0;

private:
    friend class OperationQueue;
    void start();
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
};

class BlockOperation final : public Operation {
public:
    static std::shared_ptr<BlockOperation> create(std::function<void()> block);

protected:
    void main() override { block_(); }

private:
    explicit BlockOperation(std::function<void()> block) : block_(std::move(block)) {}
    std::function<void()> block_;
};

class OperationQueue final : public std::enable_shared_from_this<OperationQueue> {
public:
    static constexpr int kDefaultMaxConcurrent = -1;  // as many as the pool gives

    static std::shared_ptr<OperationQueue> create(std::string name = "");
    static std::shared_ptr<OperationQueue> mainQueue();

    void addOperation(std::shared_ptr<Operation> operation);
    void addOperation(std::function<void()> block);

    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;
    void setSuspended(bool suspended);
    bool isSuspended() const;
    void cancelAllOperations();
    // Operations added and not yet finished.
    size_t operationCount() const;
    // Blocks until every operation has finished. On the main thread it runs the main loop
    // meanwhile, so main-queue and inline-mode operations can finish.
    void waitUntilAllOperationsAreFinished();

    const std::string& name() const { return name_; }
    ~OperationQueue();

private:
    OperationQueue(std::string name, bool isMain);
    void startWaiting();
    void finished(const std::shared_ptr<Operation>& operation);

    struct State;
    std::string name_;
    bool isMain_;
    std::unique_ptr<State> state_;
};

}  // namespace base
