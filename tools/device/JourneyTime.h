// Virtual time for a headless run: timers and animations move on base::Clock's virtual clock,
// while work that finishes on other threads (HTTP answers, database completions) still gets
// to the main run loop in real time.
//
// Contract: made once per run on the main thread, before the app launches; it switches the
// clock to virtual time (and back when it goes). Its other calls come from the thread that
// drives the run (not the main thread), while the main thread runs its loop: every look at
// the app and every move of the clock is a task of the main loop, so it runs whichever level
// of the loop is running, a nested one (a blocking question waiting for its answer) as much
// as the outermost. Virtual time only moves inside these calls.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "base/Closure.h"

namespace device {

class JourneyTime final {
public:
    JourneyTime();
    ~JourneyTime();

    // Runs `work` as a task of the main loop and waits until the loop has gone past it: the
    // task ended, or it opened a nested loop (a blocking question) that now runs the tasks
    // after it. Answers whether the task ended by then.
    static bool perform(std::function<void()> work);
    // Runs `look` on the main thread and answers its result; `look` must not block.
    template <typename T>
    static T query(const std::function<T()>& look) {
        auto result = std::make_shared<std::optional<T>>();
        perform([result, look] { result->emplace(look()); });
        return result->value_or(T());
    }

    // Lets the main loop run for `seconds` of virtual time, or until `until` holds (checked on
    // the main thread whenever the loop is idle). Timers due meanwhile run at their times;
    // when nothing is due within a short step, the loop waits a little real time for work of
    // other threads before the clock moves on. Answers whether `until` held (true without a
    // condition).
    bool runFor(double seconds, const std::function<bool()>& until = nullptr);

    // Lets the screen come to rest after an input: runs `gestureSeconds` (the scripted
    // gesture playing out), then the tasks that follow closely one upon another (animations,
    // scrolling), at most `limitSeconds` more.
    void settle(double gestureSeconds, double limitSeconds = 3);

    JourneyTime(const JourneyTime&) = delete;
    JourneyTime& operator=(const JourneyTime&) = delete;
};

}  // namespace device
