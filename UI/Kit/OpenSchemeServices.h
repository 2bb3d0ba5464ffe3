// The record of an outside app that opened the client: its URL scheme, and the one screen
// shown for it, so that the screen's back action can return the shopper to that app.
//
// Contract: main thread only. One instance for the process. The screen is not owned: whoever
// closes it clears it (the base screen does so when it goes away).
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class ViewController;
}

// Posted (no object) on the default notification centre before the shell opens a page for an
// incoming outside URL or action; open alerts and action sheets close themselves on it.
inline constexpr char _ZDWillOpenSchemeNotification_[] = "_ZDWillOpenSchemeNotification_";

class OpenSchemeServices final {
public:
    static std::shared_ptr<OpenSchemeServices> sharedInstance();

    const std::optional<std::string>& appScheme() const { return appScheme_; }
    void setAppScheme(const std::optional<std::string>& scheme) { appScheme_ = scheme; }

    std::shared_ptr<ui::ViewController> openedController() const {
        return openedController_.lock();
    }
    // Whether the remembered screen is this one (by address, so a screen going away can ask).
    bool isOpenedController(const ui::ViewController* controller) const {
        return openedAddress_ == controller;
    }
    void setOpenedController(const std::shared_ptr<ui::ViewController>& controller);
    // Forgets the remembered screen.
    void clearOpenedController() { setOpenedController(nullptr); }

    // The URL that returns to the calling app ("<scheme>://") when `controller` is the
    // remembered screen (null and none count as the same) and the system can open it; else
    // nullopt.
    std::optional<std::string> go2ExternalApp(const ui::ViewController* controller) const;
    // Once the calling app was opened: a tenth of a second later the screen leaves its
    // navigation stack without animation (unless it went already) and is forgotten, so the
    // app is found where it was when the shopper comes back.
    void leaveAfterReturning(const std::weak_ptr<ui::ViewController>& controller);

private:
    std::optional<std::string> appScheme_;
    std::weak_ptr<ui::ViewController> openedController_;
    const ui::ViewController* openedAddress_ = nullptr;
};
