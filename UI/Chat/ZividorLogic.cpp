#include "UI/Chat/ZividorLogic.h"

#include <utility>

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDConfig.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/KVCheckCode.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Kit/PNMessageKit.h"
#include "UI/Kit/EmoticonFactory.h"
#include "UI/Login/ZDCheckCodeAlertViewFactory.h"
#include "UI/Login/ZDLogInLockUserAlertView.h"
#include "base/Bundle.h"
#include "base/DispatchQueue.h"
#include "base/Json.h"
#include "base/Keychain.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace zividor_logic {

std::string localText(const char* key) { return base::Bundle::localizedString(key); }

void postBridgeNotice(const char* name) { base::NotificationCenter::defaultCenter().postNotificationName(name); }

bool messengerEnabled() { return ZDConfig::boolValue(ZividorLogic::kEnableSwitch); }

// The check-code image URL a core notice carries, or "".
std::string authCodeUrlOf(const base::Notification& notification) {
    auto payload = std::static_pointer_cast<const base::Json>(notification.object);
    if (!payload || !payload->is_object()) return {};
    auto found = payload->find(messenger::kQueryKeyAuthCodeUrl);
    return found != payload->end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string fieldText(const ui::AlertView& alert, int index) {
    auto field = alert.textFieldAtIndex(index);
    return field ? field->text() : std::string();
}

}  // namespace zividor_logic

using zividor_logic::localText;
using zividor_logic::postBridgeNotice;

ZividorLogic::ZividorLogic() {
    loginToServer = [](const std::string& userId, const std::string& token, const std::string& checkCode,
                       const std::string& url, PZPasswordType type) {
        messenger::PNMessageKit::loginToServerWithUserId(
            userId, token, checkCode.empty() ? std::nullopt : std::optional<std::string>(checkCode),
            url.empty() ? std::nullopt : std::optional<std::string>(url), static_cast<int>(type));
    };
    disconnectFromServer = [] { messenger::PNMessageKit::logout(); };
    logoutFromServer = [] { messenger::PNMessageKit::manualLogout(); };
}

std::shared_ptr<ZividorLogic> ZividorLogic::create() {
    auto logic = std::make_shared<ZividorLogic>();
    messenger::PNDataKit::setPNClientVersion(ZDConfig::stringValue(kAppVersionKey).value_or(""));
    base::DispatchQueue::global()->async([] { EmoticonFactory::shareInstance()->loadResources(); });
    logic->observe();
    return logic;
}

ZividorLogic::~ZividorLogic() { base::NotificationCenter::defaultCenter().removeObserver(this); }

void ZividorLogic::observe() {
    auto& center = base::NotificationCenter::defaultCenter();
    using Handler = void (ZividorLogic::*)(const base::Notification&);
    const std::pair<const char*, Handler> handlers[] = {
        {KV_NOTIFICATION_USER_LOGGED_OUT, &ZividorLogic::onSessionLogout},
        {messenger::kPNNotificationLoginSuccess, &ZividorLogic::onZividorLoginSuccess},
        {messenger::kPNNotificationLoginFailed, &ZividorLogic::onZividorLoginFailed},
        {messenger::kPNNotificationLoginNeedCheckCode, &ZividorLogic::onZividorLoginNeedCheckCode},
        {"kPNNotificationLoginFailedWithCheckCode", &ZividorLogic::onZividorLoginFailWithCheckCode},
        {messenger::kPNNotificationDisConnected, &ZividorLogic::onZividorForceDisconnected},
        {messenger::kPNNotificationLoginWrongCheckCode, &ZividorLogic::onZividorWrongCheckCode},
        {"kPNNotificationLoginRightCheckCode", &ZividorLogic::onZividorLoginSuccessWithCheckCode},
        {messenger::kPNNotificationLogout, &ZividorLogic::onZividorLogout},
    };
    for (const auto& [name, handler] : handlers)
        center.addObserver(shared_from_this(), name, nullptr,
                           base::bindWeak(weak_from_this(), [handler](ZividorLogic& self, const base::Notification& n) {
                               (self.*handler)(n);
                           }));
}

// --- entry points -----------------------------------------------------------------------------

