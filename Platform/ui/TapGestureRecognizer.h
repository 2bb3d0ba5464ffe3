// Tap: a discrete gesture of a number of taps, each with a number of fingers.
//
// A tap fails when a finger moves more than allowableMovement points from where it went down,
// when more fingers than required come down, or when the next tap of a multi-tap does not
// begin within maximumTapInterval seconds (virtual-clock timers).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "ui/GestureRecognizer.h"

namespace ui {

class TapGestureRecognizer final : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> create(Action action = nullptr, base::Receiver receiver = {});
    std::string className() const override { return "TapGestureRecognizer"; }

    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    double allowableMovement = 10;
    double maximumTapInterval = 0.35;

protected:
    void touchesBegan(const TouchSet& touches, Event& event) override;
    void touchesMoved(const TouchSet& touches, Event& event) override;
    void touchesEnded(const TouchSet& touches, Event& event) override;
    void reset() override;

private:
    TapGestureRecognizer() = default;
    int taps_ = 0;
    size_t mostTouches_ = 0;  // fingers down at once during the current tap
    TouchStarts starts_;
};

}  // namespace ui
