#include "UI/Chat/ZividorLogic.h"

#include "Core/ZDConfig.h"
#include "SDK/Gateway/ZAPI.h"

void ZividorLogic::zividorLoginWithName(const std::string& name, const std::string& password) {
    if (!ZDConfig::boolValue(kEnableSwitch) || name.empty() || password.empty())
        return;
    pzLoginUserName = name;
    pzLoginPassword = password;
    if (loginToServer)
        loginToServer(name, password, "", "", PZPasswordType::Plain);
}

void ZividorLogic::zividorLoginWithSession(const std::string& name) {
    const std::string session = ZAPI::wapSID();
    if (!ZDConfig::boolValue(kEnableSwitch) || name.empty() || session.empty())
        return;
    pzLoginUserName = name;
    pzLoginPassword.clear();
    if (loginToServer)
        loginToServer(name, session, "", "", PZPasswordType::LoginToken);
}

void ZividorLogic::zividorDisconnect() {
    if (disconnectFromServer) disconnectFromServer();
}

void ZividorLogic::zividorAutoLogin() {
    if (!ZDConfig::boolValue(kEnableSwitch) || !ZAPI::isLoggedIn()) return;
    if (autoLoginToServer) autoLoginToServer();
}
