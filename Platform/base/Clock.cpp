#include "base/Clock.h"

#include <chrono>
#include <cmath>
#include <map>
#include <mutex>

namespace base {
namespace {

struct ClockState {
    std::mutex mutex;
    bool isVirtual = false;
    double virtualWall = 0;
    double virtualMonotonic = 0;
    int nextListener = 1;
    std::map<int, Clock::ChangeListener> listeners;
};

ClockState& clockState() {
    static ClockState s;
    return s;
}

double realWall() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double realMonotonic() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void notifyListeners() {
    std::map<int, Clock::ChangeListener> listeners;
    {
        std::lock_guard guard(clockState().mutex);
        listeners = clockState().listeners;
    }
    for (auto& [id, listener] : listeners)
        listener();
}

}  // namespace

double Clock::now() {
    auto& s = clockState();
    std::lock_guard guard(s.mutex);
    return s.isVirtual ? s.virtualWall : realWall();
}

double Clock::monotonic() {
    auto& s = clockState();
    std::lock_guard guard(s.mutex);
    return s.isVirtual ? s.virtualMonotonic : realMonotonic();
}

bool Clock::isVirtual() {
    std::lock_guard guard(clockState().mutex);
    return clockState().isVirtual;
}

void Clock::setVirtual(bool on) {
    {
        auto& s = clockState();
        std::lock_guard guard(s.mutex);
        if (s.isVirtual == on)
            return;
        s.isVirtual = on;
        // Virtual time starts at the next whole second of the real readings: it never goes
        // back, and whole-second sums stay exact, so tests can compare times exactly.
        s.virtualWall = std::ceil(realWall());
        s.virtualMonotonic = std::ceil(realMonotonic());
    }
    notifyListeners();
}

void Clock::advance(double seconds) {
    {
        auto& s = clockState();
        std::lock_guard guard(s.mutex);
        if (!s.isVirtual || seconds <= 0)
            return;
        s.virtualWall += seconds;
        s.virtualMonotonic += seconds;
    }
    notifyListeners();
}

void Clock::jumpWall(double seconds) {
    {
        auto& s = clockState();
        std::lock_guard guard(s.mutex);
        if (!s.isVirtual)
            return;
        s.virtualWall += seconds;
    }
    notifyListeners();
}

void Clock::setWall(double secondsSince1970) {
    {
        auto& s = clockState();
        std::lock_guard guard(s.mutex);
        if (!s.isVirtual)
            return;
        s.virtualWall = secondsSince1970;
    }
    notifyListeners();
}

int Clock::addChangeListener(ChangeListener listener) {
    auto& s = clockState();
    std::lock_guard guard(s.mutex);
    int id = s.nextListener++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Clock::removeChangeListener(int id) {
    auto& s = clockState();
    std::lock_guard guard(s.mutex);
    s.listeners.erase(id);
}

}  // namespace base
