// Responders: objects that take part in touch handling. A touch handler that a class does not
// override passes the touches on to the next responder (view → its controller, if any →
// superview → window), as the platform does.
//
// First responder: each window has at most one, the responder that gets typed text. A
// responder belongs to the window its responder chain reaches (a view: its own window) and
// cannot become first responder outside a window. becomeFirstResponder() first asks the
// window's current one to resign; when it refuses, nothing changes. The window is kept
// weakly; a first responder that has gone or left its window no longer counts.
// Subclasses that override becomeFirstResponder/resignFirstResponder call the base to make
// the change and do their own work (editing begins or ends) after it.
//
// Contract: main thread only. Responders are owned by shared_ptr; nextResponder() answers a
// strong pointer for the length of the call.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ui {

class Event;
class Touch;
class Window;

// The touches of one phase, in the order they began. Any one of them: front().
using TouchSet = std::vector<std::shared_ptr<Touch>>;

class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    // The class name as dumps and logs show it.
    virtual std::string className() const { return "Responder"; }
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual void touchesBegan(const TouchSet& touches, Event& event);
    virtual void touchesMoved(const TouchSet& touches, Event& event);
    virtual void touchesEnded(const TouchSet& touches, Event& event);
    virtual void touchesCancelled(const TouchSet& touches, Event& event);

    // First responder (see the contract above). Both answer whether the responder holds the
    // status afterwards (become) or gave it up (resign; true when it did not hold it).
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    virtual bool isFirstResponder() const;
    // The window this responder belongs to: a view's window, else the window of the first
    // view along the responder chain; null when none.
    std::shared_ptr<Window> responderWindow() const;
    // The window's current first responder; null when none.
    static std::shared_ptr<Responder> firstResponderOfWindow(const Window* window);

protected:
    Responder() = default;
    // True while View::endEditing(true) resigns: overrides must then give the status up
    // without asking their delegates.
    static bool isForcedResign();

private:
    friend class View;
    static void setForcedResign(bool forced);
};

}  // namespace ui