void ZividorLogic::startLogin(const std::string& name, const std::string& secret, const std::string& checkCode,
                              const std::string& url, PZPasswordType type) {
    if (loginToServer) loginToServer(name, secret, checkCode, url, type);
}

void ZividorLogic::zividorLoginWithName(const std::string& name, const std::string& password) {
    if (!zividor_logic::messengerEnabled() || name.empty() || password.empty()) return;
    pzLoginUserName = name;
    pzLoginPassword = password;
    startLogin(name, password, "", "", PZPasswordType::Plain);
}

void ZividorLogic::zividorAutoLogin() {
    if (!zividor_logic::messengerEnabled() || !messenger::PNDataKit::hasAnybodyLogined()) return;
    const std::string user = messenger::PNDataKit::getCurrentUserIdWithoutSite();
    const std::string token = messenger::PNDataKit::getCurrentUserLoginToken().value_or("");
    if (user.empty() || token.empty()) return;
    startLogin(user, token, "", "", PZPasswordType::LoginToken);
}

bool ZividorLogic::zividorAutoLoginV2() {
    if (!zividor_logic::messengerEnabled()) return false;
    const std::string user = base::UserDefaults::standard()->stringForKey(kLocalUserIdKey).value_or("");
    if (user.empty()) return false;
    auto stored = base::Keychain::shared()->get(kLocalTokenKey, user);
    const std::string token = stored ? std::string(stored->begin(), stored->end()) : std::string();
    if (token.empty()) return false;
    startLogin(user, token, "", "", PZPasswordType::LoginToken);
    return true;
}

void ZividorLogic::zividorLogout() {
    if (pzHasLogined != 0 || !messenger::PNDataKit::getCurrentUserId().empty()) {
        appLogout = true;
        postBridgeNotice(ZDZividorDataContextInvalid);
        if (logoutFromServer) logoutFromServer();
        pzHasLogined = 0;
    }
    forgetTypedLogin();
    removeSavedLogin();
}

void ZividorLogic::zividorDisconnect() {
    if (pzHasLogined != 2) return;
    if (disconnectFromServer) disconnectFromServer();
    pzHasLogined = 1;
}

std::optional<std::string> ZividorLogic::nickFromPZSession(const std::shared_ptr<store::ManagedObject>& session) {
    if (!session) return std::nullopt;
    constexpr size_t kPrefix = 8;
    const std::string sessionId = session->stringForKey("sessionId");
    if (sessionId.rfind(messenger::Messenger::kAutoLoginSite, 0) == 0) return sessionId.substr(kPrefix);
    auto members = session->objectsForKey("members");
    if (members.empty() || !members.front()) return std::nullopt;
    const auto& member = members.front();
    const std::string kvId = member->stringForKey("kv_id");
    if (kvId.size() > kPrefix) return kvId.substr(kPrefix);
    if (!member->valueForKey("name").isNull()) return member->stringForKey("name");
    return member->stringForKey("kvnick");
}

// --- saved login --------------------------------------------------------------------------------

void ZividorLogic::saveLogin() {
    const std::string user = messenger::PNDataKit::getCurrentUserIdWithoutSite();
    const std::string token = messenger::PNDataKit::getCurrentUserLoginToken().value_or("");
    if (user.empty() || token.empty()) return;
    removeSavedLogin();
    auto defaults = base::UserDefaults::standard();
    defaults->setString(user, kLocalUserIdKey);
    defaults->synchronize();
    base::Keychain::shared()->set(kLocalTokenKey, user, base::Data(token.begin(), token.end()));
}

void ZividorLogic::removeSavedLogin() {
    auto defaults = base::UserDefaults::standard();
    defaults->removeObjectForKey(kLocalUserIdKey);
    defaults->synchronize();
    auto keychain = base::Keychain::shared();
    for (const auto& account : keychain->allItems(kLocalTokenKey)) keychain->remove(kLocalTokenKey, account);
}

void ZividorLogic::forgetTypedLogin() {
    pzLoginUserName.clear();
    pzLoginPassword.clear();
    pzLoginCheckCodeUrl.clear();
}

// --- the core's events --------------------------------------------------------------------------

