#include "UI/Kit/UIAlertViewAUTOHIDE.h"

#include "UI/Kit/OpenSchemeServices.h"
#include "UI/TestingReset.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "base/StringUtil.h"

namespace {

// The index of the first button that reads as "cancel" or "back"; -1 when none does.
template <class Box>
int cancelLikeButtonIndex(const Box& box) {
    const std::string cancel = base::Bundle::localizedString("common_cancel");
    const std::string back = base::Bundle::localizedString("common_back");
    for (int i = 0; i < box.numberOfButtons(); ++i) {
        std::string title = box.buttonTitleAtIndex(i);
        if (base::asciiLowercase(title) == "cancel" || title == cancel || title == back)
            return i;
    }
    return -1;
}

template <class Box>
bool restore(Box& box) {
    int index = cancelLikeButtonIndex(box);
    if (index < 0)
        return false;
    box.dismissWithClickedButtonIndex(index, false);
    return true;
}

// Whether the rule below observes the scheme notification.
bool s_installed = false;

// Every alert, then every sheet, that is alive when the notification comes.
void restoreAll() {
    for (const auto& alert : ui::AlertView::liveAlerts())
        UIAlertViewAUTOHIDE::schemeEventRestoreUI(*alert);
    for (const auto& sheet : ui::ActionSheet::liveSheets())
        UIActionSheetAUTOHIDE::schemeEventRestoreUI(*sheet);
}

}  // namespace

namespace UIAlertViewAUTOHIDE {

std::shared_ptr<ui::AlertView> create(const std::string& title, const std::string& message,
                                      const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                                      const std::optional<std::string>& cancelButtonTitle,
                                      const std::vector<std::string>& otherButtonTitles) {
    install();
    return ui::AlertView::create(title, message, delegate, cancelButtonTitle, otherButtonTitles);
}

void install() {
    if (s_installed)
        return;
    s_installed = true;
    // No owner: the rule lasts as long as the process.
    base::NotificationCenter::defaultCenter().addObserverForName(
        _ZDWillOpenSchemeNotification_, nullptr, [](const base::Notification&) { restoreAll(); });
}

bool schemeEventRestoreUI(ui::AlertView& alert) {
    return restore(alert);
}

}  // namespace UIAlertViewAUTOHIDE

namespace UIActionSheetAUTOHIDE {

std::shared_ptr<ui::ActionSheet> create(const std::string& title,
                                        const std::shared_ptr<ui::ActionSheetDelegate>& delegate,
                                        const std::optional<std::string>& cancelButtonTitle,
                                        const std::optional<std::string>& destructiveButtonTitle,
                                        const std::vector<std::string>& otherButtonTitles) {
    UIAlertViewAUTOHIDE::install();
    return ui::ActionSheet::create(title, delegate, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles);
}

bool schemeEventRestoreUI(ui::ActionSheet& sheet) {
    return restore(sheet);
}

}  // namespace UIActionSheetAUTOHIDE

// The notification centre's observers went with the reset: the next alert installs the rule
// again.
void resetUIAlertViewAUTOHIDEForTesting() { s_installed = false; }
