// Responders: objects that take part in touch handling. A touch handler that a class does not
// override passes the touches on to the next responder (view → its controller, if any →
// superview → window), as the platform does.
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

protected:
    Responder() = default;
};

}  // namespace ui
