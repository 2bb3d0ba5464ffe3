#include "ui/Screen.h"

#include <algorithm>

#include "base/Device.h"
#include "ui/StatusBar.h"

namespace ui {

std::shared_ptr<Screen> Screen::mainScreen() {
    static const std::shared_ptr<Screen> screen(new Screen());
    return screen;
}

Rect Screen::bounds() const {
    auto device = base::Device::current();
    return {0, 0, device.screenWidth, device.screenHeight};
}

double Screen::scale() const {
    return base::Device::current().screenScale;
}

Rect Screen::applicationFrame() const {
    Rect screen = bounds();
    if (StatusBar::isHidden())
        return screen;
    Rect bar = StatusBar::frame();
    switch (StatusBar::orientation()) {
    case InterfaceOrientation::PortraitUpsideDown:
        return {0, 0, screen.width(), screen.height() - bar.height()};
    case InterfaceOrientation::LandscapeRight:
        return {0, 0, screen.width() - bar.width(), screen.height()};
    case InterfaceOrientation::LandscapeLeft:
        return {bar.width(), 0, screen.width() - bar.width(), screen.height()};
    default:
        return {0, bar.height(), screen.width(), screen.height() - bar.height()};
    }
}

void Screen::setBrightness(double brightness) {
    brightness_ = std::clamp(brightness, 0.0, 1.0);
}

}  // namespace ui
