#include "UI/Chat/ZDZividorPortableLogin.h"

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDTipsManager.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Chat/ZividorUtil.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Login/ZDLogInLockUserAlertView.h"
#include "base/Bundle.h"
#include "base/Closure.h"
#include "base/NotificationCenter.h"
#include "ui/TextField.h"

std::shared_ptr<ZDZividorPortableLogin> ZDZividorPortableLogin::create() {
    return std::make_shared<ZDZividorPortableLogin>();
}

ZDZividorPortableLogin::~ZDZividorPortableLogin() {
    if (loginAlertView_) {
        loginAlertView_->setDelegate(nullptr);
        if (auto lock = std::dynamic_pointer_cast<ZDLogInLockUserAlertView>(loginAlertView_)) lock->mDelegate.reset();
    }
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void ZDZividorPortableLogin::showLoginBox() {
    const std::string nick = ZAPI::userNick();
    if (DeviceSystemMajorVersion() < 5) {
        auto box = ZDLogInLockUserAlertView::initWithUserName(nick);
        box->mDelegate = std::static_pointer_cast<ZDLogInAlertViewDelegate>(shared_from_this());
        loginAlertView_ = box;
    } else {
        loginAlertView_ = ui::AlertView::create(ZividorLogic::kLoginBoxTitle, "", shared_from_this(),
                                                base::Bundle::localizedString("common_cancel"),
                                                {base::Bundle::localizedString("MyDarev_Login")});
        loginAlertView_->setAlertViewStyle(ui::AlertViewStyle::LoginAndPasswordInput);
        if (auto field = loginAlertView_->textFieldAtIndex(0)) field->setText(nick);
    }
    loginAlertView_->show();
    auto& center = base::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    for (const char* name : {messenger::kPNNotificationLoginSuccess, "kPNNotificationLoginRightCheckCode"})
        center.addObserver(shared_from_this(), name, nullptr,
                           base::bindWeak(weak_from_this(), [](ZDZividorPortableLogin& self, const base::Notification& n) {
                               self.onZividorLoginSuccess(n);
                           }));
}

void ZDZividorPortableLogin::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (buttonIndex == 1) {
        auto name = alert.textFieldAtIndex(0), password = alert.textFieldAtIndex(1);
        logInAlertViewLogInWithUserID(name ? name->text() : std::string(), password ? password->text() : std::string());
    } else if (buttonIndex == 0) {
        logInCancelled();
    }
}

void ZDZividorPortableLogin::logInAlertViewLogInWithUserID(const std::string& userID, const std::string& password) {
    if (userID.empty() || password.empty()) {
        // The alert closed with nothing sent: nobody waits for a login from it any longer.
        logInCancelled();
        return;
    }
    if (auto bridge = ZDShellServices::shared().messengerLogic()) bridge->zividorLoginWithName(userID, password);
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
}

void ZDZividorPortableLogin::logInAlertViewLogInWithUserIDPassword(ui::AlertView*, const std::string& userID,
                                                                   const std::string& password) {
    logInAlertViewLogInWithUserID(userID, password);
}

void ZDZividorPortableLogin::logInCancelled() {
    infoTag = 0;
    userInfo.reset();
    auto keep = shared_from_this();
    if (auto listener = delegate.lock()) listener->zdZividorPortableLoginCanceled(*this);
}

void ZDZividorPortableLogin::onZividorLoginSuccess(const base::Notification&) {
    ZDTipsManager::sharedManager()->cleanUp(false);
    auto keep = shared_from_this();
    if (auto listener = delegate.lock()) listener->zdZividorPortableLoginSuccess(*this);
}
