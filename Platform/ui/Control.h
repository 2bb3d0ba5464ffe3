// Controls: views that turn touches into events and send them to their targets.
//
// Contract:
// - Main thread only. Targets are held weakly (a gone target is skipped); actions run in the
//   order they were added, synchronously, from the touch handling or from sendActionsForControlEvents.
// - Touch tracking follows the platform: TouchDown on touch-down; TouchDragInside/Outside and
//   TouchDragEnter/Exit while it moves (inside means within 70 points of the bounds); on lift-off
//   TouchUpInside or TouchUpOutside; TouchCancel when the touch is cancelled. The control is
//   highlighted while the finger is down and inside.
// - Subclasses send ValueChanged (and EditingChanged and friends) themselves.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/View.h"

namespace ui {

enum ControlEvent : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
    ControlEventAllTouchEvents = 0x00000FFF,
    ControlEventAllEditingEvents = 0x000F0000,
    ControlEventAllEvents = 0xFFFFFFFF,
};

// Control states combine as a mask; Normal is the empty mask.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

enum class ControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ControlContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control;

// An action: the control that sent it and the events it was sent for.
using ControlAction = std::function<void(Control& sender, unsigned events)>;

class Control : public View {
public:
    static std::shared_ptr<Control> create(const Rect& frame = {});
    std::string className() const override { return "Control"; }

    // Target-action. `target` is held weakly and only decides whether the action still runs and
    // what removeTarget removes; a null target makes an action that always runs.
    void addTarget(const std::shared_ptr<void>& target, ControlAction action, unsigned events);
    // Removes the actions of `target` (all targets when null) for any of `events`.
    void removeTarget(const void* target, unsigned events = ControlEventAllEvents);
    // The events the actions of `target` are registered for (0 when none).
    unsigned controlEventsForTarget(const void* target) const;
    bool hasActions() const { return !actions_.empty(); }
    // Whether an action whose target is still there is registered for any of `events`.
    bool hasActionsForControlEvents(unsigned events) const;
    // Runs the actions registered for any of `events`, in the order added.
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // The current state mask.
    unsigned state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    ControlContentHorizontalAlignment contentHorizontalAlignment = ControlContentHorizontalAlignment::Center;
    ControlContentVerticalAlignment contentVerticalAlignment = ControlContentVerticalAlignment::Center;

    // Tracking hooks for subclasses; point in the control's coordinates. beginTracking answers
    // whether to keep tracking; continueTracking likewise.
    virtual bool beginTrackingWithTouch(Touch& touch, Event* event);
    virtual bool continueTrackingWithTouch(Touch& touch, Event* event);
    virtual void endTrackingWithTouch(Touch* touch, Event* event);
    virtual void cancelTrackingWithEvent(Event* event);

    void touchesBegan(const TouchSet& touches, Event& event) override;
    void touchesMoved(const TouchSet& touches, Event& event) override;
    void touchesEnded(const TouchSet& touches, Event& event) override;
    void touchesCancelled(const TouchSet& touches, Event& event) override;

    // A disabled control takes no touches (they fall through to what lies behind).
    std::shared_ptr<View> hitTest(Point point, Event* event) override;
    // A single tap on the control is the control's: a one-finger, one-tap recognizer of an
    // ancestor does not begin for it.
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

protected:
    Control() = default;
    // Called whenever enabled, selected or highlighted changes.
    virtual void stateDidChange() {}

private:
    struct TargetAction {
        std::weak_ptr<void> target;
        const void* key = nullptr;  // the target's address, null for an always-run action
        ControlAction action;
        unsigned events = 0;
    };
    bool pointIsNear(Point p) const;

    std::vector<TargetAction> actions_;
    std::weak_ptr<Touch> trackedTouch_;  // the touch being followed
    bool touchActive_ = false;           // a touch is down on the control
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
};

}  // namespace ui
