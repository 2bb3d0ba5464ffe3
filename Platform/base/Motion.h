// Stand-in for the platform's accelerometer: the phone's motion as the hardware samples it.
// Tests and the device page play the hand holding the phone: still (gravity only) or shaking
// (a recorded shake of about 3 Hz), or they feed samples one by one.
//
// Contract:
// - Main thread only. While a delegate is set and the update interval is positive, the shared
//   accelerometer delivers one sample per interval on the main loop (virtual time in tests),
//   from the phone's motion. A delegate that has gone is not called and stops the delivery.
// - feed() delivers one sample at once to the delegate, whatever the motion.
// - resetForTesting() brings back the start state: still, no delegate, interval 0.
#pragma once

#include <memory>

namespace base {

class Timer;

// One sample in g, the device's axes: x to the right, y up the screen, z out of the screen.
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void accelerometerDidAccelerate(const Acceleration& sample) = 0;
};

enum class PhoneMotion { Still, Shaking };

class Accelerometer final {
public:
    static Accelerometer& shared();

    void setUpdateInterval(double seconds);
    double updateInterval() const { return interval_; }
    void setDelegate(const std::shared_ptr<AccelerometerDelegate>& delegate);
    std::shared_ptr<AccelerometerDelegate> delegate() const { return delegate_.lock(); }

    void feed(const Acceleration& sample);

    static void setPhoneMotion(PhoneMotion motion);
    static PhoneMotion phoneMotion();
    // The sample the hardware gives at a moment of the phone's clock for a motion.
    static Acceleration sampleAt(PhoneMotion motion, double seconds);

    static void resetForTesting();

private:
    void restart();

    double interval_ = 0;
    std::weak_ptr<AccelerometerDelegate> delegate_;
    std::shared_ptr<Timer> timer_;
};

}  // namespace base
