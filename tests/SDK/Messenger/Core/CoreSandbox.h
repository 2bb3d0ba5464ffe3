// A messenger core on its own transport against the sandbox's messenger server, recording the
// core's notifications.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../MessengerSandbox.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/IMNetInterfaceService.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "base/NotificationCenter.h"
#include "sandbox/CallRecord.h"
#include "support/TestEnvironment.h"

namespace test {

using namespace messenger;

class MessengerCoreTest : public MessengerSandboxTest {
protected:
    void SetUp() override {
        MessengerSandboxTest::SetUp();
        DataEnvironment::sharedDataEnvironment().reset();
        // The daily requests after a login go to the sandbox's messenger web services.
        DataEnvironment::sharedDataEnvironment().useServicesAt(server_.baseURL() + "/pnweb");
        net_ = std::make_shared<IosNet>();
        net_->timing = IosNetTiming{.tick = 0.02, .connectMinSeconds = 0.05, .loginCallTimeout = 1,
                                    .deferSweep = 0.1, .pushRetry = 0.01};
        net_->servers.defaultLoginHost = "127.0.0.1";
        nets_.push_back(net_);
        core_ = Messenger::installShared(std::make_shared<IMNetInterfaceService>(net_));
        auto& center = base::NotificationCenter::defaultCenter();
        for (const char* name : {kPNNotificationBeginLoginToServier, kPNNotificationLoginSuccess,
                                 kPNNotificationLoginNeedCheckCode, kPNNotificationLoginWrongCheckCode,
                                 kPNNotificationLoginFailed, kPNNotificationLogout, kPNNotificationDisConnected,
                                 kNotificationNewMessage})
            tokens_.push_back(center.addObserverForName(name, nullptr, [this](const base::Notification& n) {
                notices_.push_back(n);
            }));
    }
    void TearDown() override {
        for (auto token : tokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
        core_.reset();
        Messenger::resetShared();
        DataEnvironment::sharedDataEnvironment().reset();
        MessengerSandboxTest::TearDown();
    }

    std::string allot() const { return "127.0.0.1:" + std::to_string(road_->allotPort()); }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& notice : notices_) n += notice.name == name;
        return n;
    }
    const base::Notification* last(const std::string& name) const {
        for (auto it = notices_.rbegin(); it != notices_.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    std::vector<sandbox::RecordedCall> serverCalls(const std::string& api) const {
        std::vector<sandbox::RecordedCall> found;
        for (const auto& call : server_.callRecord().calls())
            if (call.road == "messenger" && call.api == api) found.push_back(call);
        return found;
    }
    void login(const std::string& password, int pwType = 0) {
        core_->loginToServer(allot(), std::string("alice"), password, std::string("any site"), std::nullopt,
                             std::nullopt, pwType);
    }

    TestEnvironment env_{TestEnvironment::Time::Real};
    std::shared_ptr<IosNet> net_;
    std::shared_ptr<Messenger> core_;
    std::vector<base::NotificationCenter::Token> tokens_;
    std::vector<base::Notification> notices_;
};

}  // namespace test
