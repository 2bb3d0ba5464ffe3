// The login alert of systems before major version 5: the system alert with a user-name field
// and a password field added on top, Cancel (index 0) and Login (index 1). Also the
// delegate protocol of every login alert (this one, the fixed-user one, the login box's
// system alert), adopted by the portable login box and the messenger's login logic.
//
// Contract: main thread only. mDelegate is held weakly. Login with an empty field keeps the
// alert open and tells nobody; Login with both filled copies the texts into userID and
// password, tells mDelegate, then closes; Cancel tells mDelegate, then closes. The texts
// are used as typed (no trimming, no limits).
#pragma once

#include <memory>
#include <string>

#include "ui/AlertView.h"

namespace ui {
class TextField;
}

// Both required.
class ZDLogInAlertViewDelegate {
public:
    virtual ~ZDLogInAlertViewDelegate() = default;
    // logInAlertView:logInWithUserID:password: (the alert, or null when it was a system alert).
    virtual void logInAlertViewLogInWithUserIDPassword(ui::AlertView* alert,
                                                       const std::string& userID,
                                                       const std::string& password) = 0;
    virtual void logInCancelled() = 0;
};

class ZDLogInAlertView : public ui::AlertView {
public:
    static std::shared_ptr<ZDLogInAlertView> create();
    std::string className() const override { return "ZDLogInAlertView"; }

    void dismissWithClickedButtonIndex(int buttonIndex, bool animated) override;
    void layoutSubviews() override;

    std::string userID;
    std::string password;
    std::shared_ptr<ui::TextField> userIDTextField;
    std::shared_ptr<ui::TextField> passwordTextField;
    std::weak_ptr<ZDLogInAlertViewDelegate> mDelegate;

protected:
    ZDLogInAlertView() = default;

private:
    std::shared_ptr<ui::AlertViewDelegate> focusOnPresent_;
};

namespace ZDLogInAlertSupport {

// The fields added on top of an alert's message space: rounded border, Done key, clear
// button while editing, no auto-capitalisation; `secure` hides the entry.
std::shared_ptr<ui::TextField> makeField(const std::string& placeholderKey, bool secure);
// Places the fields one under the other in the room the message "\n\n\n" leaves.
void placeFields(ui::AlertView& alert, const std::shared_ptr<ui::TextField>& first,
                 const std::shared_ptr<ui::TextField>& second);
// A system-alert delegate that gives `field` the keyboard focus when the alert is presented;
// the alert keeps it (it is the alert's delegate).
std::shared_ptr<ui::AlertViewDelegate> focusOnPresent(ui::AlertView& alert,
                                                      const std::shared_ptr<ui::TextField>& field);
// Moves the alert as the older systems want it: 100 points down with clear field backgrounds
// before "4.0", else 10 points up.
void applySystemOffset(ui::AlertView& alert, const std::shared_ptr<ui::TextField>& first,
                       const std::shared_ptr<ui::TextField>& second);

}  // namespace ZDLogInAlertSupport
