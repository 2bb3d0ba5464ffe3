// Filters over the accelerometer's samples: the base passes samples through, the low-pass
// keeps slow changes (gravity), the high-pass keeps quick ones (a shaking hand). Both have an
// adaptive mode that filters small changes harder (low-pass) or large ones (high-pass).
//
// Contract: not thread-safe; samples come on the main thread and the outputs are read there.
#pragma once

#include <string>

#include "base/Motion.h"

class AccelerometerFilter {
public:
    virtual ~AccelerometerFilter() = default;

    virtual void addAcceleration(const base::Acceleration& sample);
    virtual std::string name() const { return "You should not see this"; }

    bool isAdaptive() const { return adaptive_; }
    void setAdaptive(bool on) { adaptive_ = on; }
    double x() const { return x_; }
    double y() const { return y_; }
    double z() const { return z_; }

protected:
    // 0 for a change of at most 0.02 between the outputs' and the sample's lengths, 1 from 0.04.
    double adaptiveFactor(const base::Acceleration& sample) const;

    bool adaptive_ = false;
    double x_ = 0, y_ = 0, z_ = 0;
};

class LowpassFilter : public AccelerometerFilter {
public:
    LowpassFilter(double sampleRate, double cutoffFrequency);
    void addAcceleration(const base::Acceleration& sample) override;
    std::string name() const override { return adaptive_ ? "Adaptive Lowpass Filter" : "Lowpass Filter"; }

    double filterConstant = 0;
    double lastX = 0, lastY = 0, lastZ = 0;
};

class HighpassFilter : public AccelerometerFilter {
public:
    HighpassFilter(double sampleRate, double cutoffFrequency);
    void addAcceleration(const base::Acceleration& sample) override;
    std::string name() const override { return adaptive_ ? "Adaptive Highpass Filter" : "Highpass Filter"; }

    double filterConstant = 0;
    double lastX = 0, lastY = 0, lastZ = 0;
};
