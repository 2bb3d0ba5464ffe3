// Alerts and action sheets that close themselves when the shell is about to open a page for an
// outside app (`_ZDWillOpenSchemeNotification_`), so that the page is not hidden behind them.
//
// Contract: main thread only. Every alert and action sheet of the app is made through create()
// here, or handed to init() by the factory of a subclass, so that each one observes the
// notification (from any sender) from its creation until it goes away; the observation holds
// the alert or sheet weakly and ends with it. On the notification it is dismissed, without
// animation, through its first cancel-like button: a title reading "cancel" in any case, or
// the localized "common_cancel" or "common_back". One without such a button stays open.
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
// Starts the observation for an alert made elsewhere (a subclass's factory).
void init(const std::shared_ptr<ui::AlertView>& alert);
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
void init(const std::shared_ptr<ui::ActionSheet>& sheet);
bool schemeEventRestoreUI(ui::ActionSheet& sheet);

}  // namespace UIActionSheetAUTOHIDE
