#include "base/Motion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Clock.h"
#include "base/Timer.h"

namespace base {

namespace {
PhoneMotion currentMotion = PhoneMotion::Still;
bool accelerometerAvailable = true;
// When the last movement of the hand began on the phone's clock (none yet: far in the past).
double handMovedAt = -1e9;
// When the last hard shake began on the phone's clock.
double shakeStartedAt = -1e9;
std::vector<MotionManager*>& runningMotionManagers() {
    static std::vector<MotionManager*> managers;
    return managers;
}
// The phone held still: gravity along -y, tilted a little.
constexpr Acceleration kStillGravity{0.0, -0.98, -0.2};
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
        current->accelerometerDidAccelerate(currentSample());
    });
}

void Accelerometer::feed(const Acceleration& sample) {
    if (auto delegate = delegate_.lock()) delegate->accelerometerDidAccelerate(sample);
}

void Accelerometer::setPhoneMotion(PhoneMotion motion) {
    currentMotion = motion;
    if (motion == PhoneMotion::Shake) shakeStartedAt = Clock::monotonic();
}

PhoneMotion Accelerometer::phoneMotion() {
    // A hard shake is one shake: the hand holds the phone still when it is over.
    if (currentMotion == PhoneMotion::Shake && Clock::monotonic() - shakeStartedAt >= kShakeSeconds)
        currentMotion = PhoneMotion::Still;
    return currentMotion;
}

Acceleration Accelerometer::sampleAt(PhoneMotion motion, double seconds) {
    // Held upright facing the user: gravity along -y, with a little tremor of the hand.
    Acceleration a = kStillGravity;
    if (motion == PhoneMotion::Shake) {
        // A firm shake of about 4 Hz, sideways and a little up and down, peaking near 2.6 g.
        a.x += 2.6 * std::sin(2 * M_PI * 4.2 * seconds);
        a.y += 0.6 * std::sin(2 * M_PI * 4.2 * seconds + 0.8);
        a.z += 0.3 * std::sin(2 * M_PI * 2.1 * seconds + 1.3);
    } else if (motion == PhoneMotion::Shaking) {
        // A shake of about 3 Hz, mostly sideways, with a slower sway.
        a.x += 0.35 * std::sin(2 * M_PI * 3.1 * seconds);
        a.y += 0.15 * std::sin(2 * M_PI * 1.7 * seconds + 0.5);
        a.z += 0.10 * std::sin(2 * M_PI * 4.3 * seconds + 1.1);
    }
    return a;
}

void Accelerometer::moveByHand() { handMovedAt = Clock::monotonic(); }

Acceleration Accelerometer::currentSample() {
    const double now = Clock::monotonic();
    const PhoneMotion motion = phoneMotion();
    // A shake swings from its start, so every shake is the same movement.
    Acceleration a = sampleAt(motion, motion == PhoneMotion::Shake ? now - shakeStartedAt : now);
    const double t = now - handMovedAt;
    if (t >= 0 && t < kHandMovementSeconds) {
        // One swing of the wrist, about 2.5 Hz, easing in and out: up to 0.3 g sideways and
        // less up and down and towards the face, far from a shake's 1.8 g.
        const double envelope = std::sin(M_PI * t / kHandMovementSeconds);
        a.x += 0.3 * envelope * std::sin(2 * M_PI * 2.5 * t);
        a.y += 0.12 * envelope * std::sin(2 * M_PI * 2.5 * t + 1.0);
        a.z += 0.08 * envelope * std::sin(2 * M_PI * 1.25 * t);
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
    handMovedAt = -1e9;
    shakeStartedAt = -1e9;
    accelerometerAvailable = true;
}

bool MotionManager::isAccelerometerAvailable() { return accelerometerAvailable; }
void MotionManager::setAccelerometerAvailable(bool available) { accelerometerAvailable = available; }

MotionManager::~MotionManager() { stopDeviceMotionUpdates(); }

void MotionManager::startDeviceMotionUpdates(double interval, Handler handler) {
    stopDeviceMotionUpdates();
    handler_ = std::move(handler);
    if (interval <= 0) return;
    runningMotionManagers().push_back(this);
    timer_ = Timer::scheduled(interval, true, [this](Timer&) {
        if (!accelerometerAvailable) {
            deliver(std::nullopt);
            return;
        }
        const Acceleration sample = Accelerometer::currentSample();
        deliver(DeviceMotion{{sample.x - kStillGravity.x, sample.y - kStillGravity.y, sample.z - kStillGravity.z}});
    });
}

void MotionManager::stopDeviceMotionUpdates() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    auto& running = runningMotionManagers();
    running.erase(std::remove(running.begin(), running.end(), this), running.end());
}

void MotionManager::feedUserAcceleration(const Acceleration& userAcceleration) {
    const auto running = runningMotionManagers();
    for (MotionManager* manager : running) manager->deliver(DeviceMotion{userAcceleration});
}

void MotionManager::deliver(const std::optional<DeviceMotion>& motion) {
    // The handler may stop the updates (or end the manager's owner): keep it alive for the call.
    auto handler = handler_;
    if (handler) handler(motion);
}

}  // namespace base
