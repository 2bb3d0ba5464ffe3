// The journey's virtual clock: it strides on while the phone is still, still runs every
// timer at the time it was set for, and stands while the app's workers work.
#include "device/JourneyTime.h"

#include <atomic>
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"

namespace {

TEST(JourneyTimeTest, EveryTimerRunsAtItsOwnTimeWhileTheClockStridesOnAStillPhone) {
    device::JourneyTime time;
    auto& loop = base::RunLoop::main();
    const double start = base::Clock::monotonic();
    // Timers further and further apart, so the clock's idle strides grow between them and
    // each timer falls somewhere inside a stride (a gesture's steps, a banner's turn).
    std::vector<double> lateness;
    constexpr int kTimers = 24;
    for (int k = 1; k <= kTimers; ++k) {
        const double at = 0.05 * k * k + 0.013 * k;
        loop.postDelayed(at, [&lateness, at, start] { lateness.push_back(base::Clock::monotonic() - (start + at)); });
    }
    time.runFor(0.05 * kTimers * kTimers + 1);
    ASSERT_EQ(lateness.size(), static_cast<size_t>(kTimers));
    for (size_t i = 0; i < lateness.size(); ++i)
        EXPECT_NEAR(lateness[i], 0, 1e-9) << "timer " << i + 1;
}

TEST(JourneyTimeTest, TheClockStandsWhileAWorkerTaskRuns) {
    const auto mode = base::DispatchQueue::workerMode();
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    {
        device::JourneyTime time;
        // A task that keeps a worker busy for a fifth of a second of the machine's time (a
        // board of pictures drawn on a slow machine): the phone's clock does not see it.
        std::atomic<double> startedAt{-1}, endedAt{-1};
        base::DispatchQueue::global()->async([&] {
            startedAt = base::Clock::monotonic();
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            while (std::chrono::steady_clock::now() < until) {
            }
            endedAt = base::Clock::monotonic();
        });
        const double before = base::Clock::monotonic();
        ASSERT_TRUE(time.runFor(5, [&] { return endedAt >= 0; }));
        EXPECT_EQ(startedAt.load(), before);
        EXPECT_EQ(endedAt.load(), before);
        ASSERT_TRUE(base::DispatchQueue::endWorkers(10));
        base::DispatchQueue::reopenWorkersForTesting();
    }
    base::DispatchQueue::setWorkerMode(mode);
}

}  // namespace
