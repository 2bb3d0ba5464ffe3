#include "Core/ZDHTTPHeaderConfig.h"

#include "Core/TestingReset.h"
#include "base/SharedInstance.h"
#include "ui/WebView.h"

namespace {
base::SharedInstance<ZDHTTPHeaderConfig>& sharedZDHTTPHeaderConfig() {
    static auto* slot = new base::SharedInstance<ZDHTTPHeaderConfig>();
    return *slot;
}
}  // namespace

std::shared_ptr<ZDHTTPHeaderConfig> ZDHTTPHeaderConfig::sharedInstance() {
    return sharedZDHTTPHeaderConfig().get([] { return std::shared_ptr<ZDHTTPHeaderConfig>(new ZDHTTPHeaderConfig()); });
}

void resetZDHTTPHeaderConfigForTesting() { sharedZDHTTPHeaderConfig().resetForTesting(); }

ZDHTTPHeaderConfig::ZDHTTPHeaderConfig() {
    auto probe = ui::WebView::create();
    originalUserAgent_ = probe->stringByEvaluatingJavaScriptFromString("navigator.userAgent");
    currentUserAgent_ = originalUserAgent_;
}

void ZDHTTPHeaderConfig::setCurrentUserAgent(const std::string& agent) {
    currentUserAgent_ = agent;
    ui::WebView::setUserAgent(agent);
}
