// The process-wide tips: short notes (information, error, success) and the busy indicator,
// shown in a window of their own above the screens.
//
// Contract: main thread only (timers run on the main run loop); sharedManager() may be called
// first from any thread and yields one instance. While muted every post does nothing;
// cleanUp() still works. Each post that shows something replaces the timer that ends it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"

namespace ui {
class ProgressHUD;
class Window;
}  // namespace ui

class ZDTipsManager final : public std::enable_shared_from_this<ZDTipsManager> {
public:
    static std::shared_ptr<ZDTipsManager> sharedManager();

    void postMessage(const std::string& text, double overTime);
    void postMessage(const std::string& text);  // 1.5 s
    void postError(const std::string& text);    // 1.5 s; ends the loading state
    void postSuccess(const std::string& text);  // 1.5 s
    void postSuccess(const std::string& text, double overTime);
    void postLoading(const std::string& text, double overTime);
    void postLoading(const std::string& text);  // 20 s
    // Ends the loading state and hides the window and the indicator; the timer keeps running.
    void cleanUp(bool animated);
    void overTimerCallback();
    // Never true on tablets; on phones whether the text is one of the forbidden texts.
    bool isForbiddenTip(const std::string& text);

    bool mute = false;
    bool isLoading = false;
    std::shared_ptr<ui::ProgressHUD> HUD;
    std::shared_ptr<ui::Window> maskWindow;
    std::shared_ptr<base::Timer> overTimer;

    ZDTipsManager();  // use sharedManager()

private:
    std::vector<std::string> forbiddenTips_;
};
