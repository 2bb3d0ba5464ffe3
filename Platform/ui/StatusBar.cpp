#include "ui/StatusBar.h"

#include "base/Application.h"
#include "base/NotificationCenter.h"
#include "ui/Keyboard.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace ui {

namespace {

struct StatusBarFacts {
    bool hidden = false;
    StatusBarStyle style = StatusBarStyle::Default;
    InterfaceOrientation orientation = InterfaceOrientation::Portrait;
};

StatusBarFacts& facts() {
    static StatusBarFacts f;
    return f;
}

// Where the bar lies on the screen for a set of facts.
Rect frameFor(const StatusBarFacts& f) {
    if (f.hidden)
        return {};
    Rect screen = Window::screenBounds();
    switch (f.orientation) {
    case InterfaceOrientation::PortraitUpsideDown:
        return {0, screen.height() - kStatusBarHeight, screen.width(), kStatusBarHeight};
    case InterfaceOrientation::LandscapeRight:
        return {screen.width() - kStatusBarHeight, 0, kStatusBarHeight, screen.height()};
    case InterfaceOrientation::LandscapeLeft:
        return {0, 0, kStatusBarHeight, screen.height()};
    default:
        return {0, 0, screen.width(), kStatusBarHeight};
    }
}

void post(const char* name, base::Json userInfo) {
    base::NotificationCenter::defaultCenter().postNotificationName(name, base::Application::shared(),
                                                                   std::move(userInfo));
}

// Changes the facts, telling observers of the frame (and orientation) around the change.
void change(const StatusBarFacts& next) {
    StatusBarFacts previous = facts();
    Rect oldFrame = frameFor(previous);
    Rect newFrame = frameFor(next);
    bool turned = previous.orientation != next.orientation;
    bool moved = oldFrame != newFrame;
    if (turned)
        post(kApplicationWillChangeStatusBarOrientationNotification,
             {{kApplicationStatusBarOrientationUserInfoKey, static_cast<int>(next.orientation)}});
    if (moved)
        post(kApplicationWillChangeStatusBarFrameNotification,
             {{kApplicationStatusBarFrameUserInfoKey, jsonFromRect(newFrame)}});
    facts() = next;
    if (moved)
        post(kApplicationDidChangeStatusBarFrameNotification,
             {{kApplicationStatusBarFrameUserInfoKey, jsonFromRect(oldFrame)}});
    if (turned)
        post(kApplicationDidChangeStatusBarOrientationNotification,
             {{kApplicationStatusBarOrientationUserInfoKey, static_cast<int>(previous.orientation)}});
}

// The first visible scroll view below `view` (itself included) that scrolls to the top.
std::shared_ptr<ScrollView> findScrollsToTop(const std::shared_ptr<View>& view) {
    if (!view || view->isHidden())
        return nullptr;
    if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view); scroll && scroll->scrollsToTop)
        return scroll;
    for (const auto& subview : view->subviews()) {
        if (auto found = findScrollsToTop(subview))
            return found;
    }
    return nullptr;
}

}  // namespace

bool StatusBar::isHidden() { return facts().hidden; }

void StatusBar::setHidden(bool hidden, StatusBarAnimation) {
    StatusBarFacts next = facts();
    next.hidden = hidden;
    change(next);
}

StatusBarStyle StatusBar::style() { return facts().style; }

void StatusBar::setStyle(StatusBarStyle style, bool) { facts().style = style; }

InterfaceOrientation StatusBar::orientation() { return facts().orientation; }

void StatusBar::setOrientation(InterfaceOrientation orientation, bool) {
    StatusBarFacts next = facts();
    next.orientation = orientation;
    change(next);
}

Rect StatusBar::frame() { return frameFor(facts()); }

bool StatusBar::isNetworkActivityIndicatorVisible() {
    return base::Application::shared()->networkActivityIndicatorVisible;
}

std::shared_ptr<ScrollView> StatusBar::tap() {
    auto scroll = findScrollsToTop(Window::keyWindow());
    if (scroll)
        scroll->scrollToTop();
    return scroll;
}

void StatusBar::resetForTesting() { facts() = {}; }

}  // namespace ui
