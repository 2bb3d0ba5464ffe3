// A test fixture that points the gateway and the open-platform requests at one running
// sandbox: a registered app on each road, the configuration's endpoints on the sandbox, and
// the roads' clocks on base::Clock, so the virtual clock of the test moves both sides.
#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODServer.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/OpenPlatformRoad.h"
#include "support/TestEnvironment.h"

namespace test {

inline constexpr char kSearchAppKey[] = "search-test-app";
inline constexpr char kSearchAppSecret[] = "00112233445566778899aabbccddeeff";

class SearchSandbox {
public:
    SearchSandbox()
        : server_(sandbox::Options{
              .dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}) {
        EXPECT_TRUE(server_.start()) << server_.error();
        gateway_ = dynamic_cast<sandbox::GatewayRoad*>(server_.road("gateway"));
        openPlatform_ = dynamic_cast<sandbox::OpenPlatformRoad*>(server_.road("openplatform"));
        if (!gateway_ || !openPlatform_) return;
        gateway_->registerApp(kSearchAppKey, kSearchAppSecret);
        gateway_->setClock([] { return base::Clock::now(); });
        openPlatform_->registerApp(kSearchAppKey, kSearchAppSecret);
        openPlatform_->setClock([] { return base::Clock::now(); });
        auto configuration = VADODConfiguration::shareInstance();
        configuration->setAppKey(kSearchAppKey);
        configuration->setAppSecret(kSearchAppSecret);
        configuration->setWapTTID("sandbox-ttid");
        configuration->setWapAPIURL(server_.baseURL() + sandbox::GatewayRoad::kEndpointPath);
        configuration->setZapiAPIURL(server_.baseURL() + sandbox::OpenPlatformRoad::kEndpointPath);
    }

    // Throw when the sandbox lacks the road, which gtest reports as a clean failure.
    sandbox::GatewayRoad& gateway() {
        if (!gateway_) throw std::logic_error("the sandbox has no gateway road");
        return *gateway_;
    }
    sandbox::OpenPlatformRoad& openPlatform() {
        if (!openPlatform_) throw std::logic_error("the sandbox has no open-platform road");
        return *openPlatform_;
    }

private:
    sandbox::MarketplaceSandbox server_;
    sandbox::GatewayRoad* gateway_ = nullptr;
    sandbox::OpenPlatformRoad* openPlatform_ = nullptr;
};

// Notes which of a request's selectors ran.
class RequestCaller : public VADODServerDelegate {
public:
    void requestSuccess(VADODServer&) override { log.push_back("finish"); }
    void requestFailed(VADODServer&) override { log.push_back("failed"); }
    std::vector<std::string> log;
};

// Sends a request and runs the loop until the caller has heard of it (bounded). True when
// it finished.
template <class Request>
bool sendAndWait(TestEnvironment& env, Request& request, const std::shared_ptr<RequestCaller>& caller) {
    request.setDelegate(caller);
    request.requestDidFinishSelector = [](VADODServerDelegate& d, VADODServer& r) { d.requestSuccess(r); };
    request.requestDidFailedSelector = [](VADODServerDelegate& d, VADODServer& r) { d.requestFailed(r); };
    const size_t before = caller->log.size();
    request.sendRequest();
    if (!env.runUntil([&] { return caller->log.size() > before; })) return false;
    return caller->log.back() == "finish";
}

// A test against the sandbox: the environment (made first), the sandbox, a caller for the
// requests and the catalogue the sandbox answers from.
class SearchSandboxTest : public testing::Test {
protected:
    // The first catalogue item matching a condition.
    template <class Condition>
    const sandbox::CatalogueItem& itemWhere(Condition condition) {
        auto found = std::find_if(catalogue.items.begin(), catalogue.items.end(), condition);
        if (found == catalogue.items.end()) throw std::logic_error("the catalogue lacks such an item");
        return *found;
    }

    TestEnvironment env;
    SearchSandbox sandbox;
    std::shared_ptr<RequestCaller> caller = std::make_shared<RequestCaller>();
    const sandbox::Catalogue& catalogue = sandbox::Catalogue::shared();
};

}  // namespace test
