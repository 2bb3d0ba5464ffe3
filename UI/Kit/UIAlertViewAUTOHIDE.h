// Alerts and action sheets that close themselves when the shell is about to open a page for an
// outside app (`_ZDWillOpenSchemeNotification_`), so that the page is not hidden behind them.
//
// Contract: main thread only. The rule covers every alert and action sheet of the process,
// however it was made (the platform's factories, a subclass's, these): install() registers one
// observer of the notification (from any sender) that walks the platform's lists of live
// alerts and sheets, oldest first. The shell installs it at launch; the factories here install
// it too, and installing again does nothing. On the notification each live alert or sheet is
// dismissed, without animation, through its first cancel-like button: a title reading "cancel"
// in any case, or the localized "common_cancel" or "common_back". One without such a button
// stays open.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ActionSheet.h"
#include "ui/AlertView.h"

namespace UIAlertViewAUTOHIDE {

std::shared_ptr<ui::AlertView> create(const std::string& title, const std::string& message,
                                      const std::shared_ptr<ui::AlertViewDelegate>& delegate = nullptr,
                                      const std::optional<std::string>& cancelButtonTitle = std::nullopt,
                                      const std::vector<std::string>& otherButtonTitles = {});
// Puts the rule in force for the process (once; later calls do nothing).
void install();
// The notification's handler: dismisses through the first cancel-like button; answers whether
// there was one.
bool schemeEventRestoreUI(ui::AlertView& alert);

}  // namespace UIAlertViewAUTOHIDE

namespace UIActionSheetAUTOHIDE {

std::shared_ptr<ui::ActionSheet> create(const std::string& title,
                                        const std::shared_ptr<ui::ActionSheetDelegate>& delegate = nullptr,
                                        const std::optional<std::string>& cancelButtonTitle = std::nullopt,
                                        const std::optional<std::string>& destructiveButtonTitle = std::nullopt,
                                        const std::vector<std::string>& otherButtonTitles = {});
bool schemeEventRestoreUI(ui::ActionSheet& sheet);

}  // namespace UIActionSheetAUTOHIDE
