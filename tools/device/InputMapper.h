// Input from the device page, as the phone's own touches, scrolls and keys.
//
// The page sends events in screen-image pixels; the mapper turns them into fingers on the
// screen at point = pixel / scale through ui::TouchDriver, so the gesture recognisers see the
// real timing of the person's mouse (a quick click is a tap, a held one a long press, a drag a
// pan or a swipe). The wheel moves the scroll view under the pointer; text, Backspace and
// Enter go to the focused field through ui::Keyboard.
//
// Events are JSON objects with a "type":
//   {"type":"down"|"move"|"up", "x":px, "y":px}     one finger (a second "down" lifts the first)
//   {"type":"wheel", "x":px, "y":px, "dx":px, "dy":px}
//   {"type":"text", "text":"..."}                   typed or composed text
//   {"type":"key", "key":"Backspace"|"Enter"}
//
// Contract: main thread; events are applied in the order given, each at once.
#pragma once

#include <string>

#include "base/Json.h"
#include "ui/Geometry.h"
#include "ui/TouchDriver.h"

namespace device {

class InputMapper final {
public:
    // `scale`: pixels of the screen image per point.
    explicit InputMapper(double scale);

    // Applies one event; false (with `error` set when given) when it is not one of the above
    // or has nothing to act on (a key with no focused field, a wheel over nothing scrollable).
    bool apply(const base::Json& event, std::string* error = nullptr);

    // The screen point of a pixel of the image.
    ui::Point pointOfPixel(double x, double y) const { return {x / scale_, y / scale_}; }

private:
    bool wheel(ui::Point at, double dx, double dy);

    double scale_;
    ui::TouchDriver driver_;
    ui::TouchDriver::Finger finger_ = -1;
    bool fingerDown_ = false;
};

}  // namespace device
