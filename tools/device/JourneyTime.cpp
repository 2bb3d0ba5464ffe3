#include "device/JourneyTime.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/Clock.h"
#include "base/RunLoop.h"

namespace device {

namespace {

// Virtual time moves at most this far while the loop waits for other threads...
constexpr double kIdleStep = 0.05;
// ...during this much real time: a loopback answer takes milliseconds, so a request's
// timeout of many virtual seconds never runs out before its answer.
constexpr auto kIdleRealWait = std::chrono::milliseconds(5);
// Settling goes on while the next task is due within this time.
constexpr double kSettleGap = 1.0;
// Due times are sums of doubles: a task within this of now is due.
constexpr double kDueTolerance = 1e-9;

// The main loop as the driving thread sees it at one moment.
struct LoopState {
    bool idle = true;  // no task is due now
    bool held = false;
    double now = 0;
    std::optional<double> due;
};

LoopState look(const std::function<bool()>& until) {
    return JourneyTime::query<LoopState>([until] {
        LoopState state;
        state.now = base::Clock::monotonic();
        state.due = base::RunLoop::main().nextTaskDueTime();
        state.idle = !state.due || *state.due > state.now + kDueTolerance;
        state.held = state.idle && until && until();
        return state;
    });
}

void moveClockTo(double target) {
    JourneyTime::perform([target] {
        const double now = base::Clock::monotonic();
        if (target > now)
            base::Clock::advance(target - now);
    });
}

}  // namespace

JourneyTime::JourneyTime() {
    base::RunLoop::main();
    base::Clock::setVirtual(true);
}

JourneyTime::~JourneyTime() { base::Clock::setVirtual(false); }

bool JourneyTime::perform(std::function<void()> work) {
    auto ended = std::make_shared<bool>(false);
    base::RunLoop::main().post([work = std::move(work), ended] {
        work();
        *ended = true;
    });
    // Posted after the work, this runs once the loop is past it, at whatever level.
    bool endedByThen = false;
    base::dispatchMainSync([&] { endedByThen = *ended; });
    return endedByThen;
}

bool JourneyTime::runFor(double seconds, const std::function<bool()>& until) {
    double end = -1;
    for (;;) {
        const LoopState state = look(until);
        if (!state.idle)
            continue;  // the loop is still running what is due
        if (end < 0)
            end = state.now + seconds;
        if (state.held)
            return true;
        if (state.now >= end)
            return !until;
        if (state.due && *state.due <= std::min(end, state.now + kIdleStep)) {
            moveClockTo(*state.due);
            continue;
        }
        // Nothing due soon: give other threads a moment to post their results.
        std::this_thread::sleep_for(kIdleRealWait);
        if (look(until).held)
            return true;
        moveClockTo(std::min(end, state.now + kIdleStep));
    }
}

void JourneyTime::settle(double gestureSeconds, double limitSeconds) {
    runFor(gestureSeconds);
    double limit = -1;
    for (;;) {
        const LoopState state = look(nullptr);
        if (!state.idle)
            continue;
        if (limit < 0)
            limit = state.now + limitSeconds;
        if (!state.due || *state.due > state.now + kSettleGap || *state.due > limit)
            return;
        moveClockTo(*state.due);
    }
}

}  // namespace device
