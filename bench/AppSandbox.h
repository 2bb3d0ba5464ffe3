// The in-process sandbox of the screen benchmarks and the configuration that points the app at
// it: the gateway and the app server know the benchmarks' keys, and the app's configuration
// names their endpoints. A benchmark derives from it for its own data.
#pragma once

#include <cstdio>
#include <string>

#include <curl/curl.h>

#include "Assist/ZDConfig.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"

namespace bench {

class AppSandbox {
public:
    static constexpr char kAppKey[] = "31337";
    static constexpr char kAppSecret[] = "app-server-bench-secret";
    static constexpr char kGatewayKey[] = "bench-gateway-app";
    static constexpr char kGatewaySecret[] = "0123456789abcdef0123456789abcdef";

    // `benchmark` names the program in the message of a sandbox that did not start.
    explicit AppSandbox(const char* benchmark)
        : server(sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}) {
        if (!server.start()) {
            std::fprintf(stderr, "%s: the sandbox did not start: %s\n", benchmark, server.error().c_str());
            return;
        }
        gateway = dynamic_cast<sandbox::GatewayRoad*>(server.road("gateway"));
        appServer = dynamic_cast<sandbox::AppServerRoad*>(server.road("appserver"));
        if (!gateway || !appServer)
            return;
        gateway->registerApp(kGatewayKey, kGatewaySecret);
        gateway->setClock([] { return base::Clock::now(); });
        auto configuration = VADODConfiguration::shareInstance();
        configuration->setAppKey(kGatewayKey);
        configuration->setAppSecret(kGatewaySecret);
        configuration->setWapTTID("bench-ttid");
        configuration->setWapAPIURL(gatewayEndpoint());
        appServer->registerApp(kAppKey, kAppSecret);
        ZDConfig::setValue("ZC_URL_DAREV_SERVER", appServerEndpoint());
        ZDConfig::setValue("ZP_DAREV_APP_KEY", kAppKey);
        ZDConfig::setValue("ZP_DAREV_APP_SECRET", kAppSecret);
        ZDConfig::setValue("ZP_TTID", "201200@darev_phone_4.2.0");
        ZDConfig::setIntegerValue("ZC_TIMEOUT_ZDS", 20);
        started = true;
    }
    AppSandbox(const AppSandbox&) = delete;
    AppSandbox& operator=(const AppSandbox&) = delete;

    std::string appServerEndpoint() const { return server.baseURL() + sandbox::AppServerRoad::kEndpointPath; }
    std::string gatewayEndpoint() const { return server.baseURL() + sandbox::GatewayRoad::kEndpointPath; }

    sandbox::MarketplaceSandbox server;
    sandbox::GatewayRoad* gateway = nullptr;
    sandbox::AppServerRoad* appServer = nullptr;
    bool started = false;  // running, both roads there and the app configured
};

// The form of the latest recorded call of `api`, as the app sent it (URL-encoded).
inline std::string recordedForm(const sandbox::AppServerRoad& road, const std::string& api) {
    const auto calls = road.calls(api);
    if (calls.empty())
        return {};
    std::string form;
    for (const auto& [key, value] : calls.back().fields) {
        char* k = curl_easy_escape(nullptr, key.c_str(), static_cast<int>(key.size()));
        char* v = curl_easy_escape(nullptr, value.c_str(), static_cast<int>(value.size()));
        if (!form.empty())
            form.push_back('&');
        form.append(k).push_back('=');
        form.append(v);
        curl_free(k);
        curl_free(v);
    }
    return form;
}

}  // namespace bench
