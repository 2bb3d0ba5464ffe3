// A test fixture that points the app-server engines (and the gateway client) at one running
// sandbox: the gateway road as GatewaySandbox sets it up, and the app-server road with a
// registered app whose key and secret the configuration store holds, so both roads share
// the gateway's sessions.
#pragma once

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "SDK/Gateway/GatewaySandbox.h"
#include "sandbox/AppServerRoad.h"

namespace test {

inline constexpr char kAppServerKey[] = "31337";
inline constexpr char kAppServerSecret[] = "app-server-test-secret";
inline constexpr char kChannelId[] = "201200@darev_phone_4.2.0";

class AppServerSandbox : public GatewaySandbox {
public:
    AppServerSandbox() {
        appRoad_ = dynamic_cast<sandbox::AppServerRoad*>(server().road("appserver"));
        EXPECT_NE(appRoad_, nullptr);
        if (!appRoad_) return;
        appRoad_->registerApp(kAppServerKey, kAppServerSecret);
        ZDConfig::setValue("ZC_URL_DAREV_SERVER", appServerEndpoint());
        ZDConfig::setValue("ZP_DAREV_APP_KEY", kAppServerKey);
        ZDConfig::setValue("ZP_DAREV_APP_SECRET", kAppServerSecret);
        ZDConfig::setValue("ZP_TTID", kChannelId);
    }

    // Throws when the sandbox has no such road, which gtest reports as a clean failure.
    sandbox::AppServerRoad& appRoad() {
        if (!appRoad_)
            throw std::logic_error("the sandbox has no app-server road");
        return *appRoad_;
    }
    std::string appServerEndpoint() {
        return server().baseURL() + sandbox::AppServerRoad::kEndpointPath;
    }

private:
    sandbox::AppServerRoad* appRoad_ = nullptr;
};

}  // namespace test
