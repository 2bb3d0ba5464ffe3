#include "ui/Window.h"

#include <algorithm>
#include <utility>

#include "base/Device.h"
#include "base/TestingReset.h"
#include "ui/GestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/ViewController.h"

namespace ui {

namespace {

struct WindowRegistry {
    std::vector<std::weak_ptr<Window>> windows;  // in the order made
    std::weak_ptr<Window> key;
    uint64_t nextOrder = 1;
};

WindowRegistry& registry() {
    static WindowRegistry r;
    return r;
}

}  // namespace

std::shared_ptr<Window> Window::create() {
    return create(screenBounds());
}

std::shared_ptr<Window> Window::create(const Rect& frame) {
    auto window = std::shared_ptr<Window>(new Window());
    window->initWithFrame(frame);
    return window;
}

void Window::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    View::setHidden(true);
    auto& r = registry();
    std::erase_if(r.windows, [](const auto& w) { return w.expired(); });
    r.windows.push_back(std::static_pointer_cast<Window>(shared_from_this()));
    order_ = r.nextOrder++;
}

Rect Window::screenBounds() {
    auto facts = base::Device::current();
    return {0, 0, facts.screenWidth, facts.screenHeight};
}

void Window::setHidden(bool hidden) {
    bool wasHidden = isHidden();
    if (wasHidden && !hidden)
        order_ = registry().nextOrder++;  // shown last: on top of its level
    View::setHidden(hidden);
    if (wasHidden != hidden && rootViewController_)
        ViewController::windowVisibilityDidChange(*this, !hidden);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    auto old = std::exchange(rootViewController_, std::move(controller));
    ViewController::windowRootDidChange(*this, old, rootViewController_);
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
}

void Window::makeKeyWindow() {
    registry().key = std::static_pointer_cast<Window>(shared_from_this());
}

bool Window::isKeyWindow() const {
    return registry().key.lock().get() == this;
}

std::shared_ptr<Window> Window::keyWindow() {
    return registry().key.lock();
}

std::vector<std::shared_ptr<Window>> Window::windows() {
    std::vector<std::shared_ptr<Window>> out;
    for (const auto& weak : registry().windows) {
        if (auto window = weak.lock())
            out.push_back(window);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a->windowLevel_ < b->windowLevel_;
    });
    return out;
}

std::shared_ptr<Window> Window::windowAtScreenPoint(Point p) {
    std::shared_ptr<Window> best;
    for (const auto& window : windows()) {
        if (window->isHidden() || !window->frame().contains(p))
            continue;
        if (!best || window->windowLevel_ > best->windowLevel_ ||
            (window->windowLevel_ == best->windowLevel_ && window->order_ > best->order_))
            best = window;
    }
    return best;
}

namespace {
int gIgnoringInteractionEvents = 0;  // main thread only
}  // namespace

void Window::beginIgnoringInteractionEvents() { ++gIgnoringInteractionEvents; }

void Window::endIgnoringInteractionEvents() {
    if (gIgnoringInteractionEvents > 0)
        --gIgnoringInteractionEvents;
}

bool Window::isIgnoringInteractionEvents() { return gIgnoringInteractionEvents > 0; }

void Window::sendEvent(Event& event) {
    if (isIgnoringInteractionEvents())
        return;
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    // A touch that a view is still being told about.
    auto isLiveForView = [](const Touch& touch) {
        return touch.view() && !touch.viewCancelled_ && !touch.viewFinished_ &&
               touch.phase() != TouchPhase::Ended && touch.phase() != TouchPhase::Cancelled;
    };
    TouchSet changed;
    for (const auto& touch : event.allTouches()) {
        if (touch->phase() != TouchPhase::Stationary && touch->window().get() == this)
            changed.push_back(touch);
    }

    // New touches: the view under the finger owns the touch; its recognizers and those of
    // its ancestors track it.
    for (const auto& touch : changed) {
        if (touch->phase() != TouchPhase::Began || !touch->view_.expired() || touch->viewCancelled_)
            continue;
        auto hit = hitTest(touch->location_, &event);
        if (!hit) {
            touch->viewCancelled_ = true;
            continue;
        }
        touch->view_ = hit;
        for (auto view = hit; view; view = view->superview()) {
            auto recognizers = view->gestureRecognizers();
            for (const auto& recognizer : recognizers) {
                if (recognizer->acceptsTouch(*touch))
                    recognizer->addTouch(touch);
            }
        }
        // Views (not recognizers) are spared touches: an exclusive-touch view takes none
        // while others are down, and while it holds one no other view takes a new touch; a
        // view without multiple touch takes only one at a time.
        for (const auto& other : event.allTouches()) {
            if (other == touch || !isLiveForView(*other))
                continue;
            auto otherView = other->view();
            if ((otherView != hit && (hit->exclusiveTouch || otherView->exclusiveTouch)) ||
                (otherView == hit && !hit->multipleTouchEnabled))
                touch->viewCancelled_ = true;
        }
    }

    // Recognizers first, each with its own touches, phase by phase.
    {
        GestureRecognizer::DeliveryScope scope;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        for (const auto& touch : changed) {
            for (const auto& recognizer : touch->gestureRecognizers()) {
                if (std::find(recognizers.begin(), recognizers.end(), recognizer) == recognizers.end())
                    recognizers.push_back(recognizer);
            }
        }
        for (const auto& recognizer : recognizers) {
            for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled}) {
                TouchSet mine;
                for (const auto& touch : changed) {
                    if (touch->phase() == phase &&
                        std::find(recognizer->touches_.begin(), recognizer->touches_.end(), touch) !=
                            recognizer->touches_.end())
                        mine.push_back(touch);
                }
                if (!mine.empty())
                    recognizer->deliver(mine, phase, event);
            }
        }
    }

    deliverToViews(event, changed);
}

void Window::deliverToViews(Event& event, const TouchSet& changed) {
    for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled}) {
        std::vector<std::pair<std::shared_ptr<View>, TouchSet>> byView;
        for (const auto& touch : changed) {
            auto view = touch->view();
            if (!view || touch->phase() != phase || touch->viewCancelled_ || touch->viewFinished_)
                continue;
            if (phase != TouchPhase::Began && !touch->viewBegan_)
                continue;
            auto it = std::find_if(byView.begin(), byView.end(), [&](const auto& e) { return e.first == view; });
            if (it == byView.end())
                byView.push_back({view, {touch}});
            else
                it->second.push_back(touch);
        }
        for (auto& [view, touches] : byView) {
            for (const auto& touch : touches) {
                if (phase == TouchPhase::Began)
                    touch->viewBegan_ = true;
                else if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
                    touch->viewFinished_ = true;
            }
            switch (phase) {
            case TouchPhase::Began: view->touchesBegan(touches, event); break;
            case TouchPhase::Moved: view->touchesMoved(touches, event); break;
            case TouchPhase::Ended: view->touchesEnded(touches, event); break;
            default: view->touchesCancelled(touches, event); break;
            }
        }
    }
}

void resetWindowsForTesting() {
    registry().windows.clear();
    registry().key.reset();
    gIgnoringInteractionEvents = 0;
}

}  // namespace ui
