#include "base/DispatchQueue.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/OperationQueue.h"
#include "base/RunLoop.h"
#include "support/TestEnvironment.h"

namespace {

using base::DispatchQueue;
using base::QueueKind;
using base::WorkerMode;

TEST(DispatchQueueInline, WorkerTasksRunOnTheMainLoopInQueueOrder) {
    test::TestEnvironment env;
    auto queue = DispatchQueue::create("feed");
    std::vector<int> order;
    bool onMain = true;
    for (int i = 0; i < 5; ++i)
        queue->async([&, i] {
            order.push_back(i);
            onMain = onMain && base::RunLoop::isMainThread() && queue->isCurrent();
        });
    EXPECT_TRUE(order.empty());  // nothing runs before the loop turns
    env.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(queue->isCurrent());
}

TEST(DispatchQueueInline, SyncRunsEarlierTasksFirst) {
    test::TestEnvironment env;
    auto queue = DispatchQueue::create("db");
    std::vector<std::string> log;
    queue->async([&] { log.push_back("write"); });
    queue->sync([&] { log.push_back("read"); });
    EXPECT_EQ(log, (std::vector<std::string>{"write", "read"}));
    env.runUntilIdle();
    EXPECT_EQ(log.size(), 2u);
}

// A task whose main-loop turn was thrown away (a test's environment ending) never runs and is
// let go at once, with what it holds, even its own queue; a later task runs on its own turn,
// not one behind.
TEST(DispatchQueueInline, ATaskWhoseTurnWasThrownAwayGivesWayToLaterOnes) {
    test::TestEnvironment env;
    auto queue = DispatchQueue::create("uploads");
    std::vector<std::string> log;
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> heldAlive = held;
    std::weak_ptr<DispatchQueue> ownQueueAlive;
    {
        auto own = DispatchQueue::create("own");
        ownQueueAlive = own;
        own->async([own, held = std::move(held)] {});
    }
    queue->async([&] { log.push_back("stale"); });
    base::RunLoop::main().clearPendingTasks();
    EXPECT_TRUE(heldAlive.expired());
    EXPECT_TRUE(ownQueueAlive.expired());
    queue->async([&] { log.push_back("fresh"); });
    env.runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"fresh"});
}

TEST(DispatchQueueInline, AfterRunsOnceTheDelayHasPassed) {
    test::TestEnvironment env;
    int ran = 0;
    DispatchQueue::create("retry")->after(30, [&] { ++ran; });
    DispatchQueue::main()->after(30, [&] { ++ran; });
    env.fastForwardBy(29.9);
    EXPECT_EQ(ran, 0);
    env.fastForwardBy(0.1);
    EXPECT_EQ(ran, 2);
}

TEST(DispatchQueueInline, NamedQueuesAreSharedByLabel) {
    EXPECT_EQ(DispatchQueue::named("UTHshaQueue"), DispatchQueue::named("UTHshaQueue"));
    EXPECT_NE(DispatchQueue::named("a"), DispatchQueue::named("b"));
}

class DispatchQueueThreads : public testing::Test {
protected:
    void SetUp() override { DispatchQueue::setWorkerMode(WorkerMode::Threads); }
    test::TestEnvironment env{test::TestEnvironment::Time::Real};
};

TEST_F(DispatchQueueThreads, SerialQueueRunsOneTaskAtATimeInOrder) {
    auto queue = DispatchQueue::create("serial");
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> inside = 0;
    std::atomic<bool> overlapped = false;
    constexpr int kTasks = 200;
    for (int i = 0; i < kTasks; ++i) {
        queue->async([&, i] {
            if (++inside > 1)
                overlapped = true;
            {
                std::lock_guard guard(mutex);
                order.push_back(i);
            }
            --inside;
        });
    }
    queue->sync([] {});
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), size_t(kTasks));
    for (int i = 0; i < kTasks; ++i)
        EXPECT_EQ(order[i], i);
}

