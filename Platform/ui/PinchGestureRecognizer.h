// Pinch: a continuous gesture of two fingers moving apart or together. It begins once their
// distance has changed by more than `hysteresis` points; the scale is the distance relative to
// the distance when the scale was last set (at touch-down, or by setScale). It ends when a
// finger lifts.
#pragma once

#include <memory>

#include "ui/GestureRecognizer.h"

namespace ui {

class PinchGestureRecognizer final : public GestureRecognizer {
public:
    static std::shared_ptr<PinchGestureRecognizer> create(Action action = nullptr, base::Receiver receiver = {});
    std::string className() const override { return "PinchGestureRecognizer"; }

    double hysteresis = 4;

    double scale() const { return scale_; }
    void setScale(double scale);
    // Scale change per second, from the last two moves.
    double velocity() const { return velocity_; }

protected:
    void touchesBegan(const TouchSet& touches, Event& event) override;
    void touchesMoved(const TouchSet& touches, Event& event) override;
    void touchesEnded(const TouchSet& touches, Event& event) override;
    void reset() override;

private:
    PinchGestureRecognizer() = default;
    double distance() const;  // between the first two tracked touches; 0 with fewer

    double initialDistance_ = 0;  // at touch-down of the second finger
    double referenceDistance_ = 0;
    double referenceScale_ = 1;
    double scale_ = 1;
    double velocity_ = 0;
    double lastTime_ = 0;
};

}  // namespace ui
