#include "UI/Chat/ZividorLogic.h"

#include "Assist/ZDConfig.h"
#include "SDK/Gateway/ZAPI.h"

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