TEST_F(DispatchQueueThreads, ConcurrentQueueRunsTasksAtTheSameTime) {
    auto queue = DispatchQueue::create("pool", QueueKind::Concurrent);
    // Two tasks that each wait for the other can only finish when they run together.
    std::mutex mutex;
    std::condition_variable cv;
    int arrived = 0;
    std::atomic<int> finished = 0;
    for (int i = 0; i < 2; ++i) {
        queue->async([&] {
            std::unique_lock lock(mutex);
            ++arrived;
            cv.notify_all();
            if (cv.wait_for(lock, std::chrono::seconds(5), [&] { return arrived == 2; }))
                ++finished;
        });
    }
    EXPECT_TRUE(env.runUntil([&] { return finished == 2; }, 10));
}

TEST_F(DispatchQueueThreads, ResultsComeBackToTheMainThread) {
    auto queue = DispatchQueue::create("work");
    std::atomic<bool> workedOffMain = false;
    bool deliveredOnMain = false;
    queue->async([&] {
        workedOffMain = !base::RunLoop::isMainThread();
        base::dispatchMain([&] { deliveredOnMain = base::RunLoop::isMainThread(); });
    });
    EXPECT_TRUE(env.runUntil([&] { return deliveredOnMain; }));
    EXPECT_TRUE(workedOffMain);
}

TEST_F(DispatchQueueThreads, AfterOnAWorkerQueueUsesTheClock) {
    auto queue = DispatchQueue::create("later");
    std::atomic<bool> ran = false;
    queue->after(0.02, [&] { ran = true; });
    EXPECT_TRUE(env.runUntil([&] { return ran.load(); }, 5));
}

// What a program does before it exits: a task given later, or falling due later, is dropped
// unrun (the statics it would use are going), and what runs already is waited for.
TEST_F(DispatchQueueThreads, EndedWorkersDropLaterAndDelayedTasks) {
    auto queue = DispatchQueue::create("ending");
    std::atomic<bool> started = false, release = false, finished = false, lateRan = false;
    queue->async([&] {
        started = true;
        while (!release)
            std::this_thread::yield();
        finished = true;
    });
    ASSERT_TRUE(env.runUntil([&] { return started.load(); }, 5));
    // A delayed task whose closure holds a token: it is let go once dropped. It falls due
    // well after the workers end, even on a slow machine (falling due while the queue still
    // drains, it would be run as work already given).
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    queue->after(0.5, [&, token] { lateRan = true; });
    token.reset();
    std::thread releaser([&] { release = true; });
    EXPECT_TRUE(DispatchQueue::endWorkers(10));
    releaser.join();
    EXPECT_TRUE(finished);
    DispatchQueue::global()->async([&] { lateRan = true; });
    EXPECT_TRUE(env.runUntil([&] { return watch.expired(); }, 5));
    EXPECT_FALSE(lateRan);
    DispatchQueue::reopenWorkersForTesting();
    std::atomic<bool> again = false;
    queue->async([&] { again = true; });
    EXPECT_TRUE(env.runUntil([&] { return again.load(); }, 5));
}

TEST(OperationQueueTest, MaxConcurrencyOneRunsInOrderAndCancelledOnesAreSkipped) {
    test::TestEnvironment env;
    auto queue = base::OperationQueue::create("uploads");
    queue->setMaxConcurrentOperationCount(1);
    std::vector<int> ran;
    std::vector<int> completed;
    std::vector<std::shared_ptr<base::BlockOperation>> ops;
    for (int i = 0; i < 4; ++i) {
        auto op = base::BlockOperation::create([&, i] { ran.push_back(i); });
        op->completionBlock = [&, i] { completed.push_back(i); };
        ops.push_back(op);
    }
    queue->setSuspended(true);
    for (auto& op : ops)
        queue->addOperation(op);
    ops[2]->cancel();
    EXPECT_EQ(queue->operationCount(), 4u);
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(completed, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(ops[2]->isFinished());
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST(OperationQueueTest, WaitsForOperationsOnRealThreads) {
    DispatchQueue::setWorkerMode(WorkerMode::Threads);
    test::TestEnvironment env(test::TestEnvironment::Time::Real);
    auto queue = base::OperationQueue::create();
    queue->setMaxConcurrentOperationCount(2);
    std::atomic<int> done = 0;
    for (int i = 0; i < 10; ++i)
        queue->addOperation([&] { ++done; });
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(done, 10);
}

}  // namespace
