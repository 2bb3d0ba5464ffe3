// The re-login alert of a fixed user (the messenger's re-login box): title "帕乐登录", Cancel
// (index 0) and Login (index 1), the user's name shown in a disabled field and a password
// field with the focus.
//
// Contract: main thread only. mDelegate is held weakly. From major version 5 on the alert
// uses the login-and-password style and its disabled first field shows the session nick;
// before, it adds its own two fields under the message "\n\n\n" and shows the given name.
// Either way Login logs in with the name the alert was made with: Cancel tells mDelegate
// logInCancelled; Login with a password tells logInAlertViewLogInWithUserIDPassword; Login
// without one keeps the alert open (it never closes without an answer).
#pragma once

#include <memory>
#include <string>

#include "UI/Login/ZDLogInAlertView.h"

class ZDLogInLockUserAlertView : public ui::AlertView {
public:
    static std::shared_ptr<ZDLogInLockUserAlertView> initWithUserName(const std::string& userName);
    std::string className() const override { return "ZDLogInLockUserAlertView"; }

    void dismissWithClickedButtonIndex(int buttonIndex, bool animated) override;
    void layoutSubviews() override;

    const std::string& userId() const { return userId_; }
    const std::shared_ptr<ui::TextField>& passwordTextField() const { return passwordTextField_; }
    // The disabled field showing the name (the style's first field from version 5 on).
    const std::shared_ptr<ui::TextField>& userTextField() const { return userTextField_; }
    std::weak_ptr<ZDLogInAlertViewDelegate> mDelegate;

protected:
    ZDLogInLockUserAlertView() = default;

private:
    std::string userId_;
    std::shared_ptr<ui::TextField> userTextField_;
    std::shared_ptr<ui::TextField> passwordTextField_;
    bool ownFields_ = false;  // before version 5: the fields are the alert's own subviews
    std::shared_ptr<ui::AlertViewDelegate> focusOnPresent_;
};