void ZividorLogic::onSessionLogout(const base::Notification&) { zividorLogout(); }

void ZividorLogic::onZividorLoginSuccess(const base::Notification&) {
    if (pzLoginning) {
        ZDTipsManager::sharedManager()->cleanUp(false);
        pzLoginning = false;
    }
    saveLogin();
    forgetTypedLogin();
    pzHasLogined = 2;
    // The messenger's own sound and vibration stay off in the shopping app.
    if (auto info = messenger::PNDataKit::getCurrentUserInfo(); info && info->integerForKey("messageSound") == 1) {
        info->setValueForKey("messageSound", int64_t(0));
        info->setValueForKey("messageVibration", int64_t(0));
        messenger::PNDataKit::pnSaveCoreData();
    }
    postBridgeNotice(ZDZividorLoginSuccessNotification);
}

void ZividorLogic::onZividorLoginSuccessWithCheckCode(const base::Notification&) {
    forgetTypedLogin();
    pzHasLogined = 2;
    if (pzLoginning) {
        ZDTipsManager::sharedManager()->cleanUp(false);
        pzLoginning = false;
    }
    postBridgeNotice(ZDZividorLoginSuccessNotification);
}

void ZividorLogic::onZividorLoginFailed(const base::Notification&) {
    auto tips = ZDTipsManager::sharedManager();
    if (tips->maskWindow && !tips->maskWindow->isHidden()) tips->cleanUp(false);
    pzLoginning = false;
    std::string name = messenger::PNDataKit::getCurrentUserIdWithoutSite();
    if (name.empty()) name = pzLoginUserName;
    if (name.empty()) name = base::UserDefaults::standard()->stringForKey(kLocalUserIdKey).value_or("");
    // The password failed: the box asks for it again, so the old one is not kept.
    pzLoginPassword.clear();
    showReloginBox(name);
    pzHasLogined = 0;
}

void ZividorLogic::onZividorLoginNeedCheckCode(const base::Notification& notification) {
    pzHasLogined = 0;
    pzLoginning = false;
    pzLoginCheckCodeUrl = zividor_logic::authCodeUrlOf(notification);
    if (!pzLoginCheckCodeUrl.empty()) {
        showCheckCodeBox();
        return;
    }
    // No box to answer: this login is over, and nobody should wait for it.
    forgetTypedLogin();
    postBridgeNotice(ZDZividorLoginCancelledNotification);
}

void ZividorLogic::onZividorWrongCheckCode(const base::Notification& notification) { onCheckCodeAgain(notification); }

void ZividorLogic::onZividorLoginFailWithCheckCode(const base::Notification& notification) {
    onCheckCodeAgain(notification);
}

void ZividorLogic::onCheckCodeAgain(const base::Notification& notification) {
    pzHasLogined = 0;
    pzLoginning = false;
    pzLoginCheckCodeUrl = zividor_logic::authCodeUrlOf(notification);
    std::string name = messenger::PNDataKit::getCurrentUserIdWithoutSite();
    if (name.empty()) name = pzLoginUserName;
    if (!pzLoginCheckCodeUrl.empty())
        showCheckCodeBox();
    else
        showLockUserBox(name);
}

void ZividorLogic::onZividorForceDisconnected(const base::Notification&) {
    pzHasLogined = 0;
    postBridgeNotice(ZDZividorDataContextInvalid);
    offlineAlert_ = ui::AlertView::create(localText("PZ_Offline"), localText("PZ_Offline_Tip"), shared_from_this(),
                                          localText("common_cancel"), {localText("common_ok")});
    offlineAlert_->tag = kOfflineAlertTag;
    offlineAlert_->show();
}

void ZividorLogic::onZividorLogout(const base::Notification&) {
    if (appLogout)
        appLogout = false;
    else
        pzHasLogined = 0;
}

// --- boxes --------------------------------------------------------------------------------------

void ZividorLogic::showLoading() {
    ZDTipsManager::sharedManager()->postLoading(localText("common_loading"));
    pzLoginning = true;
}

