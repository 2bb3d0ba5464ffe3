#include "ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

std::shared_ptr<SwipeGestureRecognizer> SwipeGestureRecognizer::create(Action action, base::Receiver receiver) {
    auto recognizer = std::shared_ptr<SwipeGestureRecognizer>(new SwipeGestureRecognizer());
    if (action)
        recognizer->addTarget(std::move(action), std::move(receiver));
    return recognizer;
}

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, Event& event) {
    if (trackedTouches().size() > static_cast<size_t>(numberOfTouchesRequired)) {
        setState(GestureState::Failed);
        return;
    }
    if (trackedTouches().size() == touches.size())
        startTime_ = event.timestamp();
    start_ = centroidInWindow();
}

void SwipeGestureRecognizer::check(double timestamp) {
    if (timestamp - startTime_ > maximumDuration) {
        setState(GestureState::Failed);
        return;
    }
    if (trackedTouches().size() != static_cast<size_t>(numberOfTouchesRequired))
        return;
    Point now = centroidInWindow();
    double dx = now.x - start_.x, dy = now.y - start_.y;
    struct Axis {
        unsigned bit;
        double along, across;
    };
    const Axis axes[] = {
        {SwipeDirectionRight, dx, dy}, {SwipeDirectionLeft, -dx, dy},
        {SwipeDirectionUp, -dy, dx},   {SwipeDirectionDown, dy, dx},
    };
    for (const auto& axis : axes) {
        if ((direction & axis.bit) && axis.along >= minimumDistance && std::fabs(axis.across) <= axis.along / 2) {
            setState(GestureState::Recognized);
            return;
        }
    }
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, Event& event) {
    check(event.timestamp());
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet&, Event& event) {
    check(event.timestamp());
    setState(GestureState::Failed);  // ignored once recognized
}

}  // namespace ui
