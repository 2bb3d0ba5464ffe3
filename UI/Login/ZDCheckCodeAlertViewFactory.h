// Chooses the check-code alert for the system: ZDCheckCodeAlertView before major version 7,
// ZDCheckCodeAlertView2 from 7 on. The owner then sets the model, loads the picture and shows
// the alert.
//
// Contract: main thread only.
#pragma once

#include <memory>

#include "UI/Login/ZDBaseCheckAlert.h"

class ZDCheckCodeAlertViewFactory final {
public:
    ZDCheckCodeAlertViewFactory() = delete;

    // createCheckCodeAlertView: an alert not yet shown. Before version 7 the delegate becomes
    // the alert's mDelegate (its system delegate stays unset); from 7 on it becomes the system
    // delegate (so it must also be a ui::AlertViewDelegate) of an alert with the title
    // "Validate_prompt_title", the message "\n", Cancel (index 0) and OK (index 1), in the
    // hidden-entry style.
    static std::shared_ptr<ZDBaseCheckAlert> createCheckCodeAlertView(
        const std::shared_ptr<ZDCheckCodeAlertViewDelegate>& delegate);
};
