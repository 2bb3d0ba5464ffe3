#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SDK/Scanner/AccelerometerFilter.h"
#include "support/TestEnvironment.h"
#include "base/Motion.h"

TEST(MotionFilters, ConstantsFromRateAndCutoff) {
    HighpassFilter high(60, 5);
    LowpassFilter low(60, 5);
    EXPECT_NEAR(12.0 / 13.0, high.filterConstant, 1e-12);
    EXPECT_NEAR(1.0 / 13.0, low.filterConstant, 1e-12);
    EXPECT_EQ("Highpass Filter", high.name());
    low.setAdaptive(true);
    EXPECT_EQ("Adaptive Lowpass Filter", low.name());
    EXPECT_EQ("You should not see this", AccelerometerFilter().name());
}

TEST(MotionFilters, GravityAloneDecaysThroughTheHighPassAndSettlesThroughTheLowPass) {
    HighpassFilter high(60, 5);
    LowpassFilter low(60, 5);
    const base::Acceleration gravity{0.1, -0.9, -0.3};
    double expected = 12.0 / 13.0;
    for (int i = 0; i < 200; ++i) {
        high.addAcceleration(gravity);
        low.addAcceleration(gravity);
        ASSERT_NEAR(-0.9 * expected, high.y(), 1e-12) << "sample " << i;
        expected *= 12.0 / 13.0;
    }
    EXPECT_NEAR(0.1, low.x(), 1e-6);
    EXPECT_NEAR(-0.9, low.y(), 1e-6);
    EXPECT_NEAR(-0.3, low.z(), 1e-6);
}

TEST(MotionFilters, AdaptiveFactorFollowsTheSizeOfTheChange) {
    // From rest (outputs 0), one sample of length L: d = L / 0.02 - 1, clamped to 0…1. Small
    // changes are filtered harder by the low-pass, large ones by the high-pass.
    struct Case {
        double length;
        double lowAlpha;  // in units of filterConstant
        double highAlpha;
    };
    for (Case c : {Case{0.01, 1.0 / 3, 1.0}, Case{0.02, 1.0 / 3, 1.0}, Case{0.03, 2.0 / 3, 2.0 / 3},
                   Case{0.04, 1.0, 1.0 / 3}, Case{0.5, 1.0, 1.0 / 3}}) {
        SCOPED_TRACE(c.length);
        LowpassFilter low(60, 5);
        HighpassFilter high(60, 5);
        low.setAdaptive(true);
        high.setAdaptive(true);
        low.addAcceleration({0, 0, c.length});
        high.addAcceleration({0, 0, c.length});
        EXPECT_NEAR(c.lowAlpha * low.filterConstant, low.z() / c.length, 1e-9);
        EXPECT_NEAR(c.highAlpha * high.filterConstant, high.z() / c.length, 1e-9);
    }
}

namespace {
class Recorder : public base::AccelerometerDelegate {
public:
    void accelerometerDidAccelerate(const base::Acceleration& sample) override { samples.push_back(sample); }
    std::vector<base::Acceleration> samples;
};

double motion(HighpassFilter& filter, const std::vector<base::Acceleration>& samples) {
    double largest = 0;
    for (const auto& s : samples) {
        filter.addAcceleration(s);
        largest = std::max(largest, std::fabs(filter.x()) + std::fabs(filter.y()) + std::fabs(filter.z()));
    }
    return largest;
}
}  // namespace

TEST(MotionFilters, StillAndShakingPhonesAsTheScannerSeesThem) {
    test::TestEnvironment env;
    auto recorder = std::make_shared<Recorder>();
    auto& accelerometer = base::Accelerometer::shared();
    accelerometer.setUpdateInterval(1.0 / 60);
    accelerometer.setDelegate(recorder);
    env.fastForwardBy(1.0);
    ASSERT_NEAR(60, recorder->samples.size(), 1);

    HighpassFilter still(60, 5);
    motion(still, recorder->samples);  // the first samples carry gravity's step
    recorder->samples.clear();
    env.fastForwardBy(1.0);
    EXPECT_LT(motion(still, recorder->samples), 0.03);  // at rest

    base::Accelerometer::setPhoneMotion(base::PhoneMotion::Shaking);
    recorder->samples.clear();
    env.fastForwardBy(1.0);
    EXPECT_GT(motion(still, recorder->samples), 0.05);  // moving

    accelerometer.setDelegate(nullptr);
    recorder->samples.clear();
    env.fastForwardBy(1.0);
    EXPECT_TRUE(recorder->samples.empty());
}
