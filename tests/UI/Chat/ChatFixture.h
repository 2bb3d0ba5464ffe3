// What the messenger screens' tests share: the mock-time environment at a fixed afternoon, a
// bridge whose messenger logins are recorded instead of sent, a shell handing it (and a count
// service) out, and a messenger store of the shopper's on real files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/MyCenter/CountNotification.h"
#include "support/TestEnvironment.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/UserDefaults.h"

namespace chat_test {

class ChatShell : public ZDShellServices {
public:
    std::shared_ptr<ZividorLogic> messengerLogic() override { return bridge; }
    std::shared_ptr<CountNotification> countNotification() override { return counts; }
    std::shared_ptr<ZividorLogic> bridge;
    std::shared_ptr<CountNotification> counts;
};

// One messenger login the bridge started: {user, secret, check code, URL, type}.
struct Login {
    std::string user, secret, code, url;
    int type = -1;
    bool operator==(const Login&) const = default;
};

class ChatTest : public testing::Test {
protected:
    void SetUp() override {
        // The screens tell today's messages from older ones by the device's day: the tests
        // run in the middle of one, so that a message minutes old is today's on any date.
        base::Clock::setWall(base::dateFromFields({.year = 2024, .month = 5, .day = 20, .hour = 14}).seconds);
        ZDConfig::setBoolValue(ZividorLogic::kEnableSwitch, true);
        bridge = ZividorLogic::create();
        bridge->loginToServer = [this](const std::string& user, const std::string& secret, const std::string& code,
                                       const std::string& url, PZPasswordType type) {
            logins.push_back({user, secret, code, url, static_cast<int>(type)});
        };
        bridge->disconnectFromServer = [this] { ++disconnects; };
        bridge->logoutFromServer = [this] { ++manualLogouts; };
        shell->bridge = bridge;
        ZDShellServices::install(shell);
    }
    void TearDown() override {
        ZDShellServices::install(nullptr);
        messenger::DataEnvironment::sharedDataEnvironment().reset();
    }
    // The messenger logged in as `nick` on this device, with a token, and its store open.
    void messengerUser(const std::string& nick, const std::string& token = "token-1") {
        auto& environment = messenger::DataEnvironment::sharedDataEnvironment();
        environment.saveLoginedUserInfo("derodizu" + nick, "rorivoru" + nick, nick, token, {});
        environment.resetCoreDataObjects();
    }

    test::TestEnvironment env;
    std::shared_ptr<ZividorLogic> bridge;
    std::shared_ptr<ChatShell> shell = std::make_shared<ChatShell>();
    std::vector<Login> logins;
    int disconnects = 0;
    int manualLogouts = 0;
};

}  // namespace chat_test
