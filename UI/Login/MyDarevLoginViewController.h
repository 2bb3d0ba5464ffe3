// The full-screen login form: a user-name row and a password row, Register and Login buttons,
// Cancel in the navigation bar. A caller creates it, becomes its delegate, wraps it in the
// app's navigation controller and presents that. It logs in through the login engine, opens
// the check-code page over itself when the server asks for a code, and on success logs the
// messenger in with the same texts, tells its delegate and closes itself (the check-code page
// first). Cancel only tells the delegate: the delegate closes the screen.
//
// Contract:
// - Main thread only. Made with create(). The delegate is held weakly; the screen becomes the
//   login engine's delegate (held weakly there) for each attempt it starts.
// - Texts go to the engine as typed (no trimming, no length limit). The password reaches only
//   the login engine and the messenger login; it is never logged.
// - A screen that goes away clears the engine's delegate (and cancels the engine's requests)
//   only when that delegate is the screen itself, so another screen's pending answer survives.
#pragma once

#include <memory>
#include <string>

#include "SDK/Gateway/KVLoginEngine.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDValidateCodeViewController.h"
#include "ui/TextField.h"

class KVCheckCode;
class MyDarevLoginViewController;

// Both required.
class MyDarevLoginViewControllerDelegate {
public:
    virtual ~MyDarevLoginViewControllerDelegate() = default;
    // The shopper is logged in; the screen closes itself right after.
    virtual void myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController& screen) = 0;
    // The shopper tapped Cancel; the delegate closes the screen.
    virtual void myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController& screen) = 0;
};

class MyDarevLoginViewController : public ZDViewController,
                                   public ZDValidateCodeViewControllerDelegate,
                                   public ui::TextFieldDelegate,
                                   public KVLoginEngineDelegate {
public:
    static constexpr int kUserFieldTag = 0xBB01;
    static constexpr int kPwdFieldTag = 0xBB02;
    static constexpr double kFontSize = 15;
    static constexpr double kRowHeight = 41;
    static constexpr double kUserRowTop = 15;
    static constexpr double kPwdRowTop = 56;
    static constexpr double kFieldLeft = 80;
    static constexpr double kFieldWidthInset = 100;  // the fields are this much narrower than the view
    static constexpr double kButtonsTop = 112;
    static constexpr double kRegButtonLeft = 10;
    static constexpr double kLoginButtonLeft = 164;
    static constexpr double kButtonWidth = 146;
    static constexpr double kButtonHeight = 36;
    // After a login that carried a check code the messenger login waits this long.
    static constexpr double kDelayedZividorLogin = 0.5;

    static std::shared_ptr<MyDarevLoginViewController> create();
    // Observes the application becoming active (checkSSOLoginState) and turns off extended
    // layout under the bars.
    void init() override;
    ~MyDarevLoginViewController() override;
    std::string className() const override { return "MyDarevLoginViewController"; }

    void loadView() override;
    void viewDidAppear(bool animated) override;

    // The buttons' actions (Login is also the Return key of the password field).
    void actionLogin();
    void actionCancel();
    void actionReg();
    // Success tip, the messenger login when `loginZividor` (now, or later after a check-code
    // attempt), the delegate, then the check-code page and the screen are dismissed.
    void loginSuccessDismiss(bool loginZividor);
    // The did-become-active observer; it does nothing.
    void checkSSOLoginState() {}

    // ui::TextFieldDelegate.
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
    std::optional<bool> textFieldShouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                               const std::string&) override {
        return true;
    }
    // KVLoginEngineDelegate.
    void kvLoginEngineSuccess(KVLoginEngine& engine) override;
    void kvLoginEngineFail(KVLoginEngine& engine,
                           const std::shared_ptr<VADODErrorResponse>& error) override;
    // ZDValidateCodeViewControllerDelegate: logs in again with the fields' texts and the code.
    void zdValidateCodeViewControllerDone(ZDValidateCodeViewController& page,
                                          const std::shared_ptr<KVCheckCode>& checkCode) override;

    const std::shared_ptr<ui::TextField>& userField() const { return userField_; }
    void setUserField(std::shared_ptr<ui::TextField> field) { userField_ = std::move(field); }
    const std::shared_ptr<ui::TextField>& pwdField() const { return pwdField_; }
    void setPwdField(std::shared_ptr<ui::TextField> field) { pwdField_ = std::move(field); }
    const std::shared_ptr<KVCheckCode>& checkCode() const { return checkCode_; }
    void setCheckCode(std::shared_ptr<KVCheckCode> code) { checkCode_ = std::move(code); }
    std::shared_ptr<MyDarevLoginViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<MyDarevLoginViewControllerDelegate>& delegate) {
        delegate_ = delegate;
    }
    // The check-code page while it exists; null before the first demand.
    const std::shared_ptr<ZDValidateCodeViewController>& validateCodeViewController() const {
        return validateController_;
    }

    bool delayZividorLogin = false;
    std::shared_ptr<void> userInfo;  // the caller's; the screen never reads it

private:
    std::shared_ptr<MyDarevLoginViewController> self();
    std::string fieldText(const std::shared_ptr<ui::TextField>& field) const;
    // The check-code page shown over this screen, when it is.
    std::shared_ptr<ZDValidateCodeViewController> presentedValidatePage() const;
    void showCheckCode(const std::shared_ptr<VADODErrorResponse>& error);

    std::shared_ptr<ui::TextField> userField_;
    std::shared_ptr<ui::TextField> pwdField_;
    std::shared_ptr<KVCheckCode> checkCode_;
    std::shared_ptr<ZDValidateCodeViewController> validateController_;
    std::weak_ptr<MyDarevLoginViewControllerDelegate> delegate_;
    bool loginPending_ = false;  // an attempt of this screen waits for the engine's answer
    bool focused_ = false;       // the first appearance gave a field the focus
};
