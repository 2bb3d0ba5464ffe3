#include "ui/Control.h"

#include <algorithm>

#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"

namespace ui {

namespace {

// How far outside its bounds a finger may go and still count as inside the control.
constexpr double kTouchSlop = 70;

}  // namespace

std::shared_ptr<Control> Control::create(const Rect& frame) {
    auto control = std::shared_ptr<Control>(new Control());
    control->initWithFrame(frame);
    return control;
}

// Target-action.

void Control::addTarget(const std::shared_ptr<void>& target, ControlAction action, unsigned events) {
    if (!action || events == 0)
        return;
    actions_.push_back({target, target.get(), std::move(action), events});
}

void Control::removeTarget(const void* target, unsigned events) {
    for (auto& entry : actions_) {
        if (target == nullptr || entry.key == target)
            entry.events &= ~events;
    }
    std::erase_if(actions_, [](const TargetAction& entry) { return entry.events == 0; });
}

unsigned Control::controlEventsForTarget(const void* target) const {
    unsigned events = 0;
    for (const auto& entry : actions_) {
        if (entry.key == target)
            events |= entry.events;
    }
    return events;
}

bool Control::hasActionsForControlEvents(unsigned events) const {
    return std::any_of(actions_.begin(), actions_.end(), [events](const TargetAction& entry) {
        return (entry.events & events) != 0 && (!entry.key || !entry.target.expired());
    });
}

void Control::sendActionsForControlEvents(unsigned events) {
    // Drop the actions of targets that have gone, then run a copy: an action may add or
    // remove actions, or release the control.
    std::erase_if(actions_, [](const TargetAction& entry) { return entry.key && entry.target.expired(); });
    auto self = sharedFromThis();
    auto actions = actions_;
    for (const auto& entry : actions) {
        unsigned matched = entry.events & events;
        if (matched == 0)
            continue;
        std::shared_ptr<void> target = entry.target.lock();
        if (entry.key && !target)
            continue;
        entry.action(*this, matched);
    }
}

// State.

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    stateDidChange();
    setNeedsDisplay();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    stateDidChange();
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    stateDidChange();
    setNeedsDisplay();
}

unsigned Control::state() const {
    unsigned mask = ControlStateNormal;
    if (highlighted_)
        mask |= ControlStateHighlighted;
    if (!enabled_)
        mask |= ControlStateDisabled;
    if (selected_)
        mask |= ControlStateSelected;
    return mask;
}

// Tracking hooks: by default the control follows every touch to its end.

bool Control::beginTrackingWithTouch(Touch&, Event*) {
    return true;
}

bool Control::continueTrackingWithTouch(Touch&, Event*) {
    return true;
}

void Control::endTrackingWithTouch(Touch*, Event*) {}

void Control::cancelTrackingWithEvent(Event*) {}

bool Control::pointIsNear(Point p) const {
    return bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(p);
}

// Touches. The control follows the first touch that goes down on it and ignores others
// until that one ends.

void Control::touchesBegan(const TouchSet& touches, Event& event) {
    if (touches.empty() || touchActive_)
        return;
    auto self = sharedFromThis();
    const auto& touch = touches.front();
    trackedTouch_ = touch;
    touchActive_ = true;
    touchInside_ = true;
    setHighlighted(true);
    tracking_ = beginTrackingWithTouch(*touch, &event);
    unsigned events = ControlEventTouchDown;
    if (touch->tapCount() > 1)
        events |= ControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void Control::touchesMoved(const TouchSet& touches, Event& event) {
    auto touch = trackedTouch_.lock();
    if (!touchActive_ || !touch || std::find(touches.begin(), touches.end(), touch) == touches.end())
        return;
    auto self = sharedFromThis();
    bool wasInside = touchInside_;
    touchInside_ = pointIsNear(touch->locationInView(this));
    setHighlighted(touchInside_);
    if (tracking_)
        tracking_ = continueTrackingWithTouch(*touch, &event);
    if (touchInside_ != wasInside)
        sendActionsForControlEvents(touchInside_ ? ControlEventTouchDragEnter : ControlEventTouchDragExit);
    sendActionsForControlEvents(touchInside_ ? ControlEventTouchDragInside : ControlEventTouchDragOutside);
}

void Control::touchesEnded(const TouchSet& touches, Event& event) {
    auto touch = trackedTouch_.lock();
    if (!touchActive_ || !touch || std::find(touches.begin(), touches.end(), touch) == touches.end())
        return;
    auto self = sharedFromThis();
    touchInside_ = pointIsNear(touch->locationInView(this));
    touchActive_ = false;
    trackedTouch_.reset();
    setHighlighted(false);
    if (tracking_) {
        tracking_ = false;
        endTrackingWithTouch(touch.get(), &event);
    }
    sendActionsForControlEvents(touchInside_ ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
    touchInside_ = false;
}

void Control::touchesCancelled(const TouchSet& touches, Event& event) {
    auto touch = trackedTouch_.lock();
    if (!touchActive_ || (touch && std::find(touches.begin(), touches.end(), touch) == touches.end()))
        return;
    auto self = sharedFromThis();
    touchActive_ = false;
    trackedTouch_.reset();
    touchInside_ = false;
    setHighlighted(false);
    if (tracking_) {
        tracking_ = false;
        cancelTrackingWithEvent(&event);
    }
    sendActionsForControlEvents(ControlEventTouchCancel);
}

bool Control::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    auto* tap = dynamic_cast<TapGestureRecognizer*>(&recognizer);
    if (tap && tap->view().get() != this && tap->numberOfTapsRequired == 1 && tap->numberOfTouchesRequired == 1)
        return false;
    return View::gestureRecognizerShouldBegin(recognizer);
}

std::shared_ptr<View> Control::hitTest(Point point, Event* event) {
    if (!enabled_)
        return nullptr;
    return View::hitTest(point, event);
}

}  // namespace ui
