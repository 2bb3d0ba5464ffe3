#include "UI/Kit/ZDUIKits.h"

#include "UI/Kit/ModalAlert.h"
#include "UI/TestingReset.h"
#include "UI/Kit/UIAlertViewAUTOHIDE.h"
#include "base/Bundle.h"
#include "base/Timer.h"
#include "ui/ActivityIndicatorView.h"

namespace {

struct KitState {
    std::shared_ptr<ui::AlertView> currentMessageBox;
    std::shared_ptr<ui::AlertView> procMsgBox;
    std::shared_ptr<base::Timer> procMsgBoxTimer;
};

KitState& state() {
    static KitState kit;
    return kit;
}

std::string hintTitle() {
    return base::Bundle::localizedString("common_hint_title");
}

std::vector<std::string> okButton() {
    return {base::Bundle::localizedString("common_ok")};
}

void show(const std::string& message, const std::string& title, int tag,
          const ZDUIKits::Delegate& delegate, const std::vector<std::string>& buttons,
          const std::optional<ui::Point>& offset) {
    std::optional<std::string> cancel;
    if (!buttons.empty())
        cancel = buttons.front();
    auto alert = UIAlertViewAUTOHIDE::create(title, message, delegate, cancel);
    state().currentMessageBox = alert;
    for (size_t i = 1; i < buttons.size(); ++i)
        alert->addButtonWithTitle(buttons[i]);
    alert->tag = tag;
    if (offset)
        alert->setTransform(alert->transform().translated(offset->x, offset->y));
    alert->show();
}

void stopProcMsgBoxTimer() {
    if (auto& timer = state().procMsgBoxTimer) {
        timer->invalidate();
        timer.reset();
    }
}

}  // namespace

void ZDUIKits::messageBox(const std::string& message) {
    messageBox(message, hintTitle(), 0, nullptr, okButton());
}

void ZDUIKits::messageBox(const std::string& message, const std::string& title) {
    messageBox(message, title, 0, nullptr, okButton());
}

void ZDUIKits::messageBox(const std::string& message, const std::string& title, int tag,
                          const Delegate& delegate) {
    messageBox(message, title, tag, delegate, okButton());
}

void ZDUIKits::messageBox(const std::string& message, const std::string& title, int tag,
                          const Delegate& delegate, const std::vector<std::string>& buttons) {
    show(message, title, tag, delegate, buttons, std::nullopt);
}

void ZDUIKits::messageBox(const std::string& message, ui::Point offset) {
    messageBox(message, hintTitle(), 0, nullptr, okButton(), offset);
}

void ZDUIKits::messageBox(const std::string& message, const std::string& title, ui::Point offset) {
    messageBox(message, title, 0, nullptr, okButton(), offset);
}

void ZDUIKits::messageBox(const std::string& message, const std::string& title, int tag,
                          const Delegate& delegate, ui::Point offset) {
    messageBox(message, title, tag, delegate, okButton(), offset);
}

void ZDUIKits::messageBox(const std::string& message, const std::string& title, int tag,
                          const Delegate& delegate, const std::vector<std::string>& buttons,
                          ui::Point offset) {
    show(message, title, tag, delegate, buttons, offset);
}

void ZDUIKits::killCurrentMessageBox() {
    if (auto alert = std::move(state().currentMessageBox))
        alert->dismissWithClickedButtonIndex(0, false);
}

unsigned ZDUIKits::modalMessageBox(const std::string& message, const std::string& title,
                                   const std::string& button1,
                                   const std::optional<std::string>& button2) {
    return ModalAlert::queryWith(title, message, button1, button2);
}

void ZDUIKits::showProcMsgBox(const std::string& text) {
    stopProcMsgBoxTimer();
    state().procMsgBoxTimer = base::Timer::scheduled(kProcMsgBoxTimeout, false, &ZDUIKits::procMsgBoxTimerProc);

    std::string title = "\n" + text;
    if (auto& box = state().procMsgBox) {
        box->setTitle(title);
        return;
    }
    auto box = UIAlertViewAUTOHIDE::create(title, "");
    state().procMsgBox = box;
    box->show();
    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
    ui::Rect bounds = box->bounds();
    spinner->setCenter({bounds.width() / 2, bounds.height() - 50});
    // Keeps its place from the bottom centre when the box is sized later (it may wait behind
    // another alert) or grows with a longer title.
    spinner->autoresizingMask = ui::Autoresizing::FlexibleLeftMargin |
                                ui::Autoresizing::FlexibleRightMargin |
                                ui::Autoresizing::FlexibleTopMargin;
    box->addSubview(spinner);
    spinner->startAnimating();
}

void ZDUIKits::hideProcMsgBox() {
    stopProcMsgBoxTimer();
    if (auto box = std::move(state().procMsgBox))
        box->dismissWithClickedButtonIndex(0, true);
}

bool ZDUIKits::isProcMsgBoxShowing() {
    return state().procMsgBox != nullptr;
}

void ZDUIKits::procMsgBoxTimerProc(base::Timer&) {
    hideProcMsgBox();
    messageBox(base::Bundle::localizedString("common_hint_timeout"));
}

void resetZDUIKitsForTesting() {
    stopProcMsgBoxTimer();
    state() = KitState{};
}

std::shared_ptr<ui::AlertView> ZDUIKits::currentMessageBox() {
    return state().currentMessageBox;
}

std::shared_ptr<ui::AlertView> ZDUIKits::procMsgBox() {
    return state().procMsgBox;
}
