#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/RunLoop.h"

namespace test {

using base::Clock;
using base::RunLoop;

TestEnvironment::TestEnvironment(Time time) {
    RunLoop::main();
    Clock::setVirtual(time == Time::Virtual);
}

TestEnvironment::~TestEnvironment() {
    RunLoop::main().clearPendingTasks();
    Clock::setVirtual(false);
}

size_t TestEnvironment::runUntilIdle() { return RunLoop::main().runUntilIdle(); }

void TestEnvironment::fastForwardBy(double seconds) {
    double target = Clock::monotonic() + seconds;
    runUntilIdle();
    for (;;) {
        auto due = RunLoop::main().nextTaskDueTime();
        if (!due || *due > target + 1e-9)
            break;
        double now = Clock::monotonic();
        if (*due > now)
            Clock::advance(*due - now);
        runUntilIdle();
    }
    double now = Clock::monotonic();
    if (target > now)
        Clock::advance(target - now);
    runUntilIdle();
}

void TestEnvironment::fastForwardUntilNoTasksRemain(double limitSeconds) {
    double limit = Clock::monotonic() + limitSeconds;
    runUntilIdle();
    while (auto due = RunLoop::main().nextTaskDueTime()) {
        if (*due > limit) {
            ADD_FAILURE() << "tasks still pending after " << limitSeconds << " s:\n"
                          << describePendingTasks();
            return;
        }
        double now = Clock::monotonic();
        if (*due > now)
            Clock::advance(*due - now);
        runUntilIdle();
    }
}

void TestEnvironment::advanceClock(double seconds) { Clock::advance(seconds); }

bool TestEnvironment::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    bool held = RunLoop::main().runUntil(done, timeoutSeconds);
    if (!held)
        ADD_FAILURE() << "condition not met within " << timeoutSeconds << " s; pending:\n"
                      << describePendingTasks();
    return held;
}

size_t TestEnvironment::pendingTaskCount() const { return RunLoop::main().pendingTaskCount(); }

double TestEnvironment::nextTaskDelay() const {
    auto delay = RunLoop::main().nextTaskDelay();
    return delay ? *delay : -1;
}

std::string TestEnvironment::describePendingTasks() const {
    return RunLoop::main().describePendingTasks();
}

}  // namespace test
