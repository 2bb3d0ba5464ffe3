#include "Core/AppDelegateFactory.h"

#include <cstdio>

#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/Sandbox.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "UI/Kit/UIAlertViewAUTOHIDE.h"

namespace {

// The endpoints a host set for this run ("sandboxEndpoints" of the settings), if any.
void useHostEndpoints() {
    const base::Json endpoints = base::AppSettings::value("sandboxEndpoints");
    if (!endpoints.is_object())
        return;
    auto text = [&](const char* key) {
        auto found = endpoints.find(key);
        return found != endpoints.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    auto configuration = VADODConfiguration::shareInstance();
    if (auto zapi = text("zapi"); !zapi.empty())
        configuration->setZapiAPIURL(zapi);
    if (auto wap = text("wap"); !wap.empty())
        configuration->setWapAPIURL(wap);
    if (auto wapSecurity = text("wapSecurity"); !wapSecurity.empty())
        configuration->setWapAPISecurityURL(wapSecurity);
    std::printf("  gateway: %s\n", configuration->wapAPIURL().c_str());
}

class LaunchReport final : public base::ApplicationDelegate {
public:
    bool didFinishLaunching(const base::Json&) override {
        auto device = base::Device::current();
        std::printf("darev %s (%s) launched\n", base::Bundle::shortVersion().c_str(),
                    base::Bundle::version().c_str());
        std::printf("  device:  %s, %s %s, %gx%g @%gx\n", device.model.c_str(),
                    device.systemName.c_str(), device.systemVersion.c_str(), device.screenWidth,
                    device.screenHeight, device.screenScale);
        std::printf("  sandbox: %s\n", base::Sandbox::root().c_str());
        std::printf("  package: %s\n", base::Sandbox::bundle().c_str());
        useHostEndpoints();
        std::fflush(stdout);
        return true;
    }
    void willTerminate() override {
        std::printf("darev terminated\n");
        std::fflush(stdout);
    }
};

}  // namespace

std::shared_ptr<base::ApplicationDelegate> makeAppDelegate() {
    static const bool installed = [] {
        UIAlertViewAUTOHIDE::install();
        return true;
    }();
    (void)installed;
    return std::make_shared<LaunchReport>();
}
