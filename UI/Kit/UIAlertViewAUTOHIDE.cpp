#include "UI/Kit/UIAlertViewAUTOHIDE.h"

#include "Core/OpenSchemeServices.h"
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

template <class Box, class Handler>
void observe(const std::shared_ptr<Box>& box, Handler handler) {
    if (!box)
        return;
    std::weak_ptr<Box> weak = box;
    base::NotificationCenter::defaultCenter().addObserver(
        box, _ZDWillOpenSchemeNotification_, nullptr, [weak, handler](const base::Notification&) {
            if (auto strong = weak.lock())
                handler(*strong);
        });
}

}  // namespace

namespace UIAlertViewAUTOHIDE {

std::shared_ptr<ui::AlertView> create(const std::string& title, const std::string& message,
                                      const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                                      const std::optional<std::string>& cancelButtonTitle,
                                      const std::vector<std::string>& otherButtonTitles) {
    auto alert = ui::AlertView::create(title, message, delegate, cancelButtonTitle, otherButtonTitles);
    init(alert);
    return alert;
}

void init(const std::shared_ptr<ui::AlertView>& alert) {
    observe(alert, [](ui::AlertView& a) { schemeEventRestoreUI(a); });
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
    auto sheet = ui::ActionSheet::create(title, delegate, cancelButtonTitle, destructiveButtonTitle,
                                         otherButtonTitles);
    init(sheet);
    return sheet;
}

void init(const std::shared_ptr<ui::ActionSheet>& sheet) {
    observe(sheet, [](ui::ActionSheet& s) { schemeEventRestoreUI(s); });
}

bool schemeEventRestoreUI(ui::ActionSheet& sheet) {
    return restore(sheet);
}

}  // namespace UIActionSheetAUTOHIDE
