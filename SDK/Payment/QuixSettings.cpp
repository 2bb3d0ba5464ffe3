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
    const base::Json settings = payment();  // the list below lives in it
    for (const auto& host : base::jsonArray(settings, "cashierHosts"))
        hosts.push_back(base::stringValue(host));
    return hosts;
}

std::vector<std::string> QuixSettings::appSourceIds() {
    std::vector<std::string> ids;
    const base::Json settings = payment();  // the list below lives in it
    for (const auto& id : base::jsonArray(settings, "appSourceIds"))
        if (const std::string text = base::stringValue(id); !text.empty()) ids.push_back(text);
    return ids;
}
