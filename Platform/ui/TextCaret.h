// The caret of a text input while it edits: a bar two points wide in the caret colour, on a
// layer of its own above the input's drawing, so blinking redraws nothing else.
//
// Contract:
// - Main thread. place() puts the caret in the host view's layer (host coordinates; the rect
//   gives its x, top and height) and shows it at once; from then it blinks on a repeating
//   timer of the main run loop: hidden for kBlinkInterval seconds, shown for as long, in turn.
//   A place() that moves it (or asks to restart) shows it again and starts the blink anew, so
//   it stands while the user types; one that leaves it where it is lets it blink on.
// - remove() takes the layer away and stops the timer (nothing of it stays pending); so does
//   the caret's end.
#pragma once

#include <memory>

#include "ui/Color.h"
#include "ui/Geometry.h"

namespace base {
class Timer;
}

namespace ui {

class Layer;
class View;

class TextCaret final {
public:
    static constexpr double kBlinkInterval = 0.5;
    static constexpr double kWidth = 2;
    static Color color() { return Color::rgba(0, 122 / 255.0, 1); }

    TextCaret() = default;
    ~TextCaret();
    TextCaret(const TextCaret&) = delete;
    TextCaret& operator=(const TextCaret&) = delete;

    void place(View& host, const Rect& rect, bool restart = false);
    void remove();

private:
    std::shared_ptr<Layer> layer_;
    std::shared_ptr<base::Timer> timer_;
};

}  // namespace ui
