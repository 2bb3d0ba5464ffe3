#include "ui/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "ui/Touch.h"

namespace ui {

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create(Action action, base::Receiver receiver) {
    auto recognizer = std::shared_ptr<PanGestureRecognizer>(new PanGestureRecognizer());
    if (action)
        recognizer->addTarget(std::move(action), std::move(receiver));
    return recognizer;
}

Point PanGestureRecognizer::vectorToView(Point v, const View* view) const {
    Point origin = windowPointToView({0, 0}, view);
    Point end = windowPointToView(v, view);
    return {end.x - origin.x, end.y - origin.y};
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    return vectorToView({last_.x - start_.x, last_.y - start_.y}, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    Point origin = viewPointToWindow({0, 0}, view);
    Point end = viewPointToWindow(translation, view);
    start_ = {last_.x - (end.x - origin.x), last_.y - (end.y - origin.y)};
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    return vectorToView(velocity_, view);
}

Point PanGestureRecognizer::centroidWithout(const TouchSet& leaving) const {
    Point sum;
    int count = 0;
    for (const auto& touch : trackedTouches()) {
        if (std::find(leaving.begin(), leaving.end(), touch) != leaving.end())
            continue;
        Point p = touch->locationInView(nullptr);
        sum.x += p.x;
        sum.y += p.y;
        ++count;
    }
    if (count == 0)
        return last_;
    return {sum.x / count, sum.y / count};
}

// The centroid jumps when a finger comes or goes; the start moves with it.
void PanGestureRecognizer::fingersChanged(Point before, Point after) {
    start_.x += after.x - before.x;
    start_.y += after.y - before.y;
    last_ = after;
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, Event& event) {
    Point after = centroidWithout({});
    if (trackedTouches().size() == touches.size()) {
        start_ = last_ = after;
        lastTime_ = event.timestamp();
        velocity_ = {};
    } else {
        fingersChanged(centroidWithout(touches), after);
    }
    if (state() == GestureState::Possible &&
        trackedTouches().size() > static_cast<size_t>(maximumNumberOfTouches))
        setState(GestureState::Failed);
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, Event& event) {
    Point now = centroidWithout({});
    double dt = event.timestamp() - lastTime_;
    if (dt > 0) {
        velocity_ = {(now.x - last_.x) / dt, (now.y - last_.y) / dt};
        lastTime_ = event.timestamp();
    }
    last_ = now;
    if (state() != GestureState::Possible) {
        setState(GestureState::Changed);
        return;
    }
    size_t down = trackedTouches().size();
    if (down >= static_cast<size_t>(minimumNumberOfTouches) &&
        down <= static_cast<size_t>(maximumNumberOfTouches) &&
        std::hypot(last_.x - start_.x, last_.y - start_.y) > hysteresis)
        setState(GestureState::Began);
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, Event&) {
    size_t remaining = trackedTouches().size() - touches.size();
    if (state() == GestureState::Possible) {
        if (remaining == 0)
            setState(GestureState::Failed);
        else
            fingersChanged(centroidWithout({}), centroidWithout(touches));
        return;
    }
    if (remaining < static_cast<size_t>(std::max(1, minimumNumberOfTouches))) {
        last_ = centroidWithout({});
        setState(GestureState::Ended);
    } else {
        fingersChanged(centroidWithout({}), centroidWithout(touches));
    }
}


}  // namespace ui
