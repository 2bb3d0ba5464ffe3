#include "base/RunLoop.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"

namespace {

using base::RunLoop;

class RunLoopTest : public testing::Test {
protected:
    test::TestEnvironment env;
    RunLoop& loop = RunLoop::main();
    std::vector<std::string> log;
};

TEST_F(RunLoopTest, TasksDueTogetherRunInPostingOrder) {
    loop.postDelayed(1.0, [&] { log.push_back("delayed-a"); });
    loop.post([&] { log.push_back("now-1"); });
    loop.postDelayed(0, [&] { log.push_back("now-2"); });
    loop.postDelayed(1.0, [&] { log.push_back("delayed-b"); });
    loop.postDelayed(0.5, [&] { log.push_back("half"); });
    env.fastForwardBy(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"now-1", "now-2", "half", "delayed-a", "delayed-b"}));
}

TEST_F(RunLoopTest, DelayedTaskFiresAtItsDeadlineNotBefore) {
    loop.postDelayed(900, [&] { log.push_back("beat"); });
    env.fastForwardBy(900 - 0.001);
    EXPECT_TRUE(log.empty());
    EXPECT_NEAR(env.nextTaskDelay(), 0.001, 1e-6);
    env.fastForwardBy(0.001);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(RunLoopTest, TaskPostedByATaskForNowRunsInTheSameIdleRun) {
    loop.post([&] {
        log.push_back("first");
        loop.post([&] { log.push_back("second"); });
    });
    EXPECT_EQ(env.runUntilIdle(), 2u);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(RunLoopTest, TaskBoundToAGoneReceiverIsDropped) {
    auto owner = std::make_shared<int>(1);
    auto kept = std::make_shared<int>(2);
    loop.post(owner, [&] { log.push_back("gone"); });
    loop.postDelayed(1, kept, [&] { log.push_back("kept"); });
    owner.reset();
    env.fastForwardBy(1);
    EXPECT_EQ(log, (std::vector<std::string>{"kept"}));
}

TEST_F(RunLoopTest, CancelAndCancelPerformsRemovePendingTasks) {
    auto target = std::make_shared<int>(0);
    std::string show = "show", hide = "hide";
    base::TaskId plain = loop.postDelayed(1, [&] { log.push_back("plain"); });
    loop.perform(target.get(), target, show, 1, [&] { log.push_back("show"); });
    loop.perform(target.get(), target, hide, 1, [&] { log.push_back("hide"); });
    loop.perform(target.get(), target, hide, 2, [&] { log.push_back("hide2"); });

    EXPECT_TRUE(loop.cancel(plain));
    EXPECT_FALSE(loop.cancel(plain));
    loop.cancelPerforms(target.get(), &hide);
    env.fastForwardBy(2);
    EXPECT_EQ(log, (std::vector<std::string>{"show"}));

    loop.perform(target.get(), target, show, 1, [&] { log.push_back("again"); });
    loop.cancelPerforms(target.get());
    env.fastForwardUntilNoTasksRemain();
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(RunLoopTest, NestedRunEndsOnQuitAndOuterWorkContinues) {
    loop.post([&] {
        log.push_back("modal-open");
        loop.post([&] {
            log.push_back("button");
            loop.quit();
        });
        loop.run();  // a modal alert's nested loop
        log.push_back("modal-closed");
        loop.quit();
    });
    loop.post([&] { log.push_back("after"); });
    loop.run();
    EXPECT_EQ(log, (std::vector<std::string>{"modal-open", "after", "button", "modal-closed"}));
}

TEST_F(RunLoopTest, QuitBeforeRunMakesRunReturnAtOnce) {
    loop.quit();
    loop.run();
    EXPECT_FALSE(loop.isRunning());
}

TEST_F(RunLoopTest, AutoAdvanceLetsAnIdleNestedRunReachItsTimer) {
    loop.setAutoAdvance(true);
    double start = base::Clock::monotonic();
    loop.postDelayed(20, [&] { loop.quit(); });
    loop.run();
    loop.setAutoAdvance(false);
    EXPECT_DOUBLE_EQ(base::Clock::monotonic() - start, 20);
}

// A script driving the app answers a modal level's idle moments: one input each time the
// level has nothing ready; the quit its answer causes ends that level, even while the
// script waits for work (which starts no level of its own).
TEST_F(RunLoopTest, IdleHandlerPlaysInputsInsideAModalLevelUntilItIsAnswered) {
    bool answered = false;
    int turns = 0;
    loop.setIdleHandler([&] {
        ++turns;
        if (turns == 1) {
            loop.post([&] { log.push_back("first input"); });
        } else {
            answered = true;
            loop.quit();
            loop.waitForWork(0.001);  // returns at once: a quit waits
        }
        return true;
    });
    loop.post([&] {
        log.push_back("question");
        while (!answered)
            loop.run();
        log.push_back("answered");
    });
    loop.runUntilIdle();
    loop.setIdleHandler(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"question", "first input", "answered"}));
    EXPECT_EQ(turns, 2);
    EXPECT_FALSE(loop.isRunning());
}

TEST(RunLoopRealTime, PostFromAnotherThreadWakesTheLoop) {
    test::TestEnvironment env(test::TestEnvironment::Time::Real);
    std::atomic<bool> ran = false;
    std::thread worker([&] { base::dispatchMain([&] { ran = true; }); });
    EXPECT_TRUE(env.runUntil([&] { return ran.load(); }, 5));
    worker.join();
}

TEST(RunLoopRealTime, DispatchMainSyncRunsOnTheMainThreadAndWaits) {
    test::TestEnvironment env(test::TestEnvironment::Time::Real);
    std::atomic<bool> onMain = false;
    std::atomic<bool> returned = false;
    std::thread worker([&] {
        base::dispatchMainSync([&] { onMain = RunLoop::isMainThread(); });
        returned = true;
    });
    EXPECT_TRUE(env.runUntil([&] { return returned.load(); }, 5));
    worker.join();
    EXPECT_TRUE(onMain);
}

TEST(RunLoopRealTime, EachThreadHasItsOwnLoop) {
    test::TestEnvironment env(test::TestEnvironment::Time::Real);
    RunLoop* other = nullptr;
    std::thread worker([&] {
        other = &RunLoop::current();
        EXPECT_FALSE(RunLoop::isMainThread());
        other->postDelayed(0.01, [&] { other->quit(); });
        other->run();
    });
    worker.join();
    EXPECT_NE(other, &RunLoop::main());
    EXPECT_TRUE(RunLoop::isMainThread());
}

// Replies that follow one another quickly each wake the sleeping loop: every one arrives, in
// order, and a quit from another thread still ends run().
TEST(RunLoopRealTime, QuickRepliesFromAnotherThreadArriveInOrderAndQuitEndsTheRun) {
    test::TestEnvironment env(test::TestEnvironment::Time::Real);
    constexpr int kRounds = 300;
    std::atomic<int> asked = 0;
    std::vector<int> answered;
    std::thread worker([&] {
        for (int round = 0; round < kRounds; ++round) {
            while (asked.load() <= round)
                std::this_thread::yield();
            base::dispatchMain([&answered, round] { answered.push_back(round); });
        }
    });
    bool allArrived = true;
    for (int round = 0; round < kRounds && allArrived; ++round) {
        asked = round + 1;
        allArrived = env.runUntil([&] { return answered.size() == size_t(round + 1); }, 5);
    }
    asked = kRounds;  // lets the worker finish whatever happened
    worker.join();
    ASSERT_TRUE(allArrived);
    for (int round = 0; round < kRounds; ++round)
        EXPECT_EQ(answered[round], round);

    std::thread quitter([] { RunLoop::main().quit(); });
    RunLoop::main().run();  // returns once the quit lands, whether before or during the run
    quitter.join();
}

// With a descriptor watched during its sleeps, the main loop wakes when it is ready and tells
// the watch on the main thread; a quit from another thread still wakes it (no recheck in run()).
TEST(RunLoopRealTime, AWatchedDescriptorWakesTheSleepingMainLoopAsTasksStillDo) {
    test::TestEnvironment env(test::TestEnvironment::Time::Real);
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC), 0);
    std::atomic<int> sleeps = 0;
    bool readOnMain = false;
    RunLoop::watchDuringMainSleeps({
        pipeFds[0],
        [&] { ++sleeps; },
        [&](bool ready) {
            char byte;
            if (ready && read(pipeFds[0], &byte, 1) == 1)
                readOnMain = RunLoop::isMainThread();
        },
    });
    std::thread writer([&] { EXPECT_EQ(write(pipeFds[1], "x", 1), 1); });
    const bool woken = env.runUntil([&] { return readOnMain; }, 5);
    writer.join();

    std::thread quitter([] { RunLoop::main().quit(); });
    RunLoop::main().run();
    quitter.join();
    RunLoop::watchDuringMainSleeps({});
    close(pipeFds[0]);
    close(pipeFds[1]);
    EXPECT_TRUE(woken);
    EXPECT_GT(sleeps.load(), 0);
}

}  // namespace
