#include "UI/Login/ZDPortableLogin.h"

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/KVCheckCode.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDUIKits.h"
#include "UI/Login/ZDCheckCodeAlertViewFactory.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"

namespace {

std::string text(const char* key) { return base::Bundle::localizedString(key); }

// Takes an alert off the screen without telling anybody (its delegates have gone).
void takeDown(ui::AlertView* alert) {
    if (alert && (alert->isVisible() || alert->isQueued()))
        alert->ui::AlertView::dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
}

}  // namespace

std::shared_ptr<ZDPortableLogin> ZDPortableLogin::create() {
    auto box = std::shared_ptr<ZDPortableLogin>(new ZDPortableLogin());
    base::NotificationCenter::defaultCenter().addObserver(
        box, base::kApplicationDidBecomeActiveNotification, nullptr,
        base::bindWeak(std::weak_ptr<ZDPortableLogin>(box),
                       [](ZDPortableLogin& self, const base::Notification&) {
                           self.checkSSOLoginState();
                       }));
    return box;
}

ZDPortableLogin::~ZDPortableLogin() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (loginAlertView_) {
        loginAlertView_->userIDTextField->setDelegate(nullptr);
        loginAlertView_->passwordTextField->setDelegate(nullptr);
        takeDown(loginAlertView_.get());
    }
    takeDown(systemLoginAlert_.get());
    if (checkCodeAlert_) {
        checkCodeAlert_->postDismiss();
        takeDown(&checkCodeAlert_->alertView());
    }
    // Only this box's own pending attempt is dropped: the engine's delegate is gone exactly
    // when it was this box (or nobody), never when another screen has taken it over.
    auto engine = KVLoginEngine::sharedInstance();
    bool ownAttempt = loginPending_ && !engine->delegate();
    engine->clearDelegateIf(this);
    if (ownAttempt)
        engine->cancelRequest();
}

void ZDPortableLogin::showLoginBox() {
    isShow = true;
    showLoginAlert(true);
}

void ZDPortableLogin::showLoginAlert(bool focusPassword) {
    auto self = shared_from_this();
    std::string name = ZDUserInfoMgr::lastLoginUserName();
    if (DeviceSystemMajorVersion() >= 5) {
        auto alert = ui::AlertView::create(text("MyDarev_Login_Title"), "", self,
                                           text("common_cancel"), {text("MyDarev_Login")});
        alert->setAlertViewStyle(ui::AlertViewStyle::LoginAndPasswordInput);
        alert->textFieldAtIndex(0)->setText(name);
        systemLoginAlert_ = alert;
        focusPasswordOnPresent_ = focusPassword && !name.empty();
        alert->show();
        if (focusPasswordOnPresent_ && alert->isVisible())
            alert->textFieldAtIndex(1)->becomeFirstResponder();
        return;
    }
    auto alert = ZDLogInAlertView::create();
    alert->userIDTextField->setText(name);
    alert->userIDTextField->setDelegate(self);
    alert->passwordTextField->setDelegate(self);
    alert->mDelegate = self;
    loginAlertView_ = alert;
    alert->show();
    if (!name.empty() && alert->isVisible())
        alert->passwordTextField->becomeFirstResponder();
}

void ZDPortableLogin::didPresentAlertView(ui::AlertView& alert) {
    // An alert that waited behind another one gets the focus once it is up.
    if (&alert == systemLoginAlert_.get() && focusPasswordOnPresent_) {
        focusPasswordOnPresent_ = false;
        if (auto field = alert.textFieldAtIndex(1); field && !field->isFirstResponder())
            field->becomeFirstResponder();
    }
}

std::pair<std::string, std::string> ZDPortableLogin::typedTexts() const {
    if (loginAlertView_ && !systemLoginAlert_)
        return {loginAlertView_->userID, loginAlertView_->password};
    if (systemLoginAlert_)
        return {systemLoginAlert_->textFieldAtIndex(0)->text(),
                systemLoginAlert_->textFieldAtIndex(1)->text()};
    return {};
}

void ZDPortableLogin::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    auto self = shared_from_this();  // the delegate may let go of the box
    if (&alert == systemLoginAlert_.get()) {
        if (buttonIndex == 1) {
            auto [user, password] = typedTexts();
            // The system alert closes whatever the fields hold: an empty one cancels.
            if (user.empty() || password.empty())
                logInCancelled();
            else
                logInAlertViewLogInWithUserIDPassword(nullptr, user, password);
        } else if (buttonIndex == 0) {
            logInCancelled();
        }
        return;
    }
    if (checkCodeAlert_ && &alert == &checkCodeAlert_->alertView()) {
        checkCodeAlert_->postDismiss();
        auto field = alert.textFieldAtIndex(0);
        std::string code = field ? field->text() : std::string();
        if (buttonIndex == 1 && !code.empty()) {
            if (!checkCode)
                checkCode = KVModel::model<KVCheckCode>();
            checkCode->checkCode = code;
            checkCodeAlertViewCheckcode(nullptr, checkCode);
        } else {
            // Cancel, or a code left empty (the system alert closes anyway): the shopper gave up.
            logInCancelled();
        }
    }
}

