#include "device/InputMapper.h"

#include <algorithm>

#include "base/JsonRead.h"
#include "device/PageEvents.h"
#include "ui/Keyboard.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace device {

namespace {

}  // namespace

InputMapper::InputMapper(double scale) : scale_(scale > 0 ? scale : 1) {}

bool InputMapper::apply(const base::Json& event, std::string* error) {
    if (!event.is_object())
        return refuseEvent(error, "an event is a JSON object");
    const std::string type = base::jsonString(event, "type");
    const ui::Point at = pointOfPixel(base::jsonDouble(event, "x"), base::jsonDouble(event, "y"));
    if (type == "down") {
        if (fingerDown_)
            driver_.up(finger_);
        finger_ = driver_.down(at);
        fingerDown_ = true;
        return true;
    }
    if (type == "move" || type == "up") {
        if (!fingerDown_)
            return true;  // the pointer moves without a button held: nothing touches
        driver_.move(finger_, at);
        if (type == "up") {
            driver_.up(finger_);
            fingerDown_ = false;
        }
        return true;
    }
    if (type == "wheel") {
        if (!wheel(at, base::jsonDouble(event, "dx") / scale_, base::jsonDouble(event, "dy") / scale_))
            return refuseEvent(error, "nothing to scroll there");
        return true;
    }
    if (type == "text") {
        const std::string typed = base::jsonString(event, "text");
        if (typed.empty())
            return true;
        if (!ui::Keyboard::typeText(typed))
            return refuseEvent(error, "no text field has the keyboard");
        return true;
    }
    if (type == "key") {
        const std::string key = base::jsonString(event, "key");
        bool done = false;
        if (key == "Backspace")
            done = ui::Keyboard::deleteBackward();
        else if (key == "Enter")
            done = ui::Keyboard::pressReturn();
        else
            return refuseEvent(error, "unknown key " + key);
        return done || refuseEvent(error, "no text field has the keyboard");
    }
    return refuseEvent(error, "unknown event type \"" + type + "\"");
}

// A wheel turn drags the content under the pointer: the innermost scroll view there that can
// move along the wheel's axis takes the whole step, kept within its resting offsets.
bool InputMapper::wheel(ui::Point at, double dx, double dy) {
    auto window = ui::Window::windowAtScreenPoint(at);
    if (!window)
        return false;
    const ui::Rect frame = window->frame();
    auto hit = window->hitTest({at.x - frame.origin.x, at.y - frame.origin.y}, nullptr);
    for (auto view = hit; view; view = view->superview()) {
        auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view);
        if (!scroll || !scroll->scrollEnabled)
            continue;
        const ui::Point low = scroll->minimumContentOffset();
        const ui::Point high = scroll->maximumContentOffset();
        const bool movesX = dx != 0 && high.x > low.x;
        const bool movesY = dy != 0 && high.y > low.y;
        if (!movesX && !movesY)
            continue;
        ui::Point offset = scroll->contentOffset();
        offset.x = std::clamp(offset.x + dx, low.x, std::max(low.x, high.x));
        offset.y = std::clamp(offset.y + dy, low.y, std::max(low.y, high.y));
        scroll->setContentOffset(offset);
        return true;
    }
    return false;
}

}  // namespace device
