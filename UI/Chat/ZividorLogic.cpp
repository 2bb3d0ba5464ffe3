#include "UI/Chat/ZividorLogic.h"

#include "Assist/ZDConfig.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "base/NotificationCenter.h"

void ZividorLogic::startLogin(const std::string& name, const std::string& secret, const std::string& remembered,
                              PZPasswordType type) {
    if (!ZDConfig::boolValue(kEnableSwitch) || name.empty() || secret.empty())
        return;
    pzLoginUserName = name;
    pzLoginPassword = remembered;
    if (loginToServer)
        loginToServer(name, secret, "", "", type);
}

void ZividorLogic::zividorLoginWithName(const std::string& name, const std::string& password) {
    startLogin(name, password, password, PZPasswordType::Plain);
}

void ZividorLogic::zividorLoginWithSession(const std::string& name) {
    startLogin(name, ZAPI::wapSID(), "", PZPasswordType::LoginToken);
}

void ZividorLogic::zividorDisconnect() {
    if (disconnectFromServer) disconnectFromServer();
}

void ZividorLogic::zividorAutoLogin() {
    if (!ZDConfig::boolValue(kEnableSwitch) || !ZAPI::isLoggedIn()) return;
    if (autoLoginToServer) autoLoginToServer();
}

void ZividorLogic::observeMessenger() {
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<ZividorLogic> weak = weak_from_this();
    auto on = [&](const char* name, void (*act)(ZividorLogic&)) {
        center.addObserver(shared_from_this(), name, nullptr, [weak, act](const base::Notification&) {
            if (auto self = weak.lock()) act(*self);
        });
    };
    on(messenger::kPNNotificationLoginSuccess, [](ZividorLogic& self) {
        self.loginState = 2;
        base::NotificationCenter::defaultCenter().postNotificationName(ZDZividorLoginSuccessNotification);
    });
    on(messenger::kPNNotificationLoginFailed, [](ZividorLogic& self) { self.loginState = 0; });
    for (const char* name : {messenger::kPNNotificationLogout, messenger::kPNNotificationDisConnected})
        on(name, [](ZividorLogic& self) {
            self.loginState = 0;
            base::NotificationCenter::defaultCenter().postNotificationName(ZDZividorDataContextInvalid);
        });
    on(messenger::kNotificationNewMessage, [](ZividorLogic&) {
        base::NotificationCenter::defaultCenter().postNotificationName(kZividorUnreadChangedNotification);
    });
}
