// Input from the device page, as the phone's own touches, scrolls and keys.
//
// The page sends events in screen-image pixels; the mapper turns them into fingers on the
// screen at point = pixel / scale through ui::TouchDriver, so the gesture recognisers see the
// real timing of the person's mouse (a quick click is a tap, a held one a long press, a drag a
// pan or a swipe). A press on the on-screen keyboard while it is shown is the keyboard's
// (KeyboardPanel): the key under the finger types when the finger lifts on it, and the app
// feels nothing. The wheel moves the scroll view under the pointer; text, Backspace and Enter
// go to the focused field through ui::Keyboard.
//
// Touches keep the timing of the person's mouse, not of their arrival: the page stamps each
// with its own clock ("t", milliseconds). A touch-down is applied at once (or after the
// events still waiting); the later touches of that press are applied at the same distances
// in time from it, and stamped with those times, so that a drag that arrives in a burst (the
// main loop was busy drawing a frame) still has the speed it was made with. Events that are
// not yet due wait, and every event after them waits its turn. Events without "t" are due
// at once.
//
// Events are JSON objects with a "type":
//   {"type":"down"|"move"|"up", "x":px, "y":px, "t":ms}   one finger (a second "down" lifts
//                                                          the first; "t" optional)
//   {"type":"wheel", "x":px, "y":px, "dx":px, "dy":px}
//   {"type":"text", "text":"..."}                   typed or composed text
//   {"type":"key", "key":"Backspace"|"Enter"}
//
// Contract: main thread; events are applied in the order given. apply() answers for an event
// applied at once; one that waits answers true, and its refusal goes to `lateError` later.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"
#include "ui/Geometry.h"
#include "device/KeyboardPanel.h"
#include "ui/TouchDriver.h"

namespace device {

class InputMapper final {
public:
    // `scale`: pixels of the screen image per point; `lateError` hears why an event that
    // waited was refused.
    explicit InputMapper(double scale, std::function<void(const std::string&)> lateError = nullptr);
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    // Applies one event, or queues it until it is due; false (with `error` set when given)
    // when it is not one of the above or has nothing to act on (a key with no focused field,
    // a wheel over nothing scrollable).
    bool apply(const base::Json& event, std::string* error = nullptr);

    // Called after each event is applied (or refused), at once or when it fell due: the
    // moment the screen may show it.
    void setAppliedObserver(std::function<void()> observer) { applied_ = std::move(observer); }

    // The screen point of a pixel of the image.
    ui::Point pointOfPixel(double x, double y) const { return {x / scale_, y / scale_}; }

private:
    struct Waiting {
        base::Json event;
        double due;
    };
    // When the event is due on the monotonic clock (see above).
    double dueTime(const base::Json& event);
    bool applyNow(const base::Json& event, double time, std::string* error);
    void applyDue();
    bool wheel(ui::Point at, double dx, double dy);

    double scale_;
    std::function<void(const std::string&)> lateError_;
    std::function<void()> applied_;
    ui::TouchDriver driver_;
    ui::TouchDriver::Finger finger_ = -1;
    bool fingerDown_ = false;
    ui::Point fingerAt_;
    // A press on the on-screen keyboard (KeyboardPanel), and the key it began on.
    bool keyPressed_ = false;
    std::optional<KeyboardPanel::Key> keyAtDown_;
    // The press's touch-down: its page time (ms) and when it is due.
    std::optional<double> pageAnchor_;
    double clockAnchor_ = 0;
    double lastDue_ = 0;
    std::deque<Waiting> waiting_;
    uint64_t wakeTask_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // receiver of the wake-up
};

}  // namespace device
