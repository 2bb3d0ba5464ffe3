// The journey's virtual clock: it strides on while the phone is still, and still runs every
// timer at the time it was set for.
#include "device/JourneyTime.h"

#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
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

}  // namespace
