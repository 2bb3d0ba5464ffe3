#include "ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace ui {

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create(Action action, base::Receiver receiver) {
    auto recognizer = std::shared_ptr<TapGestureRecognizer>(new TapGestureRecognizer());
    if (action)
        recognizer->addTarget(std::move(action), std::move(receiver));
    return recognizer;
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, Event&) {
    cancelTimer();  // the next tap has come
    for (const auto& touch : touches)
        starts_.emplace_back(touch.get(), touch->locationInView(nullptr));
    mostTouches_ = std::max(mostTouches_, trackedTouches().size());
    if (mostTouches_ > static_cast<size_t>(numberOfTouchesRequired))
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, Event&) {
    if (movedBeyond(touches, starts_, allowableMovement)) {
        setState(GestureState::Failed);
        return;
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, Event& event) {
    touchesMoved(touches, event);
    if (state() != GestureState::Possible || trackedTouches().size() > touches.size())
        return;  // fingers still down
    starts_.clear();
    bool rightFingers = mostTouches_ == static_cast<size_t>(numberOfTouchesRequired);
    mostTouches_ = 0;
    if (!rightFingers) {
        setState(GestureState::Failed);
        return;
    }
    if (++taps_ >= numberOfTapsRequired) {
        setState(GestureState::Recognized);
        return;
    }
    startTimer(maximumTapInterval, [this] { setState(GestureState::Failed); });
}

void TapGestureRecognizer::reset() {
    GestureRecognizer::reset();
    taps_ = 0;
    mostTouches_ = 0;
    starts_.clear();
}

}  // namespace ui
