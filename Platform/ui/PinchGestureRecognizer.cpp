#include "ui/PinchGestureRecognizer.h"

#include <cmath>

namespace ui {

std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::create(Action action, base::Receiver receiver) {
    auto recognizer = std::shared_ptr<PinchGestureRecognizer>(new PinchGestureRecognizer());
    if (action)
        recognizer->addTarget(std::move(action), std::move(receiver));
    return recognizer;
}

double PinchGestureRecognizer::distance() const {
    const auto& touches = trackedTouches();
    if (touches.size() < 2)
        return 0;
    Point a = touches[0]->locationInView(nullptr), b = touches[1]->locationInView(nullptr);
    return std::hypot(a.x - b.x, a.y - b.y);
}

void PinchGestureRecognizer::setScale(double scale) {
    referenceScale_ = scale;
    referenceDistance_ = distance();
    scale_ = scale;
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, Event& event) {
    if (state() != GestureState::Possible || trackedTouches().size() != 2)
        return;
    initialDistance_ = referenceDistance_ = distance();
    referenceScale_ = scale_ = 1;
    velocity_ = 0;
    lastTime_ = event.timestamp();
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, Event& event) {
    double d = distance();
    if (d <= 0 || referenceDistance_ <= 0)
        return;
    if (state() == GestureState::Possible && std::fabs(d - initialDistance_) <= hysteresis)
        return;
    double scale = referenceScale_ * d / referenceDistance_;
    double dt = event.timestamp() - lastTime_;
    if (dt > 0) {
        velocity_ = (scale - scale_) / dt;
        lastTime_ = event.timestamp();
    }
    scale_ = scale;
    setState(state() == GestureState::Possible ? GestureState::Began : GestureState::Changed);
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&, Event&) {
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
}

void PinchGestureRecognizer::reset() {
    GestureRecognizer::reset();
    initialDistance_ = referenceDistance_ = 0;
}

}  // namespace ui
