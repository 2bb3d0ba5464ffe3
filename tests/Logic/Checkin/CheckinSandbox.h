// A test fixture that points the check-in client at the sandbox's check-in service (with the
// gateway's sessions behind it), and logs a shopper in with a live gateway session.
#pragma once

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "SDK/Gateway/GatewaySandbox.h"
#include "SDK/Gateway/ZAPI.h"
#include "sandbox/Catalogue.h"
#include "sandbox/CheckinRoad.h"

namespace test {

class CheckinSandbox : public GatewaySandbox {
public:
    CheckinSandbox() {
        checkin_ = dynamic_cast<sandbox::CheckinRoad*>(server().road("checkin"));
        EXPECT_NE(checkin_, nullptr);
        ZDConfig::setValue("ZC_URL_WHTSERVICES", server().baseURL() + sandbox::CheckinRoad::kClientPath);
        ZDConfig::setIntegerValue("ZC_TIMEOUT_WHT", 20);
    }

    sandbox::CheckinRoad& checkin() {
        if (!checkin_) throw std::logic_error("the sandbox has no check-in road");
        return *checkin_;
    }

    // A live session of the shopper, written where the app keeps its login.
    sandbox::GatewayRoad::Session logIn(const std::string& nick = "alice") {
        auto session = road().createSession(nick);
        ZAPI::writeLoginData({{"ecode", session.ecode}, {"sid", session.sid}, {"userId", session.userId}, {"nick", nick}});
        return session;
    }

private:
    sandbox::CheckinRoad* checkin_ = nullptr;
};

}  // namespace test
