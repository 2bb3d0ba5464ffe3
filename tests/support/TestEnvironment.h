// Mock-time test environment for the main run loop. Declare it as a fixture's first member.
//
// It switches base::Clock to virtual time (unless asked for real time) and offers:
// - runUntilIdle(): runs every task that is due now;
// - fastForwardBy(d): moves the clock to each due task in turn and runs it, then to now + d;
// - fastForwardUntilNoTasksRemain(): the same until nothing is pending (bounded, so a
//   repeating timer cannot loop forever);
// - advanceClock(d): moves the clock without running anything;
// - runUntil(cond): runs the loop until a condition holds, failing the test after a bound.
// On destruction it discards the pending main-loop tasks and returns to real time.
#pragma once

#include <functional>
#include <string>

namespace test {

class TestEnvironment final {
public:
    enum class Time { Virtual, Real };
    explicit TestEnvironment(Time time = Time::Virtual);
    ~TestEnvironment();

    size_t runUntilIdle();
    void fastForwardBy(double seconds);
    void fastForwardUntilNoTasksRemain(double limitSeconds = 24 * 3600);
    void advanceClock(double seconds);
    // Runs the main loop until `done` holds; false (and a test failure) after `timeout` seconds
    // of real time.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10);

    size_t pendingTaskCount() const;
    double nextTaskDelay() const;  // -1 when nothing is pending
    std::string describePendingTasks() const;

    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;
};

}  // namespace test
