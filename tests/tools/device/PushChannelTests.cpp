// The phone's push channel against the sandbox's push service: registering gets the device's
// token (the same one at the next launch); a push sent to that token reaches the application;
// one sent while the phone is offline waits at the service and comes once the network is back.
#include "device/PushChannel.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Application.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "net/Reachability.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/PushServiceRoad.h"
#include "support/TestEnvironment.h"

namespace {

struct TokenLog final : base::ApplicationDelegate {
    void didRegisterForRemoteNotifications(const base::Data& token) override { tokens.push_back(token); }
    void didFailToRegisterForRemoteNotifications(const std::string& error) override { errors.push_back(error); }
    std::vector<base::Data> tokens;
    std::vector<std::string> errors;
};

class PushChannelTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.error();
        road = dynamic_cast<sandbox::PushServiceRoad*>(server.road("push"));
        ASSERT_NE(road, nullptr);
        app->setDelegate(delegate);
        channel = std::make_shared<device::PushChannel>(server.baseURL(), "phone-under-test");
        app->setRemoteNotificationService(channel);
    }
    void TearDown() override {
        net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi);
        if (channel) channel->stop();
        app->setRemoteNotificationService(nullptr);
        app->unregisterForRemoteNotifications();
        app->setDelegate(nullptr);
    }
    static base::Json chat(const std::string& text) {
        return {{"aps", {{"alert", "北屿家居：" + text}, {"badge", 1}}}, {"action", "item:1"}};
    }

    test::TestEnvironment env;
    sandbox::MarketplaceSandbox server{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    sandbox::PushServiceRoad* road = nullptr;
    std::shared_ptr<base::Application> app = base::Application::shared();
    std::shared_ptr<TokenLog> delegate = std::make_shared<TokenLog>();
    std::shared_ptr<device::PushChannel> channel;
};

TEST_F(PushChannelTest, RegistersThenBringsEachPushOnceAndWaitsOutTheOfflineTime) {
    app->registerForRemoteNotifications();
    ASSERT_TRUE(env.runUntil([&] { return delegate->tokens.size() == 1; }));
    const std::string token = base::toHex(delegate->tokens[0]);
    EXPECT_EQ(token.size(), 64u);
    app->registerForRemoteNotifications();  // the next launch asks again: the same token
    ASSERT_TRUE(env.runUntil([&] { return delegate->tokens.size() == 2; }));
    EXPECT_EQ(delegate->tokens[1], delegate->tokens[0]);
    EXPECT_TRUE(delegate->errors.empty());

    ASSERT_TRUE(road->send(token, chat("在的")));
    ASSERT_TRUE(env.runUntil([&] { return app->receivedRemoteNotifications().size() == 1; }));
    EXPECT_EQ(app->receivedRemoteNotifications()[0], chat("在的"));

    net::Reachability::setSimulatedNetwork(net::NetworkStatus::NotReachable);
    env.runUntilIdle();
    ASSERT_TRUE(road->send(token, chat("有货")));
    net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi);
    ASSERT_TRUE(env.runUntil([&] { return app->receivedRemoteNotifications().size() == 2; }));
    EXPECT_EQ(app->receivedRemoteNotifications()[1], chat("有货"));
    env.runUntilIdle();
    EXPECT_EQ(app->receivedRemoteNotifications().size(), 2u);  // each came once
}

}  // namespace
