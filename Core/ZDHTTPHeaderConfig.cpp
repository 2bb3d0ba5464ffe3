#include "Core/ZDHTTPHeaderConfig.h"

#include "ui/WebView.h"

std::shared_ptr<ZDHTTPHeaderConfig> ZDHTTPHeaderConfig::sharedInstance() {
    static const std::shared_ptr<ZDHTTPHeaderConfig> instance(new ZDHTTPHeaderConfig());
    return instance;
}

ZDHTTPHeaderConfig::ZDHTTPHeaderConfig() {
    auto probe = ui::WebView::create();
    originalUserAgent_ = probe->stringByEvaluatingJavaScriptFromString("navigator.userAgent");
    currentUserAgent_ = originalUserAgent_;
}

void ZDHTTPHeaderConfig::setCurrentUserAgent(const std::string& agent) {
    currentUserAgent_ = agent;
    ui::WebView::setUserAgent(agent);
}