void ZDPortableLogin::logInAlertViewLogInWithUserIDPassword(ui::AlertView*, const std::string& userID,
                                                            const std::string& password) {
    auto self = shared_from_this();
    isShow = false;
    if (userID.empty() || password.empty()) {
        logInCancelled();
        return;
    }
    base::NotificationCenter::defaultCenter().postNotificationName(ZDUserManualLoginNotification, self);
    startLogin(userID, password, nullptr);
}

void ZDPortableLogin::startLogin(const std::string& user, const std::string& password,
                                 const std::shared_ptr<KVCheckCode>& code) {
    auto self = shared_from_this();
    // The tip goes up first, so an engine that answers at once takes it down again.
    ZDTipsManager::sharedManager()->postLoading(text("common_loading"));
    loginPending_ = true;
    auto engine = KVLoginEngine::sharedInstance();
    if (code)
        engine->login(user, password, true, code->checkCodeId, code->checkCode, self);
    else
        engine->login(user, password, true, self);
}

void ZDPortableLogin::logInCancelled() {
    auto self = shared_from_this();
    isShow = false;
    if (auto listener = delegate.lock())
        listener->zdPortableLoginCancelled(*this);
}

void ZDPortableLogin::checkCodeAlertViewCheckcode(ui::AlertView*,
                                                  const std::shared_ptr<KVCheckCode>& code) {
    auto self = shared_from_this();
    isShow = false;
    if (code)
        checkCode = code;
    auto [user, password] = typedTexts();
    startLogin(user, password, checkCode ? checkCode : KVModel::model<KVCheckCode>());
}

void ZDPortableLogin::checkCodeAlertViewCancelled(ui::AlertView&) {
    logInCancelled();
}

void ZDPortableLogin::kvLoginEngineSuccess(KVLoginEngine&) {
    loginPending_ = false;
    loginSuccess(true);
}

void ZDPortableLogin::loginSuccess(bool withMessenger) {
    auto self = shared_from_this();
    ZDTipsManager::sharedManager()->postSuccess(text("MyDarev_Login_success"));
    if (withMessenger) {
        auto [user, password] = typedTexts();
        if (auto messenger = ZDShellServices::shared().messengerLogic())
            messenger->zividorLoginWithName(user, password);
    }
    if (auto listener = delegate.lock())
        listener->zdPortableLoginSuccess(*this);
}

void ZDPortableLogin::kvLoginEngineFail(KVLoginEngine&, const std::shared_ptr<VADODErrorResponse>& error) {
    loginPending_ = false;
    ZDTipsManager::sharedManager()->cleanUp(false);
    if (KVLoginEngine::isCheckCodeDemand(error)) {
        showCheckCodeAlert(error);
        return;
    }
    std::string message = error ? error->errorString().value_or("") : "";
    std::weak_ptr<ZDPortableLogin> weak = weak_from_this();
    base::RunLoop::main().post(weak, [weak, message] {
        if (auto self = weak.lock())
            self->showLoginFailRetryConfimBox(message);
    });
}

void ZDPortableLogin::showCheckCodeAlert(const std::shared_ptr<VADODErrorResponse>& error) {
    auto self = shared_from_this();
    const base::Json& raw = error->raw;
    base::Json data = raw.is_object() && raw.contains("data") ? raw["data"] : base::Json();
    checkCode = data.is_object() ? KVModel::modelWithJSON<KVCheckCode>(data) : nullptr;
    if (!checkCode)
        checkCode = KVModel::model<KVCheckCode>();
    isShow = true;
    if (checkCodeAlert_) {
        checkCodeAlert_->postDismiss();
        takeDown(&checkCodeAlert_->alertView());
    }
    checkCodeAlert_ = ZDCheckCodeAlertViewFactory::createCheckCodeAlertView(self);
    checkCodeAlert_->setCheckCode(checkCode);
    checkCodeAlert_->refreshCheckCode(checkCode->checkCodeUrl);
    checkCodeAlert_->show();
}

void ZDPortableLogin::showLoginFailRetryConfimBox(const std::string& message) {
    auto self = shared_from_this();  // kept while the question waits
    unsigned answer = ZDUIKits::modalMessageBox(message, "", text("common_cancel"), text("common_retry"));
    if (answer == 1)
        showLoginAlert(DeviceSystemMajorVersion() < 5);
    else
        logInCancelled();
}

void ZDPortableLogin::setAssociatedObject(const std::string& key, std::shared_ptr<void> object) {
    if (object)
        associated_[key] = std::move(object);
    else
        associated_.erase(key);
}

std::shared_ptr<void> ZDPortableLogin::associatedObject(const std::string& key) const {
    auto found = associated_.find(key);
    return found == associated_.end() ? nullptr : found->second;
}
