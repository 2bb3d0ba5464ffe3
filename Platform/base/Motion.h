// Stand-in for the platform's accelerometer: the phone's motion as the hardware samples it.
// Tests and the device page play the hand holding the phone: still (gravity only), shaking
// (a recorded shake of about 3 Hz, for as long as it is set), or one hard shake (the phone
// shaken firmly sideways for kShakeSeconds, as to play a shake game, then held still again),
// or they feed samples one by one. MotionManager gives the same motion
// as device-motion updates: the user's acceleration, gravity taken out.
//
// Contract:
// - Main thread only. While a delegate is set and the update interval is positive, the shared
//   accelerometer delivers one sample per interval on the main loop (virtual time in tests),
//   from the phone's motion. A delegate that has gone is not called and stops the delivery.
// - feed() delivers one sample at once to the delegate, whatever the motion.
// - moveByHand() adds one short movement of the hand (the phone turned towards something, as
//   when a person aims it at a code) to the samples of the next kHandMovementSeconds, over
//   whatever motion is set; it is well below a shake.
// - resetForTesting() brings back the start state: still, no delegate, interval 0.
#pragma once

#include <functional>
#include <memory>
#include <optional>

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

enum class PhoneMotion { Still, Shaking, Shake };

class Accelerometer final {
public:
    static Accelerometer& shared();

    void setUpdateInterval(double seconds);
    double updateInterval() const { return interval_; }
    void setDelegate(const std::shared_ptr<AccelerometerDelegate>& delegate);
    std::shared_ptr<AccelerometerDelegate> delegate() const { return delegate_.lock(); }

    void feed(const Acceleration& sample);

    // Shake starts one shake from now (again when one is on); phoneMotion() answers Still once
    // it is over.
    static constexpr double kShakeSeconds = 1.0;
    static void setPhoneMotion(PhoneMotion motion);
    static PhoneMotion phoneMotion();
    // The sample the hardware gives at a moment of the phone's clock for a motion.
    static Acceleration sampleAt(PhoneMotion motion, double seconds);

    static constexpr double kHandMovementSeconds = 0.8;
    static void moveByHand();
    // The sample the hardware gives now: the motion set, with a hand's movement if one is on.
    static Acceleration currentSample();

    static void resetForTesting();

private:
    void restart();

    double interval_ = 0;
    std::weak_ptr<AccelerometerDelegate> delegate_;
    std::shared_ptr<Timer> timer_;
};

// Device-motion updates: each sample's user acceleration (the sample less the gravity of the
// phone held still), one per interval on the main loop, while updates run. A manager that
// goes stops its updates.
struct DeviceMotion {
    Acceleration userAcceleration;
};

class MotionManager final {
public:
    using Handler = std::function<void(const std::optional<DeviceMotion>& motion)>;
    MotionManager() = default;
    ~MotionManager();
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    // Whether the phone has an accelerometer (tests may take it away).
    static bool isAccelerometerAvailable();
    static void setAccelerometerAvailable(bool available);

    void startDeviceMotionUpdates(double interval, Handler handler);
    void stopDeviceMotionUpdates();
    bool isDeviceMotionActive() const { return timer_ != nullptr; }

    // Delivers one update at once to every manager whose updates run (tests).
    static void feedUserAcceleration(const Acceleration& userAcceleration);

private:
    void deliver(const std::optional<DeviceMotion>& motion);
    Handler handler_;
    std::shared_ptr<Timer> timer_;
};

}  // namespace base
