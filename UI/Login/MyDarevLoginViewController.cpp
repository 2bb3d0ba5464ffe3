#include "UI/Login/MyDarevLoginViewController.h"

#include "Assist/UIDeviceEX.h"
#include "Assist/UIFontEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/KVCheckCode.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Login/MyDarevLoginView.h"
#include "UI/Login/MyDarevRegViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

namespace {

std::string text(const char* key) { return base::Bundle::localizedString(key); }

ui::Color rgb(int r, int g, int b) { return ui::Color::rgba(r / 255.0, g / 255.0, b / 255.0); }

std::shared_ptr<ui::Button> formButton(const ui::Rect& frame, const char* titleKey,
                                       const char* normalImage, const char* pressedImage) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(text(titleKey), ui::ControlStateNormal);
    button->setBackgroundImage(ZDImage::imageNamed(normalImage), ui::ControlStateNormal);
    button->setBackgroundImage(ZDImage::imageNamed(pressedImage), ui::ControlStateHighlighted);
    button->titleLabel()->shadowOffset = {0, 1};
    return button;
}

}  // namespace

std::shared_ptr<MyDarevLoginViewController> MyDarevLoginViewController::create() {
    return ZDViewController::create<MyDarevLoginViewController>();
}

void MyDarevLoginViewController::init() {
    ZDViewController::init();
    std::weak_ptr<MyDarevLoginViewController> weak = self();
    // Registered through the controller's address, which the base removes when it goes away.
    base::NotificationCenter::defaultCenter().addObserver(
        sharedFromThis(), base::kApplicationDidBecomeActiveNotification, nullptr,
        [weak](const base::Notification&) {
            if (auto screen = weak.lock())
                screen->checkSSOLoginState();
        });
    if (DeviceSystemMajorVersion() >= 7)
        edgesForExtendedLayout = ui::RectEdgeNone;
}

MyDarevLoginViewController::~MyDarevLoginViewController() {
    // The engine's delegate has gone exactly when it was this screen (or nobody): only then is
    // this screen's own attempt dropped; another screen's pending login is left alone.
    auto engine = KVLoginEngine::sharedInstance();
    const bool ownAttempt = loginPending_ && !engine->delegate();
    engine->clearDelegateIf(static_cast<const KVLoginEngineDelegate*>(this));
    if (ownAttempt)
        engine->cancelRequest();
    if (validateController_)
        validateController_->setDelegate(nullptr);
}

std::shared_ptr<MyDarevLoginViewController> MyDarevLoginViewController::self() {
    return std::static_pointer_cast<MyDarevLoginViewController>(sharedFromThis());
}

void MyDarevLoginViewController::loadView() {
    const ui::Rect screen = ui::Screen::mainScreen()->bounds();
    auto form = MyDarevLoginView::create(screen);
    form->setBackgroundColor(ui::Color::clear());
    setView(form);
    const double width = form->bounds().width();

    auto me = self();
    auto target = std::static_pointer_cast<void>(me);
    navigationItem()->setTitle(text("MyDarev_Login_Title"));
    navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        text("common_cancel"), "", "", target, [this] { actionCancel(); }));

    const ui::Font font = ui::Font::systemFont(kFontSize);
    const double fieldHeight = UIFontEX::rowHeight(font);
    auto makeField = [&](double rowTop, int tag, const char* placeholderKey) {
        auto field = ui::TextField::create({kFieldLeft, rowTop + (kRowHeight - fieldHeight) / 2,
                                            width - kFieldWidthInset, fieldHeight});
        field->tag = tag;
        field->setFont(font);
        field->setDelegate(me);
        field->returnKeyType = ui::ReturnKeyType::Done;
        field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        field->setPlaceholder(text(placeholderKey));
        form->addSubview(field);
        return field;
    };
    userField_ = makeField(kUserRowTop, kUserFieldTag, "MyDarev_Login_placehold");
    userField_->setText(ZDUserInfoMgr::lastLoginUserName());
    pwdField_ = makeField(kPwdRowTop, kPwdFieldTag, "MyDarev_Login_pwdPlacehold");
    pwdField_->setSecureTextEntry(true);

    auto reg = formButton({kRegButtonLeft, kButtonsTop, kButtonWidth, kButtonHeight},
                          "MyDarev_Login_reg", "darev_btn_login_reg_nor", "darev_btn_login_reg_press");
    reg->setTitleColor(rgb(144, 144, 144), ui::ControlStateNormal);
    reg->setTitleShadowColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    reg->addTarget(target, [this](ui::Control&, unsigned) { actionReg(); },
                   ui::ControlEventTouchUpInside);
    form->addSubview(reg);

    auto login = formButton({kLoginButtonLeft, kButtonsTop, kButtonWidth, kButtonHeight},
                            "MyDarev_Login", "darev_btn_login_login_nor", "darev_btn_login_login_press");
    login->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    login->setTitleShadowColor(rgb(179, 7, 7), ui::ControlStateNormal);
    login->addTarget(target, [this](ui::Control&, unsigned) { actionLogin(); },
                     ui::ControlEventTouchUpInside);
    form->addSubview(login);
}

void MyDarevLoginViewController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    // A field takes the focus only inside a window, so the first appearance gives it.
    if (focused_ || !userField_ || !pwdField_)
        return;
    focused_ = true;
    if (!userField_->text().empty())
        pwdField_->becomeFirstResponder();
    else
        userField_->becomeFirstResponder();
}

