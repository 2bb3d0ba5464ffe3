// A test fixture that points the gateway client at the sandbox's gateway road: a running
// sandbox on an ephemeral port, one registered app whose key and secret the configuration
// uses, and the configuration's endpoints on the sandbox. The road's clock follows
// base::Clock, so the virtual clock of the test moves both sides.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SDK/Gateway/VADODConfiguration.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"

namespace test {

inline constexpr char kSandboxAppKey[] = "sandbox-test-app";
inline constexpr char kSandboxAppSecret[] = "0123456789abcdef0123456789abcdef";

class GatewaySandbox {
public:
    GatewaySandbox()
        : server_(sandbox::Options{
              .dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}) {
        started_ = server_.start();
        EXPECT_TRUE(started_) << server_.error();
        road_ = dynamic_cast<sandbox::GatewayRoad*>(server_.road("gateway"));
        EXPECT_NE(road_, nullptr);
        if (!road_) return;
        road_->registerApp(kSandboxAppKey, kSandboxAppSecret);
        road_->setClock([] { return base::Clock::now(); });
        auto configuration = VADODConfiguration::shareInstance();
        configuration->setAppKey(kSandboxAppKey);
        configuration->setAppSecret(kSandboxAppSecret);
        configuration->setWapTTID("sandbox-ttid");
        configuration->setWapAPIURL(endpoint());
    }

    sandbox::GatewayRoad& road() { return *road_; }
    sandbox::MarketplaceSandbox& server() { return server_; }
    std::string endpoint() const {
        return server_.baseURL() + sandbox::GatewayRoad::kEndpointPath;
    }

private:
    sandbox::MarketplaceSandbox server_;
    sandbox::GatewayRoad* road_ = nullptr;
    bool started_ = false;
};

}  // namespace test
