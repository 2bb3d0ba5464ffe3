#include "UI/Chat/ZividorLogic.h"

#include "Core/ZDConfig.h"

void ZividorLogic::zividorLoginWithName(const std::string& name, const std::string& password) {
    if (!ZDConfig::boolValue(kEnableSwitch) || name.empty() || password.empty())
        return;
    pzLoginUserName = name;
    pzLoginPassword = password;
    if (loginToServer)
        loginToServer(name, password, "", "", PZPasswordType::Plain);
}
