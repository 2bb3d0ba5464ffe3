#include "SDK/Payment/QuixSettings.h"

#include "base/AppSettings.h"
#include "base/JsonRead.h"

namespace {
base::Json payment() { return base::AppSettings::value("payment"); }
}  // namespace

std::string QuixSettings::gatewayURL() { return base::jsonString(payment(), "gatewayURL"); }
std::string QuixSettings::apiNamespace() { return base::jsonString(payment(), "namespace"); }
std::string QuixSettings::homePageURL() { return base::jsonString(payment(), "homePageURL"); }
std::string QuixSettings::publicHost() { return base::jsonString(payment(), "publicHost"); }
std::string QuixSettings::servicePublicKey() { return base::jsonString(payment(), "servicePublicKey"); }

std::vector<std::string> QuixSettings::cashierHosts() {
    std::vector<std::string> hosts;
    const base::Json settings = payment();  // the array below lives in it
    for (const auto& host : base::jsonArray(settings, "cashierHosts"))
        hosts.push_back(base::stringValue(host));
    return hosts;
}

std::vector<std::string> QuixSettings::appIdentifiers() {
    std::vector<std::string> apps;
    const base::Json settings = payment();
    for (const auto& app : base::jsonArray(settings, "appIdentifiers"))
        apps.push_back(base::stringValue(app));
    return apps;
}

bool QuixSettings::isPaymentApp(const std::string& sourceApplication) {
    if (sourceApplication.empty()) return false;
    for (const auto& app : appIdentifiers())
        if (app == sourceApplication) return true;
    return false;
}
