#include "UI/Login/ZDLogInLockUserAlertView.h"

#include "Assist/UIDeviceEX.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/Bundle.h"
#include "ui/TextField.h"

namespace {

constexpr char kTitle[] = "帕乐登录";

std::string text(const char* key) { return base::Bundle::localizedString(key); }

}  // namespace

std::shared_ptr<ZDLogInLockUserAlertView> ZDLogInLockUserAlertView::initWithUserName(
    const std::string& userName) {
    auto alert = std::shared_ptr<ZDLogInLockUserAlertView>(new ZDLogInLockUserAlertView());
    alert->initWithFrame({});
    bool styled = DeviceSystemMajorVersion() >= 5;
    alert->initWithTitle(kTitle, styled ? "" : "\n\n\n", nullptr, text("common_cancel"),
                         {text("MyDarev_Login")});
    alert->userId_ = userName;
    if (styled) {
        alert->setAlertViewStyle(ui::AlertViewStyle::LoginAndPasswordInput);
        alert->userTextField_ = alert->textFieldAtIndex(0);
        alert->userTextField_->setText(ZAPI::userNick());
        alert->passwordTextField_ = alert->textFieldAtIndex(1);
        alert->passwordTextField_->setPlaceholder(text("MyDarev_Login_pwdPlacehold"));
    } else {
        alert->ownFields_ = true;
        alert->userTextField_ = ZDLogInAlertSupport::makeField("MyDarev_Login_placehold", false);
        alert->userTextField_->setText(userName);
        alert->passwordTextField_ = ZDLogInAlertSupport::makeField("MyDarev_Login_pwdPlacehold", true);
        alert->addSubview(alert->userTextField_);
        alert->addSubview(alert->passwordTextField_);
        ZDLogInAlertSupport::applySystemOffset(*alert, alert->userTextField_,
                                               alert->passwordTextField_);
    }
    alert->userTextField_->setEnabled(false);
    alert->focusOnPresent_ = ZDLogInAlertSupport::focusOnPresent(*alert, alert->passwordTextField_);
    return alert;
}

void ZDLogInLockUserAlertView::layoutSubviews() {
    AlertView::layoutSubviews();
    if (ownFields_)
        ZDLogInAlertSupport::placeFields(*this, userTextField_, passwordTextField_);
}

void ZDLogInLockUserAlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    auto self = shared_from_this();  // the delegate may let go of the alert
    if (buttonIndex == 0) {
        if (auto delegate = mDelegate.lock())
            delegate->logInCancelled();
    } else if (buttonIndex == 1) {
        std::string password = passwordTextField_->text();
        if (password.empty())
            return;  // stays open: closing here would leave the caller waiting for an answer
        if (auto delegate = mDelegate.lock())
            delegate->logInAlertViewLogInWithUserIDPassword(this, userId_, password);
    }
    AlertView::dismissWithClickedButtonIndex(buttonIndex, animated);
}
