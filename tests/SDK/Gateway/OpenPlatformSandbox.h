// A test fixture that points the open-platform requests at the sandbox's open-platform road:
// a running sandbox on an ephemeral port, one registered app whose key and secret the
// configuration uses, and the configuration's open-platform endpoint on the sandbox. The
// road's clock follows base::Clock, so the virtual clock of the test moves both sides.
#pragma once

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "SDK/Gateway/VADODConfiguration.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/OpenPlatformRoad.h"

namespace test {

inline constexpr char kOpenPlatformAppKey[] = "open-platform-test-app";
inline constexpr char kOpenPlatformSecret[] = "fedcba9876543210fedcba9876543210";

class OpenPlatformSandbox {
public:
    OpenPlatformSandbox()
        : server_(sandbox::Options{
              .dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}) {
        EXPECT_TRUE(server_.start()) << server_.error();
        road_ = dynamic_cast<sandbox::OpenPlatformRoad*>(server_.road("openplatform"));
        EXPECT_NE(road_, nullptr);
        if (!road_) return;
        road_->registerApp(kOpenPlatformAppKey, kOpenPlatformSecret);
        road_->setClock([] { return base::Clock::now(); });
        auto configuration = VADODConfiguration::shareInstance();
        configuration->setAppKey(kOpenPlatformAppKey);
        configuration->setAppSecret(kOpenPlatformSecret);
        configuration->setZapiAPIURL(endpoint());
    }

    // Throws when the sandbox has no such road, which gtest reports as a clean failure.
    sandbox::OpenPlatformRoad& road() {
        if (!road_)
            throw std::logic_error("the sandbox has no open-platform road");
        return *road_;
    }
    std::string endpoint() const {
        return server_.baseURL() + sandbox::OpenPlatformRoad::kEndpointPath;
    }

private:
    sandbox::MarketplaceSandbox server_;
    sandbox::OpenPlatformRoad* road_ = nullptr;
};

}  // namespace test
