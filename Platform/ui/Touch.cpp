#include "ui/Touch.h"

#include <algorithm>

#include "ui/GestureRecognizer.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

std::shared_ptr<Touch> Touch::create(const std::shared_ptr<Window>& window, Point locationInWindow,
                                     double timestamp, int tapCount) {
    auto touch = std::shared_ptr<Touch>(new Touch());
    touch->window_ = window;
    touch->location_ = locationInWindow;
    touch->previous_ = locationInWindow;
    touch->timestamp_ = timestamp;
    touch->tapCount_ = tapCount;
    return touch;
}

std::shared_ptr<View> Touch::view() const {
    return view_.lock();
}

std::shared_ptr<Window> Touch::window() const {
    return window_.lock();
}

Point Touch::locationInView(const View* view) const {
    auto window = window_.lock();
    if (!window || !view)
        return location_;
    return window->convertPointToView(location_, view);
}

Point Touch::previousLocationInView(const View* view) const {
    auto window = window_.lock();
    if (!window || !view)
        return previous_;
    return window->convertPointToView(previous_, view);
}

std::vector<std::shared_ptr<GestureRecognizer>> Touch::gestureRecognizers() const {
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    for (const auto& weak : recognizers_) {
        if (auto recognizer = weak.lock())
            out.push_back(recognizer);
    }
    return out;
}

void Touch::update(TouchPhase phase, Point locationInWindow, double timestamp) {
    previous_ = location_;
    location_ = locationInWindow;
    phase_ = phase;
    timestamp_ = timestamp;
}

TouchSet Event::touchesForView(const View* view) const {
    TouchSet out;
    for (const auto& touch : touches_) {
        if (touch->view().get() == view)
            out.push_back(touch);
    }
    return out;
}

TouchSet Event::touchesForWindow(const Window* window) const {
    TouchSet out;
    for (const auto& touch : touches_) {
        if (touch->window().get() == window)
            out.push_back(touch);
    }
    return out;
}

TouchSet Event::touchesForGestureRecognizer(const GestureRecognizer* recognizer) const {
    TouchSet out;
    for (const auto& touch : touches_) {
        auto list = touch->gestureRecognizers();
        if (std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == recognizer; }))
            out.push_back(touch);
    }
    return out;
}

}  // namespace ui
