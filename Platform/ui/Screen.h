// The screen: its size in points, its pixel density, its brightness, and the part of it the
// application's windows may use.
//
// Contract: main thread only. The bounds and scale are read from base::Device at each call
// (portrait, origin at the top left), so a test that changes the device facts sees them here.
// applicationFrame() is the bounds less the status bar while the bar shows (see
// ui/StatusBar.h). The brightness is a fact the system owns: 0.5 at start, kept within 0…1.
#pragma once

#include <memory>

#include "ui/Geometry.h"

namespace ui {

class Screen final {
public:
    static std::shared_ptr<Screen> mainScreen();

    Rect bounds() const;
    double scale() const;
    Rect applicationFrame() const;
    double brightness() const { return brightness_; }
    void setBrightness(double brightness);

private:
    Screen() = default;
    double brightness_ = 0.5;
};

}  // namespace ui
