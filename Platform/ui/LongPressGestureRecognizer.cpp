#include "ui/LongPressGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace ui {

std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::create(Action action,
                                                                              base::Receiver receiver) {
    auto recognizer = std::shared_ptr<LongPressGestureRecognizer>(new LongPressGestureRecognizer());
    if (action)
        recognizer->addTarget(std::move(action), std::move(receiver));
    return recognizer;
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, Event&) {
    for (const auto& touch : touches)
        starts_.emplace_back(touch.get(), touch->locationInView(nullptr));
    if (state() != GestureState::Possible)
        return;
    size_t down = trackedTouches().size();
    if (down > static_cast<size_t>(numberOfTouchesRequired))
        setState(GestureState::Failed);
    else if (down == static_cast<size_t>(numberOfTouchesRequired))
        startTimer(minimumPressDuration, [this] { setState(GestureState::Began); });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, Event&) {
    if (state() != GestureState::Possible) {
        setState(GestureState::Changed);
        return;
    }
    if (movedBeyond(touches, starts_, allowableMovement)) {
        setState(GestureState::Failed);
        return;
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, Event&) {
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
}

void LongPressGestureRecognizer::reset() {
    GestureRecognizer::reset();
    starts_.clear();
}

}  // namespace ui
