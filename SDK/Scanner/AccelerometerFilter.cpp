#include "SDK/Scanner/AccelerometerFilter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMinStep = 0.02;
constexpr double kNoiseAttenuation = 3.0;
}  // namespace

void AccelerometerFilter::addAcceleration(const base::Acceleration& sample) {
    x_ = sample.x;
    y_ = sample.y;
    z_ = sample.z;
}

double AccelerometerFilter::adaptiveFactor(const base::Acceleration& sample) const {
    double a = std::sqrt(x_ * x_ + y_ * y_ + z_ * z_);
    double b = std::sqrt(sample.x * sample.x + sample.y * sample.y + sample.z * sample.z);
    return std::clamp(std::fabs(a - b) / kMinStep - 1.0, 0.0, 1.0);
}

LowpassFilter::LowpassFilter(double sampleRate, double cutoffFrequency) {
    double dt = 1.0 / sampleRate;
    double rc = 1.0 / cutoffFrequency;
    filterConstant = dt / (dt + rc);
}

void LowpassFilter::addAcceleration(const base::Acceleration& sample) {
    double alpha = filterConstant;
    if (adaptive_) {
        double d = adaptiveFactor(sample);
        alpha = (1.0 - d) * filterConstant / kNoiseAttenuation + d * filterConstant;
    }
    x_ = sample.x * alpha + x_ * (1.0 - alpha);
    y_ = sample.y * alpha + y_ * (1.0 - alpha);
    z_ = sample.z * alpha + z_ * (1.0 - alpha);
}

HighpassFilter::HighpassFilter(double sampleRate, double cutoffFrequency) {
    double dt = 1.0 / sampleRate;
    double rc = 1.0 / cutoffFrequency;
    filterConstant = rc / (dt + rc);
}

void HighpassFilter::addAcceleration(const base::Acceleration& sample) {
    double alpha = filterConstant;
    if (adaptive_) {
        double d = adaptiveFactor(sample);
        alpha = d * filterConstant / kNoiseAttenuation + (1.0 - d) * filterConstant;
    }
    x_ = alpha * (x_ + sample.x - lastX);
    lastX = sample.x;
    y_ = alpha * (y_ + sample.y - lastY);
    lastY = sample.y;
    z_ = alpha * (z_ + sample.z - lastZ);
    lastZ = sample.z;
}
