// The login card of the first-run guide: a dimmed full-screen view holding a picture card with
// a user-name field, a password field, a login button and a close button. The card waits above
// the screen, slides down when the keyboard comes up and slides up and away when it closes.
// It logs in through the app login engine, answers a check-code demand with the check-code
// alert, logs the messenger in with the new marketplace session (never with the password) and
// tells its delegate whether the shopper logged in or gave up.
//
// Contract:
// - Main thread only. Made with create(); the owner keeps it while it shows (it also holds
//   itself from a close until its delegate has been told). The delegate is held weakly.
// - Every close ends in exactly one delegate call, made after the view has left its
//   superview: ZDGuideLoginSuccess after a login, ZDGuideLoginCancelled after a cancel; each
//   only when the delegate answers it (returns true).
// - The password goes to the login engine only; never to a log or to the messenger.
// - A freed card clears the engine's delegate and cancels its requests when the pending
//   attempt was its own, and stops observing.
#pragma once

#include <memory>
#include <string>

#include "SDK/Gateway/KVLoginEngine.h"
#include "UI/Login/ZDBaseCheckAlert.h"
#include "ui/AlertView.h"
#include "ui/TextField.h"
#include "ui/View.h"

class KVCheckCode;
class ZDGuideLoginView;
namespace ui {
class Button;
class ImageView;
}  // namespace ui

// Both optional: an operation answers false when the delegate does not take it.
class ZDGuideLoginViewDelegate {
public:
    virtual ~ZDGuideLoginViewDelegate() = default;
    virtual bool ZDGuideLoginSuccess(ZDGuideLoginView& /*card*/) { return false; }
    virtual bool ZDGuideLoginCancelled(ZDGuideLoginView& /*card*/) { return false; }
};

class ZDGuideLoginView : public ui::View,
                         public KVLoginEngineDelegate,
                         public ui::TextFieldDelegate,
                         public ui::AlertViewDelegate,
                         public ZDCheckCodeAlertViewDelegate {
public:
    static constexpr double kTallCardTop = 45;
    static constexpr double kCardTop = 10;
    static constexpr double kFontSize = 15;
    // The slide-out's length when no keyboard goes down with it.
    static constexpr double kSlideOutDuration = 0.25;

    // init: builds the card and observes the keyboard and the application's activation.
    static std::shared_ptr<ZDGuideLoginView> create();
    ~ZDGuideLoginView() override;
    std::string className() const override { return "ZDGuideLoginView"; }

    // showModal: adds the card to `view` and focuses the password when a name is filled in,
    // else the user name.
    void showModal(const std::shared_ptr<ui::View>& view);
    // dismiss: closes the card; `cancelled` tells a cancel from a success.
    void dismiss(bool cancelled);
    // The login button's action.
    void loginButtonClicked();

    std::weak_ptr<ZDGuideLoginViewDelegate> delegate;

    const std::shared_ptr<ui::ImageView>& loginBackground() const { return loginBackground_; }
    const std::shared_ptr<ui::TextField>& userField() const { return userField_; }
    const std::shared_ptr<ui::TextField>& passwordField() const { return passwordField_; }
    const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<ZDBaseCheckAlert>& checkCodeAlert() const { return checkCodeAlert_; }
    bool viewShown() const { return viewShown_; }

    // ui::TextFieldDelegate: the return key in the password field logs in.
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
    // KVLoginEngineDelegate.
    void kvLoginEngineSuccess(KVLoginEngine& engine) override;
    void kvLoginEngineFail(KVLoginEngine& engine, const std::shared_ptr<VADODErrorResponse>& error) override;
    // ZDCheckCodeAlertViewDelegate.
    void checkCodeAlertViewCheckcode(ui::AlertView* alert, const std::shared_ptr<KVCheckCode>& checkCode) override;
    void checkCodeAlertViewCancelled(ui::AlertView& alert) override;
    // ui::AlertViewDelegate: the text-input check-code alert.
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

protected:
    ZDGuideLoginView() = default;

private:
    std::shared_ptr<ZDGuideLoginView> self() {
        return std::static_pointer_cast<ZDGuideLoginView>(sharedFromThis());
    }
    void build();
    void keyboardWillShow(const base::Json& info);
    void keyboardWillHide(const base::Json& info);
    void slideOut(double duration);
    void startLogin(const std::shared_ptr<KVCheckCode>& code);

    std::shared_ptr<ui::ImageView> loginBackground_;
    std::shared_ptr<ui::TextField> userField_;
    std::shared_ptr<ui::TextField> passwordField_;
    std::shared_ptr<ui::Button> loginButton_;
    std::shared_ptr<ui::Button> closeButton_;
    std::shared_ptr<ZDBaseCheckAlert> checkCodeAlert_;
    std::shared_ptr<KVCheckCode> checkCode_;
    std::shared_ptr<ZDGuideLoginView> closingHold_;
    bool viewShown_ = false;
    bool shouldDismiss_ = false;
    bool cancelAction_ = false;
    bool slidingOut_ = false;
    bool loginPending_ = false;
};
