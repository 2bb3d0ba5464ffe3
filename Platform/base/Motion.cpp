#include "base/Motion.h"

#include <cmath>

#include "base/Clock.h"
#include "base/Timer.h"

namespace base {

namespace {
PhoneMotion currentMotion = PhoneMotion::Still;
}

Accelerometer& Accelerometer::shared() {
    static Accelerometer accelerometer;
    return accelerometer;
}

void Accelerometer::setUpdateInterval(double seconds) {
    interval_ = seconds;
    restart();
}

void Accelerometer::setDelegate(const std::shared_ptr<AccelerometerDelegate>& delegate) {
    delegate_ = delegate;
    restart();
}

void Accelerometer::restart() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    auto delegate = delegate_.lock();
    if (!delegate || interval_ <= 0) return;
    timer_ = Timer::scheduled(interval_, true, [this](Timer& timer) {
        auto current = delegate_.lock();
        if (!current) {
            timer.invalidate();
            return;
        }
        current->accelerometerDidAccelerate(sampleAt(currentMotion, Clock::monotonic()));
    });
}

void Accelerometer::feed(const Acceleration& sample) {
    if (auto delegate = delegate_.lock()) delegate->accelerometerDidAccelerate(sample);
}

void Accelerometer::setPhoneMotion(PhoneMotion motion) { currentMotion = motion; }
PhoneMotion Accelerometer::phoneMotion() { return currentMotion; }

Acceleration Accelerometer::sampleAt(PhoneMotion motion, double seconds) {
    // Held upright facing the user: gravity along -y, with a little tremor of the hand.
    Acceleration a{0.0, -0.98, -0.2};
    if (motion == PhoneMotion::Shaking) {
        // A shake of about 3 Hz, mostly sideways, with a slower sway.
        a.x += 0.35 * std::sin(2 * M_PI * 3.1 * seconds);
        a.y += 0.15 * std::sin(2 * M_PI * 1.7 * seconds + 0.5);
        a.z += 0.10 * std::sin(2 * M_PI * 4.3 * seconds + 1.1);
    }
    return a;
}

void Accelerometer::resetForTesting() {
    Accelerometer& a = shared();
    if (a.timer_) a.timer_->invalidate();
    a.timer_.reset();
    a.delegate_.reset();
    a.interval_ = 0;
    currentMotion = PhoneMotion::Still;
}

}  // namespace base
