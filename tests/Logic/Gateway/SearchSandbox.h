// A test fixture that points the gateway and the open-platform requests at one running
// sandbox: the gateway road as GatewaySandbox sets it up, the same app registered on the
// open-platform road, and the configuration's open-platform endpoint on the sandbox. Both
// roads' clocks follow base::Clock, so the virtual clock of the test moves both sides.
#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Gateway/GatewaySandbox.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODServer.h"
#include "base/Clock.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/OpenPlatformRoad.h"
#include "support/TestEnvironment.h"

namespace test {

inline constexpr auto& kSearchAppKey = kSandboxAppKey;
inline constexpr auto& kSearchAppSecret = kSandboxAppSecret;

class SearchSandbox : public GatewaySandbox {
public:
    SearchSandbox() {
        openPlatform_ = dynamic_cast<sandbox::OpenPlatformRoad*>(server().road("openplatform"));
        EXPECT_NE(openPlatform_, nullptr);
        if (!openPlatform_) return;
        openPlatform_->registerApp(kSearchAppKey, kSearchAppSecret);
        openPlatform_->setClock([] { return base::Clock::now(); });
        VADODConfiguration::shareInstance()->setZapiAPIURL(server().baseURL() +
                                                           sandbox::OpenPlatformRoad::kEndpointPath);
    }

    // Throw when the sandbox lacks the road, which gtest reports as a clean failure.
    sandbox::GatewayRoad& gateway() { return road(); }
    sandbox::OpenPlatformRoad& openPlatform() {
        if (!openPlatform_) throw std::logic_error("the sandbox has no open-platform road");
        return *openPlatform_;
    }
    // The "data" object the latest gateway call of `api` sent; null when there was none.
    base::Json lastData(const std::string& api) {
        const auto calls = gateway().calls(api);
        return calls.empty() ? base::Json() : calls.back().params["data"];
    }

private:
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
