// The portable login box: the alert any screen raises when one action needs a logged-in
// shopper (a user-name field prefilled with the last login name, a password field, Cancel
// and Login). It logs in through the app login engine, shows a check-code alert when the
// server asks for one, offers Retry after any other failure, logs the messenger in with the
// same texts, and tells its delegate of success or cancellation.
//
// Contract:
// - Main thread only. The caller owns the box (a shared_ptr) and keeps it while it shows; the
//   box is the login engine's delegate (held weakly there) for the attempts it starts.
// - Every way out of a shown box ends in exactly one callback: zdPortableLoginSuccess after a
//   login, or zdPortableLoginCancelled (Cancel, Login with an empty field in the system
//   alert, Cancel or an empty code in a check-code alert, Cancel in the retry box). isShow is
//   false once the box has answered.
// - The password goes to the login engine and to the messenger login only; never to a log.
// - A freed box dismisses the alerts it still shows without any callback, and clears the
//   engine's delegate (and cancels the engine's requests) only when that delegate was itself.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "SDK/Gateway/KVLoginEngine.h"
#include "UI/Login/ZDBaseCheckAlert.h"
#include "UI/Login/ZDLogInAlertView.h"
#include "ui/AlertView.h"
#include "ui/TextField.h"

class KVCheckCode;
class ZDPortableLogin;

inline constexpr char ZDUserManualLoginNotification[] = "ZDUserManualLoginNotification";

// Both optional.
class ZDPortableLoginDelegate {
public:
    virtual ~ZDPortableLoginDelegate() = default;
    virtual void zdPortableLoginSuccess(ZDPortableLogin& /*box*/) {}
    virtual void zdPortableLoginCancelled(ZDPortableLogin& /*box*/) {}
};

class ZDPortableLogin final : public KVLoginEngineDelegate,
                              public ui::AlertViewDelegate,
                              public ui::TextFieldDelegate,
                              public ZDLogInAlertViewDelegate,
                              public ZDCheckCodeAlertViewDelegate,
                              public std::enable_shared_from_this<ZDPortableLogin> {
public:
    // init: observes the application's did-become-active event (checkSSOLoginState).
    static std::shared_ptr<ZDPortableLogin> create();
    ~ZDPortableLogin() override;
    ZDPortableLogin(const ZDPortableLogin&) = delete;
    ZDPortableLogin& operator=(const ZDPortableLogin&) = delete;

    // Shows the login alert (isShow true); the last login name is filled in and, when there is
    // one, the password field has the focus. A box may be shown again after it has answered.
    void showLoginBox();

    // ZDLogInAlertViewDelegate.
    void logInAlertViewLogInWithUserIDPassword(ui::AlertView* alert, const std::string& userID,
                                               const std::string& password) override;
    void logInCancelled() override;
    // ZDCheckCodeAlertViewDelegate.
    void checkCodeAlertViewCheckcode(ui::AlertView* alert,
                                     const std::shared_ptr<KVCheckCode>& checkCode) override;
    void checkCodeAlertViewCancelled(ui::AlertView& alert) override;
    // KVLoginEngineDelegate.
    void kvLoginEngineSuccess(KVLoginEngine& engine) override;
    void kvLoginEngineFail(KVLoginEngine& engine,
                           const std::shared_ptr<VADODErrorResponse>& error) override;
    // Success tip, then (when `withMessenger`) the messenger login, then the delegate.
    void loginSuccess(bool withMessenger);
    // The blocking Cancel / Retry question after a failed login.
    void showLoginFailRetryConfimBox(const std::string& message);
    // ui::AlertViewDelegate (the system login alert and the system check-code alert).
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void didPresentAlertView(ui::AlertView& alert) override;
    // ui::TextFieldDelegate: every change is allowed, texts are used as typed.
    std::optional<bool> textFieldShouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                               const std::string&) override {
        return true;
    }
    // The did-become-active observer; it does nothing.
    void checkSSOLoginState() {}

    std::weak_ptr<ZDPortableLoginDelegate> delegate;
    int32_t infoTag = 0;                  // the caller's; the box never reads it
    std::shared_ptr<void> userInfo;       // the caller's; the box never reads it
    bool isShow = false;
    std::shared_ptr<KVCheckCode> checkCode;

    // The login alert before major version 5 (null otherwise, or before the first show).
    const std::shared_ptr<ZDLogInAlertView>& loginAlertView() const { return loginAlertView_; }
    // The system login alert from version 5 on (null otherwise, or before the first show).
    const std::shared_ptr<ui::AlertView>& systemLoginAlert() const { return systemLoginAlert_; }
    // The check-code alert of the current attempt; null when none was asked for.
    const std::shared_ptr<ZDBaseCheckAlert>& checkCodeAlert() const { return checkCodeAlert_; }

    // Objects a caller attaches to the box; they live as long as the box.
    void setAssociatedObject(const std::string& key, std::shared_ptr<void> object);
    std::shared_ptr<void> associatedObject(const std::string& key) const;

private:
    ZDPortableLogin() = default;
    // Builds and shows the login alert; `focusPassword` when a name is filled in.
    void showLoginAlert(bool focusPassword);
    // The user name and password still in the login alert.
    std::pair<std::string, std::string> typedTexts() const;
    void startLogin(const std::string& user, const std::string& password,
                    const std::shared_ptr<KVCheckCode>& code);
    void showCheckCodeAlert(const std::shared_ptr<VADODErrorResponse>& error);

    std::shared_ptr<ZDLogInAlertView> loginAlertView_;
    std::shared_ptr<ui::AlertView> systemLoginAlert_;
    std::shared_ptr<ZDBaseCheckAlert> checkCodeAlert_;
    bool focusPasswordOnPresent_ = false;
    bool loginPending_ = false;  // an attempt of this box waits for the engine's answer
    std::map<std::string, std::shared_ptr<void>> associated_;
};
