#include "Assist/ZDTipsManager.h"

#include <algorithm>

#include "Assist/TestingReset.h"
#include "Assist/ZDImage.h"
#include "base/Device.h"
#include "base/SharedInstance.h"
#include "ui/ImageView.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

constexpr double kNoteDuration = 1.5;
constexpr double kLoadingDuration = 20;
// The window leaves this much of the screen uncovered at the top and at the bottom.
constexpr double kMaskInset = 70;
constexpr double kMaskWidth = 320;

const char* const kInfoIcon = "tipsManager.bundle/darev_notice_info";
const char* const kSuccessIcon = "tipsManager.bundle/darev_notice_success";
const char* const kErrorIcon = "darev_notice_failed";  // at the package root, not in the bundle

// Each post that shows something replaces the timer: the latest post decides when it ends.
void restartTimer(ZDTipsManager& self, double overTime) {
    if (self.overTimer)
        self.overTimer->invalidate();
    std::weak_ptr<ZDTipsManager> weak = self.weak_from_this();
    self.overTimer = base::Timer::scheduled(overTime, false, [weak](base::Timer&) {
        if (auto manager = weak.lock())
            manager->overTimerCallback();
    }, weak);
}

void showNote(ZDTipsManager& self, const char* iconName, const std::string& text, double overTime) {
    self.maskWindow->setHidden(false);
    self.HUD->setCustomView(ui::ImageView::withImage(ZDImage::imageNamed(iconName)));
    self.HUD->setMode(ui::ProgressHUDMode::CustomView);
    self.HUD->setLabelText(text);
    self.maskWindow->addSubview(self.HUD);
    self.HUD->show(true);
    restartTimer(self, overTime);
}

}  // namespace

namespace {
base::SharedInstance<ZDTipsManager>& sharedZDTipsManager() {
    static auto* slot = new base::SharedInstance<ZDTipsManager>();
    return *slot;
}
}  // namespace

std::shared_ptr<ZDTipsManager> ZDTipsManager::sharedManager() {
    // A function-local static is made once even when first calls race.
    return sharedZDTipsManager().get([] { return std::make_shared<ZDTipsManager>(); });
}

void resetZDTipsManagerForTesting() { sharedZDTipsManager().resetForTesting(); }

ZDTipsManager::ZDTipsManager() {
    const double screenHeight = ui::Screen::mainScreen()->bounds().height();
    maskWindow = ui::Window::create({0, kMaskInset, kMaskWidth, screenHeight - 2 * kMaskInset});
    maskWindow->setBackgroundColor(ui::Color::clear());
    maskWindow->setHidden(true);
    maskWindow->setWindowLevel(ui::Window::LevelStatusBar);

    HUD = ui::ProgressHUD::create(maskWindow);
    HUD->animationType = ui::ProgressHUDAnimation::Fade;
}

void ZDTipsManager::postMessage(const std::string& text, double overTime) {
    if (mute)
        return;
    if (text.empty() || isForbiddenTip(text)) {
        cleanUp(true);
        return;
    }
    showNote(*this, kInfoIcon, text, overTime);
}

void ZDTipsManager::postMessage(const std::string& text) { postMessage(text, kNoteDuration); }

void ZDTipsManager::postError(const std::string& text) {
    if (mute)
        return;
    isLoading = false;
    if (text.empty() || isForbiddenTip(text)) {
        cleanUp(true);
        return;
    }
    showNote(*this, kErrorIcon, text, kNoteDuration);
}

void ZDTipsManager::postSuccess(const std::string& text) { postSuccess(text, kNoteDuration); }

void ZDTipsManager::postSuccess(const std::string& text, double overTime) {
    if (mute)
        return;
    if (text.empty()) {
        cleanUp(true);
        return;
    }
    showNote(*this, kSuccessIcon, text, overTime);
}

void ZDTipsManager::postLoading(const std::string& text, double overTime) {
    if (mute || isLoading)
        return;
    isLoading = true;
    maskWindow->setHidden(false);
    HUD->setCustomView(nullptr);
    HUD->setMode(ui::ProgressHUDMode::Indeterminate);
    HUD->setLabelText(text);
    maskWindow->addSubview(HUD);
    HUD->show(true);
    restartTimer(*this, overTime);
}

void ZDTipsManager::postLoading(const std::string& text) { postLoading(text, kLoadingDuration); }

void ZDTipsManager::cleanUp(bool animated) {
    isLoading = false;
    maskWindow->setHidden(true);
    HUD->hide(animated);
}

void ZDTipsManager::overTimerCallback() { cleanUp(true); }

bool ZDTipsManager::isForbiddenTip(const std::string& text) {
    if (forbiddenTips_.empty()) {
        forbiddenTips_ = {"对不起，您的登录信息已经过期", "对不起，您的登录信息可能已经过期，请重新登录"};
    }
    if (base::Device::userInterfaceIdiom() != base::UserInterfaceIdiom::Phone)
        return false;  // tablets show every text
    return std::find(forbiddenTips_.begin(), forbiddenTips_.end(), text) != forbiddenTips_.end();
}
