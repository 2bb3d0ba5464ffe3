#include "device/JourneyTime.h"

#include <algorithm>

#include "base/Clock.h"
#include "base/RunLoop.h"

namespace device {

namespace {

// Virtual time moves at most this far while the loop waits for other threads...
constexpr double kIdleStep = 0.05;
// ...during this much real time: a loopback answer takes milliseconds, so a request's
// timeout of many virtual seconds never runs out before its answer.
constexpr double kIdleRealWait = 0.005;
// Settling goes on while the next task is due within this time.
constexpr double kSettleGap = 1.0;

void moveClockTo(double target) {
    const double now = base::Clock::monotonic();
    if (target > now)
        base::Clock::advance(target - now);
}

}  // namespace

JourneyTime::JourneyTime() {
    base::RunLoop::main();
    base::Clock::setVirtual(true);
}

JourneyTime::~JourneyTime() { base::Clock::setVirtual(false); }

bool JourneyTime::runFor(double seconds, const std::function<bool()>& until) {
    auto& loop = base::RunLoop::main();
    const auto held = [&] { return until && until(); };
    const double end = base::Clock::monotonic() + seconds;
    const unsigned generation = generation_;
    for (;;) {
        loop.runUntilIdle();
        if (held())
            return true;
        if (generation != generation_)
            return !until;
        const double now = base::Clock::monotonic();
        if (now >= end)
            return !until;
        const auto due = loop.nextTaskDueTime();
        if (due && *due <= std::min(end, now + kIdleStep)) {
            moveClockTo(*due);
            continue;
        }
        // Nothing due soon: give other threads a moment to post their results. The wait
        // starts no run level, so the quit of a modal level waiting below stays with it.
        loop.waitForWork(kIdleRealWait);
        loop.runUntilIdle();
        if (held())
            return true;
        moveClockTo(std::min(end, now + kIdleStep));
    }
}

void JourneyTime::settle(double gestureSeconds, double limitSeconds) {
    auto& loop = base::RunLoop::main();
    const unsigned generation = generation_;
    runFor(gestureSeconds);
    const double limit = base::Clock::monotonic() + limitSeconds;
    for (;;) {
        loop.runUntilIdle();
        if (generation != generation_)
            return;
        const auto due = loop.nextTaskDueTime();
        const double now = base::Clock::monotonic();
        if (!due || *due > now + kSettleGap || *due > limit)
            return;
        moveClockTo(*due);
    }
}

}  // namespace device
