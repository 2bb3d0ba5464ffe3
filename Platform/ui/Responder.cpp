#include "ui/Responder.h"

#include <algorithm>
#include <vector>

#include "base/TestingReset.h"
#include "ui/Window.h"

namespace ui {

void Responder::touchesBegan(const TouchSet& touches, Event& event) {
    if (auto next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, Event& event) {
    if (auto next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, Event& event) {
    if (auto next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, Event& event) {
    if (auto next = nextResponder())
        next->touchesCancelled(touches, event);
}

// First responders, one per window.

namespace {

struct FirstResponderEntry {
    std::weak_ptr<Responder> window;  // the Window, as a responder
    const Window* windowKey = nullptr;
    std::weak_ptr<Responder> responder;
};

std::vector<FirstResponderEntry>& firstResponders() {
    static std::vector<FirstResponderEntry> entries;
    return entries;
}

bool forcedResign = false;

// Drops entries whose window or responder has gone.
void pruneFirstResponders() {
    std::erase_if(firstResponders(), [](const FirstResponderEntry& e) {
        return e.window.expired() || e.responder.expired();
    });
}

FirstResponderEntry* entryForWindow(const Window* window) {
    pruneFirstResponders();
    for (auto& e : firstResponders()) {
        if (e.windowKey == window)
            return &e;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<Window> Responder::responderWindow() const {
    for (auto r = std::const_pointer_cast<Responder>(shared_from_this()); r; r = r->nextResponder()) {
        if (auto view = std::dynamic_pointer_cast<View>(r))
            return view->window();
    }
    return nullptr;
}

std::shared_ptr<Responder> Responder::firstResponderOfWindow(const Window* window) {
    auto* entry = window ? entryForWindow(window) : nullptr;
    if (!entry)
        return nullptr;
    auto responder = entry->responder.lock();
    // A responder that left the window no longer counts.
    if (responder->responderWindow().get() != window) {
        std::erase_if(firstResponders(), [window](const FirstResponderEntry& e) { return e.windowKey == window; });
        return nullptr;
    }
    return responder;
}

bool Responder::isFirstResponder() const {
    auto window = responderWindow();
    return window && firstResponderOfWindow(window.get()).get() == this;
}

bool Responder::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto window = responderWindow();
    if (!window)
        return false;
    if (auto current = firstResponderOfWindow(window.get())) {
        if (!current->resignFirstResponder())
            return false;
        // The resigning responder may have handed the status to someone else meanwhile.
        if (auto other = firstResponderOfWindow(window.get()); other && !other->resignFirstResponder())
            return false;
    }
    firstResponders().push_back({window, window.get(), weak_from_this()});
    return true;
}

bool Responder::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    if (!forcedResign && !canResignFirstResponder())
        return false;
    auto window = responderWindow();
    std::erase_if(firstResponders(), [&](const FirstResponderEntry& e) { return e.windowKey == window.get(); });
    return true;
}

bool Responder::isForcedResign() {
    return forcedResign;
}

void Responder::setForcedResign(bool forced) {
    forcedResign = forced;
}

void resetFirstRespondersForTesting() {
    firstResponders().clear();
    forcedResign = false;
}

}  // namespace ui