std::string MyDarevLoginViewController::fieldText(const std::shared_ptr<ui::TextField>& field) const {
    return field ? field->text() : std::string();
}

void MyDarevLoginViewController::actionLogin() {
    const std::string user = fieldText(userField_);
    const std::string password = fieldText(pwdField_);
    auto tips = ZDTipsManager::sharedManager();
    if (user.empty()) {
        tips->postError(text("MyDarev_logout_nouser"));
        return;
    }
    if (password.empty()) {
        tips->postMessage(text("MyDarev_logout_nopwd"));
        return;
    }
    auto me = self();
    base::NotificationCenter::defaultCenter().postNotificationName(ZDUserManualLoginNotification,
                                                                   me);
    // The tip goes up first, so an engine that answers at once takes it down again.
    tips->postLoading(text("common_loading"));
    loginPending_ = true;
    KVLoginEngine::sharedInstance()->login(user, password, true, me);
}

std::optional<bool> MyDarevLoginViewController::textFieldShouldReturn(ui::TextField& field) {
    if (field.tag != kPwdFieldTag)
        return false;
    actionLogin();
    return true;
}

void MyDarevLoginViewController::kvLoginEngineSuccess(KVLoginEngine&) {
    loginPending_ = false;
    loginSuccessDismiss(true);
}

void MyDarevLoginViewController::loginSuccessDismiss(bool loginZividor) {
    auto me = self();  // the delegate may let go of the screen
    ZDTipsManager::sharedManager()->postSuccess(text("MyDarev_Login_success"));
    if (loginZividor) {
        const std::string user = fieldText(userField_);
        const std::string password = fieldText(pwdField_);
        auto messenger = ZDShellServices::shared().messengerLogic();
        if (delayZividorLogin) {
            delayZividorLogin = false;
            // Not bound to the screen: it is closing and may be gone by then.
            base::RunLoop::main().postDelayed(kDelayedZividorLogin, [messenger, user, password] {
                if (messenger)
                    messenger->zividorLoginWithName(user, password);
            });
        } else if (messenger) {
            messenger->zividorLoginWithName(user, password);
        }
    }
    if (auto listener = delegate_.lock())
        listener->myDarevLoginViewControllerLoginSuccess(*this);
    if (presentedViewController())
        dismissViewController(false);
    dismissViewController(true);
}

std::shared_ptr<ZDValidateCodeViewController> MyDarevLoginViewController::presentedValidatePage() const {
    auto presented = presentedViewController();
    if (!presented)
        return nullptr;
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(presented))
        presented = navigation->topViewController();
    return std::dynamic_pointer_cast<ZDValidateCodeViewController>(presented);
}

void MyDarevLoginViewController::kvLoginEngineFail(KVLoginEngine&,
                                                   const std::shared_ptr<VADODErrorResponse>& error) {
    auto me = self();
    loginPending_ = false;
    if (KVLoginEngine::isCheckCodeDemand(error)) {
        showCheckCode(error);
        return;
    }
    if (presentedViewController())
        dismissViewController(true);
    std::string message = error ? error->errorString().value_or("") : "";
    if (message.empty())
        message = text("MyDarev_Login_fail");
    ZDTipsManager::sharedManager()->postError(message);
}

void MyDarevLoginViewController::showCheckCode(const std::shared_ptr<VADODErrorResponse>& error) {
    ZDTipsManager::sharedManager()->cleanUp(true);
    auto shownPage = presentedValidatePage();
    const base::Json& raw = error->raw;
    const base::Json data = raw.is_object() && raw.contains("data") ? raw["data"] : base::Json();
    checkCode_ = data.is_object() ? KVModel::modelWithJSON<KVCheckCode>(data) : nullptr;
    if (!checkCode_)
        checkCode_ = KVModel::model<KVCheckCode>();
    if (shownPage) {
        shownPage->setCheckCode(checkCode_);
        shownPage->refreshCheckCode(checkCode_->checkCodeUrl);
        return;
    }
    validateController_ = ZDValidateCodeViewController::create(checkCode_, error->sub_msg.value_or(""));
    validateController_->setDelegate(self());
    auto navigation = ZDNavigationController::withNavigationBarClass(nullptr, nullptr);
    navigation->setViewControllers({validateController_});
    presentViewController(navigation, true);
}

void MyDarevLoginViewController::zdValidateCodeViewControllerDone(
    ZDValidateCodeViewController&, const std::shared_ptr<KVCheckCode>& code) {
    auto me = self();
    if (code)
        checkCode_ = code;
    if (!checkCode_)
        checkCode_ = KVModel::model<KVCheckCode>();
    ZDTipsManager::sharedManager()->postLoading(text("common_loading"));
    delayZividorLogin = true;
    loginPending_ = true;
    KVLoginEngine::sharedInstance()->login(fieldText(userField_), fieldText(pwdField_), true,
                                           checkCode_->checkCodeId, checkCode_->checkCode, me);
}

void MyDarevLoginViewController::actionCancel() {
    auto me = self();
    ZDTipsManager::sharedManager()->cleanUp(true);
    if (auto listener = delegate_.lock())
        listener->myDarevLoginViewControllerLoginCancelled(*this);
}

void MyDarevLoginViewController::actionReg() {
    if (auto navigation = navigationController())
        navigation->pushViewController(MyDarevRegViewController::create(), true);
}
