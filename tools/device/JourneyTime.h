// Virtual time for a headless run: timers and animations move on base::Clock's virtual clock,
// while work that finishes on other threads (HTTP answers, worker queues' tasks) still gets
// to the main run loop in real time, with the clock standing while it is under way.
//
// Contract: main thread. Made once per run, before the app launches; it switches the clock
// to virtual time (and back when it goes). Virtual time only moves inside these calls.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace device {

// Journeys play on China time from one fixed date and time, the same on every run, so their
// verdict never hangs on the day, the hour or the machine's time zone. Midmorning of an
// ordinary midweek day in June: no month's, year's or gala day's edge within weeks.
inline constexpr std::string_view kJourneyStart = "2026-06-10 10:00";

// "yyyy-MM-dd HH:mm" in China time as seconds since 1970; nullopt when it is no such date.
std::optional<double> parseJourneyDate(std::string_view text);

// Puts the phone in China's time zone and its clock on virtual time at `start`. Called once
// before the marketplace starts, so the phone and the sandbox read one clock from the first
// request on.
void startJourneyClock(double start);

class JourneyTime final {
public:
    JourneyTime();
    ~JourneyTime();

    // Runs the main loop for `seconds` of virtual time, or until `until` holds (checked after
    // every task); a condition not met by then gets up to `seconds` of real time in all,
    // with the clock standing, for work of other threads. Timers due meanwhile run at their
    // times; when nothing is due within a short step, the loop waits a little real time for
    // work of other threads before the clock moves on, by longer steps while the whole
    // process stays still. Answers whether `until` held (true without a condition).
    bool runFor(double seconds, const std::function<bool()>& until = nullptr);

    // Lets the screen come to rest after an input: runs `gestureSeconds` (the scripted
    // gesture playing out), then the tasks that follow closely one upon another (animations,
    // scrolling), at most `limitSeconds` more.
    void settle(double gestureSeconds, double limitSeconds = 3);

    // Ends every runFor and settle running now as soon as it gets control back (a modal box
    // took over the loop below them); those started later are not affected.
    void cutShort() { ++generation_; }

    // Called just before the clock moves on in runFor and settle: what the screen shows
    // then may be gone once the timers due next have run (a tip that hides itself).
    void setBeforeClockMoves(std::function<void()> look) { beforeClockMoves_ = std::move(look); }

    JourneyTime(const JourneyTime&) = delete;
    JourneyTime& operator=(const JourneyTime&) = delete;

private:
    void moveClockTo(double target);

    unsigned generation_ = 0;
    std::function<void()> beforeClockMoves_;
};

}  // namespace device
