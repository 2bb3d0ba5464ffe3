// Gesture recognizers: state machines fed with the touches of a view and its subviews, that
// call their targets as a gesture begins, changes and ends.
//
// Contract:
// - Main thread only. A view holds its recognizers strongly; a recognizer holds its view,
//   delegate and the recognizers it waits for weakly.
// - The window gives a recognizer the touches that begin on its view or below, before the
//   views see them. Discrete recognizers go Possible → Recognized (or Failed); continuous
//   ones go Possible → Began → Changed… → Ended (or Cancelled).
// - Arbitration: a recognizer may begin only when its delegate allows it
//   (gestureRecognizerShouldBegin), when the recognizers it requires to fail have failed (it
//   waits for them while they are still possible) and when no other recognizer that is not
//   allowed to run with it (shouldRecognizeSimultaneously, asked of both delegates) has
//   begun. Once it begins, such other recognizers that are still possible fail.
// - Targets are called, in the order added, for Began, Changed, Ended (Recognized) and
//   Cancelled, after the recognizer's touch handling returns. A terminal recognizer goes back
//   to Possible (reset()) once its touches have ended.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Closure.h"
#include "base/RunLoop.h"
#include "ui/Geometry.h"
#include "ui/Responder.h"
#include "ui/Touch.h"

namespace ui {

class GestureRecognizer;
class View;
class Window;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

// Optional methods answer std::nullopt when not implemented (the default then holds).
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    // Default true.
    virtual std::optional<bool> gestureRecognizerShouldBegin(GestureRecognizer&) { return std::nullopt; }
    // Default false.
    virtual std::optional<bool> gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        GestureRecognizer&, GestureRecognizer& /*other*/) {
        return std::nullopt;
    }
    // Default true.
    virtual std::optional<bool> gestureRecognizerShouldReceiveTouch(GestureRecognizer&, Touch&) {
        return std::nullopt;
    }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    virtual std::string className() const { return "GestureRecognizer"; }

    GestureState state() const { return state_; }

    // Adds an action; given a receiver, the action is skipped once the receiver has gone.
    // Answers a token for removeTarget().
    int addTarget(Action action, base::Receiver receiver = {});
    void removeTarget(int token);
    void removeAllTargets();

    std::weak_ptr<GestureRecognizerDelegate> delegate;
    bool cancelsTouchesInView = true;

    bool isEnabled() const { return enabled_; }
    // Disabling a recognizer that has begun cancels it; a disabled one gets no touches.
    void setEnabled(bool enabled);
    // This recognizer recognizes only after `other` has failed (held weakly).
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    std::shared_ptr<View> view() const { return view_.lock(); }
    // The centroid of the tracked touches (the last one known once they have ended), in a
    // view's coordinates (null: the window's).
    Point locationInView(const View* view) const;
    Point locationOfTouch(size_t index, const View* view) const;
    size_t numberOfTouches() const { return touches_.size(); }

protected:
    GestureRecognizer() = default;

    // Subclasses move the state machine; see the contract for what the change may turn into.
    void setState(GestureState state);
    virtual void touchesBegan(const TouchSet&, Event&) {}
    virtual void touchesMoved(const TouchSet&, Event&) {}
    virtual void touchesEnded(const TouchSet&, Event&) {}
    // By default: Cancelled once begun, Failed before.
    virtual void touchesCancelled(const TouchSet&, Event&);
    // Back to the start; subclasses clear their own state (call the base).
    virtual void reset();

    const TouchSet& trackedTouches() const { return touches_; }

    // Where each touch went down (window coordinates), for recognizers that allow only a
    // little movement.
    using TouchStarts = std::vector<std::pair<const Touch*, Point>>;
    // True when one of `touches` has moved farther than `allowance` from where it went down.
    static bool movedBeyond(const TouchSet& touches, const TouchStarts& starts, double allowance);
    // The centroid of the tracked touches in window coordinates.
    Point centroidInWindow() const;
    // Converts points between the tracked touches' window and a view (null: no change).
    Point windowPointToView(Point p, const View* view) const;
    Point viewPointToWindow(Point p, const View* view) const;
    // One pending timer per recognizer: runs `fire` after `seconds` unless reset or restarted.
    void startTimer(double seconds, std::function<void()> fire);
    void cancelTimer();

private:
    friend class View;
    friend class Window;
    friend struct GestureArena;

    // Holds back actions and view cancellations until the outermost scope ends.
    struct DeliveryScope {
        DeliveryScope();
        ~DeliveryScope();
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;
    };

    struct Target {
        int token;
        Action action;
        base::Receiver receiver;
        bool hasReceiver;
    };

    bool acceptsTouch(Touch& touch);
    void addTouch(const std::shared_ptr<Touch>& touch);
    void deliver(const TouchSet& touches, TouchPhase phase, Event& event);
    void tryRecognize(GestureState state);
    void applyState(GestureState state);
    void fail();
    void sendActions();
    bool isTerminal() const;
    bool canRunWith(GestureRecognizer& other);
    bool isBlockedByRequirement() const;
    bool requirementRecognized() const;
    void resetInternal();

    GestureState state_ = GestureState::Possible;
    std::optional<GestureState> pendingState_;  // waiting for required recognizers to fail
    bool enabled_ = true;
    bool active_ = false;  // has seen touches since its last reset
    std::weak_ptr<View> view_;
    TouchSet touches_;
    Point lastCentroid_;
    std::weak_ptr<Window> window_;
    std::vector<Target> targets_;
    int nextToken_ = 1;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
    base::TaskId timer_ = 0;
};

}  // namespace ui