void ZividorLogic::showReloginBox(const std::string& name) {
    if (DeviceSystemMajorVersion() < 5) {
        showLockUserBox(name);
        return;
    }
    reloginAlert_ = ui::AlertView::create(kLoginBoxTitle, "", shared_from_this(), localText("common_cancel"),
                                          {localText("MyDarev_Login")});
    reloginAlert_->tag = kReloginAlertTag;
    reloginAlert_->setAlertViewStyle(ui::AlertViewStyle::LoginAndPasswordInput);
    if (auto field = reloginAlert_->textFieldAtIndex(0)) field->setText(name);
    reloginAlert_->show();
}

void ZividorLogic::showLockUserBox(const std::string& name) {
    auto box = ZDLogInLockUserAlertView::initWithUserName(name);
    box->mDelegate = std::static_pointer_cast<ZDLogInAlertViewDelegate>(shared_from_this());
    reloginAlert_ = box;
    box->show();
}

void ZividorLogic::showCheckCodeBox() {
    checkCodeAlert_ = ZDCheckCodeAlertViewFactory::createCheckCodeAlertView(
        std::static_pointer_cast<ZDCheckCodeAlertViewDelegate>(shared_from_this()));
    if (!checkCodeAlert_) return;
    checkCodeAlert_->refreshCheckCode(pzLoginCheckCodeUrl);
    checkCodeAlert_->alertView().tag = kCheckCodeAlertTag;
    checkCodeAlert_->show();
}

void ZividorLogic::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    switch (alert.tag) {
    case kOfflineAlertTag:
        if (buttonIndex != alert.cancelButtonIndex())
            zividorAutoLoginV2();
        else
            postBridgeNotice(ZDZividorForceLogoutNotification);
        break;
    case kReloginAlertTag:
        if (buttonIndex == 1) {
            const std::string name = zividor_logic::fieldText(alert, 0);
            const std::string password = zividor_logic::fieldText(alert, 1);
            logInAlertViewLogInWithUserIDPassword(&alert, name, password);
        } else {
            logInCancelled();
        }
        break;
    case kCheckCodeAlertTag:
        if (checkCodeAlert_ && &checkCodeAlert_->alertView() == &alert) checkCodeAlert_->postDismiss();
        if (buttonIndex == 1) {
            const std::string typed = zividor_logic::fieldText(alert, 0);
            if (!typed.empty()) {
                auto code = std::make_shared<KVCheckCode>();
                code->checkCode = typed;
                checkCodeAlertViewCheckcode(&alert, code);
                break;
            }
        }
        checkCodeAlertViewCancelled(alert);
        break;
    default: break;
    }
}

void ZividorLogic::logInAlertViewLogInWithUserIDPassword(ui::AlertView*, const std::string& userID,
                                                         const std::string& password) {
    if (userID.empty() || password.empty()) {
        // Nothing is sent and the box is closed: nobody waits for this login any longer.
        logInCancelled();
        return;
    }
    pzLoginUserName = userID;
    pzLoginPassword = password;
    startLogin(userID, password, "", "", PZPasswordType::Plain);
    showLoading();
}

void ZividorLogic::logInCancelled() {
    forgetTypedLogin();
    postBridgeNotice(ZDZividorLoginCancelledNotification);
}

void ZividorLogic::checkCodeAlertViewCheckcode(ui::AlertView*, const std::shared_ptr<KVCheckCode>& checkCode) {
    std::string name = messenger::PNDataKit::getCurrentUserIdWithoutSite();
    if (name.empty()) name = pzLoginUserName;
    startLogin(name, pzLoginPassword, checkCode ? checkCode->checkCode : std::string(), pzLoginCheckCodeUrl,
               PZPasswordType::PlainWithCheckCode);
    showLoading();
}

void ZividorLogic::checkCodeAlertViewLoginWithUserId(ui::AlertView&, const std::string& userId,
                                                     const std::string& password, const std::string& checkCode) {
    pzLoginUserName = userId;
    pzLoginPassword = password;
    startLogin(userId, password, checkCode, pzLoginCheckCodeUrl, PZPasswordType::PlainWithCheckCode);
    showLoading();
}

void ZividorLogic::checkCodeAlertViewCancelled(ui::AlertView&) { logInCancelled(); }
