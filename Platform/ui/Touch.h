// Touches and touch events.
//
// Contract: main thread only. A Touch is one finger from touch-down to lift-off; a touch
// source (TouchDriver, or a test) makes it, updates it and hands it to Window::sendEvent in an
// Event. The window sets the view the touch began on (held weakly: a destroyed view gets
// nothing more) and the gesture recognizers that track it. Locations are kept in the
// window's coordinates and converted on request.
#pragma once

#include <memory>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Responder.h"

namespace ui {

class GestureRecognizer;
class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class Touch final {
public:
    // A finger that goes down at a point of a window (in the window's coordinates).
    static std::shared_ptr<Touch> create(const std::shared_ptr<Window>& window, Point locationInWindow,
                                         double timestamp, int tapCount = 1);

    TouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    // How many times in a row the finger tapped this spot (1 for a single touch).
    int tapCount() const { return tapCount_; }
    // The view the touch began on; null when it has gone.
    std::shared_ptr<View> view() const;
    std::shared_ptr<Window> window() const;
    // In a view's coordinates; a null view means the window's.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    // The recognizers tracking this touch (those still alive).
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const;

    // For touch sources: the finger's next state. The previous location becomes the current
    // one first.
    void update(TouchPhase phase, Point locationInWindow, double timestamp);

private:
    Touch() = default;
    friend class GestureRecognizer;
    friend class Window;
    friend struct GestureArena;

    TouchPhase phase_ = TouchPhase::Began;
    double timestamp_ = 0;
    int tapCount_ = 1;
    Point location_;
    Point previous_;
    std::weak_ptr<Window> window_;
    std::weak_ptr<View> view_;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
    // What the view has been told: began delivered, ended or cancelled delivered, and whether
    // a recognizer took the touch away from it (it got touchesCancelled, and nothing more).
    bool viewBegan_ = false;
    bool viewFinished_ = false;
    bool viewCancelled_ = false;
};

class Event final {
public:
    enum class Type { Touches };

    Event(double timestamp, TouchSet touches)
        : timestamp_(timestamp), touches_(std::move(touches)) {}

    Type type() const { return Type::Touches; }
    double timestamp() const { return timestamp_; }
    // Every touch of the event, the unchanged (stationary) ones included.
    const TouchSet& allTouches() const { return touches_; }
    TouchSet touchesForView(const View* view) const;
    TouchSet touchesForWindow(const Window* window) const;
    TouchSet touchesForGestureRecognizer(const GestureRecognizer* recognizer) const;

private:
    double timestamp_;
    TouchSet touches_;
};

}  // namespace ui
