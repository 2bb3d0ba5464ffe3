// The app on the virtual phone reaches the sandbox's messenger web services at the address the
// host gives it.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/QELDataRequest.h"
#include "SDK/Messenger/Kit/UserSettingRequests.h"
#include "base/AppSettings.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "device/Host.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/MessengerRoad.h"
#include "support/TestEnvironment.h"

namespace {

using messenger::DataEnvironment;

class SettingsWaiter final : public messenger::DataRequestDelegate {
public:
    void requestDidFinishLoad(messenger::QELBaseDataRequest&) override { ended = true; }
    void requestDidFailLoadWithError(messenger::QELBaseDataRequest&, const net::Error&) override { ended = true; }
    bool ended = false;
};

TEST(HostSettingsTest, TheMessengerWebServicesAreTheSandboxs) {
    test::TestEnvironment env;
    sandbox::MarketplaceSandbox marketplace{sandbox::Options{
        .dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    ASSERT_TRUE(marketplace.start()) << marketplace.error();
    auto& environment = DataEnvironment::sharedDataEnvironment();
    environment.reset();
    EXPECT_EQ(environment.urlRequestHost(), DataEnvironment::kDefaultWebHost);

    base::AppSettings::setOverrides(device::sandboxSettings(marketplace));
    const std::string address = marketplace.baseURL() + "/pnweb";
    EXPECT_EQ(environment.urlRequestHost(), address);
    EXPECT_EQ(environment.serviceURL(messenger::MessengerService::Plugin), address);
    EXPECT_EQ(environment.serviceURL(messenger::MessengerService::Operations), address + "/ops");

    // A request of the app gets its answer from there.
    auto* messengerRoad = dynamic_cast<sandbox::MessengerRoad*>(marketplace.road("messenger"));
    ASSERT_NE(messengerRoad, nullptr);
    messengerRoad->addAccount("alice", "pw");
    environment.setToken(messengerRoad->issueToken("alice"));
    base::UserDefaults::standard()->setString("rorivorualice", DataEnvironment::kUserIdKey);
    auto waiter = std::make_shared<SettingsWaiter>();
    auto request = messenger::QELBaseDataRequest::requestWithDelegate<messenger::GetUserSetting>(
        waiter, base::Json{{"settingKey", "all"}});
    ASSERT_TRUE(env.runUntil([&] { return waiter->ended; }, 30));
    EXPECT_TRUE(request->isSuccess()) << request->resultString();
    environment.setToken(std::nullopt);
    environment.reset();
    base::AppSettings::setOverrides(nullptr);
}

}  // namespace
