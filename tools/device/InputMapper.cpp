#include "device/InputMapper.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/JsonRead.h"
#include "base/RunLoop.h"
#include "device/PageEvents.h"
#include "ui/Keyboard.h"
#include "device/KeyboardPanel.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace device {

namespace {

// The longest an event waits for its time.
constexpr double kLongestWait = 1.0;

}  // namespace

InputMapper::InputMapper(double scale, std::function<void(const std::string&)> lateError)
    : scale_(scale > 0 ? scale : 1), lateError_(std::move(lateError)) {}

InputMapper::~InputMapper() {
    if (wakeTask_)
        base::RunLoop::main().cancel(wakeTask_);
}

double InputMapper::dueTime(const base::Json& event) {
    const double now = base::Clock::monotonic();
    const std::string type = base::jsonString(event, "type");
    auto stamp = event.find("t");
    const bool stamped = stamp != event.end() && stamp->is_number() && std::isfinite(stamp->get<double>());
    double due = std::max(now, lastDue_);
    if (type == "down") {
        pageAnchor_ = stamped ? std::optional(stamp->get<double>()) : std::nullopt;
        clockAnchor_ = due;
    } else if ((type == "move" || type == "up") && stamped && pageAnchor_) {
        // Never held longer than kLongestWait: a page's clock that jumps stops no input.
        due = std::clamp(clockAnchor_ + (stamp->get<double>() - *pageAnchor_) / 1000, lastDue_,
                         std::max(lastDue_, now + kLongestWait));
    }
    lastDue_ = due;
    return due;
}

bool InputMapper::apply(const base::Json& event, std::string* error) {
    if (!event.is_object())
        return refuseEvent(error, "an event is a JSON object");
    const double due = dueTime(event);
    if (waiting_.empty() && due <= base::Clock::monotonic()) {
        const bool applied = applyNow(event, due, error);
        if (applied_)
            applied_();
        return applied;
    }
    waiting_.push_back({event, due});
    if (!wakeTask_)
        applyDue();
    return true;
}

// Applies the waiting events that are due, then sleeps until the next one is.
void InputMapper::applyDue() {
    wakeTask_ = 0;
    while (!waiting_.empty() && waiting_.front().due <= base::Clock::monotonic()) {
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        std::string error;
        if (!applyNow(next.event, next.due, &error) && lateError_)
            lateError_(error);
        if (applied_)
            applied_();
    }
    if (!waiting_.empty())
        wakeTask_ = base::RunLoop::main().postDelayed(waiting_.front().due - base::Clock::monotonic(), alive_,
                                                      [this] { applyDue(); });
}

bool InputMapper::applyNow(const base::Json& event, double time, std::string* error) {
    const std::string type = base::jsonString(event, "type");
    const ui::Point at = pointOfPixel(base::jsonDouble(event, "x"), base::jsonDouble(event, "y"));
    if (type == "down") {
        if (fingerDown_)
            driver_.up(finger_, time);
        fingerDown_ = false;
        // A press on the keyboard is the keyboard's: the app under it feels nothing.
        keyPressed_ = KeyboardPanel::covers(at);
        if (keyPressed_) {
            keyAtDown_ = KeyboardPanel::keyAt(at);
            return true;
        }
        finger_ = driver_.down(at, time);
        fingerDown_ = true;
        fingerAt_ = at;
        return true;
    }
    if (type == "move" || type == "up") {
        if (keyPressed_) {
            // The key types when the finger lifts on it; sliding off it types nothing.
            if (type == "move")
                return true;
            keyPressed_ = false;
            auto key = KeyboardPanel::keyAt(at);
            if (!key || !keyAtDown_ || key->label != keyAtDown_->label || key->frame != keyAtDown_->frame)
                return true;
            return KeyboardPanel::press(*key) || refuseEvent(error, "no text field has the keyboard");
        }
        if (!fingerDown_)
            return true;  // the pointer moves without a button held: nothing touches
        // A release where the pointer stopped lifts the finger there: a move to the same point
        // would tell the gestures that the finger stood still, and take a flick's speed away.
        if (type == "move" || at != fingerAt_)
            driver_.move(finger_, at, time);
        fingerAt_ = at;
        if (type == "up") {
            driver_.up(finger_, time);
            fingerDown_ = false;
        }
        return true;
    }
    if (type == "wheel") {
        if (KeyboardPanel::covers(at))
            return refuseEvent(error, "nothing to scroll there");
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
