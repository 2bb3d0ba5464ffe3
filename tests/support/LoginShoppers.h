// The shoppers of the login tests and the messenger's recorded logins: two shoppers on the
// sandbox's gateway (one always asked for a check code), the login library's secure
// endpoint pointed at it, and the messenger switched on with each login it is asked for kept
// as {user, password or token, code, url, type}.
#pragma once

#include <string>
#include <vector>

#include "Assist/ZDConfig.h"
#include "Core/LogicLayer.h"
#include "SDK/Gateway/GatewaySandbox.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "UI/Chat/ZividorLogic.h"
#include "base/Bundle.h"

namespace test {

inline constexpr char kShopper[] = "alice";
inline constexpr char kGuarded[] = "carol";  // always asked for a check code
inline constexpr char kPassword[] = "Pa55-word!";

inline std::string text(const char* key) { return base::Bundle::localizedString(key); }

inline void setUpLoginShoppers(GatewaySandbox& sandbox, std::vector<std::vector<std::string>>& messenger) {
    sandbox.road().loginApis().addUser({kShopper, kPassword, "2088000111", false});
    sandbox.road().loginApis().addUser({kGuarded, kPassword, "2088000222", true});
    VADODConfiguration::shareInstance()->setWapAPISecurityURL(sandbox.endpoint());
    ZDConfig::setBoolValue(ZividorLogic::kEnableSwitch, true);
    LogicLayer::sharedInstance()->pnLogic->loginToServer =
        [&messenger](const std::string& user, const std::string& secret, const std::string& code,
                     const std::string& url, PZPasswordType type) {
            messenger.push_back({user, secret, code, url, std::to_string(int(type))});
        };
}

}  // namespace test
