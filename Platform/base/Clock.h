// Process-wide clock: wall time (seconds since 1970) and a monotonic tick (seconds).
//
// Contract:
// - App code reads time only through here (or base::Date::now()), never std::chrono clocks.
// - Real mode follows the system clocks. Virtual mode (tests) freezes both at the moment it
//   was switched on; they move only through advance() (both move) and jumpWall() (wall
//   only, to simulate the user changing the date).
// - Every thread may read it. Changing it wakes run loops so they re-check their timers.
#pragma once

#include <functional>

namespace base {

class Clock final {
public:
    static double now();        // wall clock, seconds since 1970
    static double monotonic();  // never goes back, seconds since an arbitrary start

    static bool isVirtual();
    // Switches virtual time on (frozen at the current readings) or back to real time.
    static void setVirtual(bool on);
    // Virtual mode: moves both clocks forward by `seconds`. Ignored in real mode.
    static void advance(double seconds);
    // Virtual mode: moves only the wall clock (a date change); may be negative.
    static void jumpWall(double seconds);
    // Virtual mode: sets the wall clock to a given time.
    static void setWall(double secondsSince1970);

    // Called (on the changing thread) after every virtual change; run loops use it.
    using ChangeListener = std::function<void()>;
    static int addChangeListener(ChangeListener listener);
    static void removeChangeListener(int id);
};

}  // namespace base
