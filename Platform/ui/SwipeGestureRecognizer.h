// Swipe: a discrete gesture of fingers moving quickly in one of the allowed directions. It is
// recognized once the centroid has travelled minimumDistance points along an allowed
// direction, no further off that axis than half the distance, within maximumDuration seconds
// of touch-down; it fails when the time runs out or the fingers lift first.
#pragma once

#include <memory>

#include "ui/GestureRecognizer.h"

namespace ui {

// Bits of SwipeGestureRecognizer::direction, as the platform numbers them.
enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1 << 0,
    SwipeDirectionLeft = 1 << 1,
    SwipeDirectionUp = 1 << 2,
    SwipeDirectionDown = 1 << 3,
};

class SwipeGestureRecognizer final : public GestureRecognizer {
public:
    static std::shared_ptr<SwipeGestureRecognizer> create(Action action = nullptr, base::Receiver receiver = {});
    std::string className() const override { return "SwipeGestureRecognizer"; }

    unsigned direction = SwipeDirectionRight;
    int numberOfTouchesRequired = 1;
    double minimumDistance = 40;
    double maximumDuration = 0.5;

protected:
    void touchesBegan(const TouchSet& touches, Event& event) override;
    void touchesMoved(const TouchSet& touches, Event& event) override;
    void touchesEnded(const TouchSet& touches, Event& event) override;

private:
    SwipeGestureRecognizer() = default;
    void check(double timestamp);

    Point start_;
    double startTime_ = 0;
};

}  // namespace ui
