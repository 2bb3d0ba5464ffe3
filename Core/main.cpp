// The system's main job. Until the app shell exists it launches the platform's application
// with a delegate that reports the package, the device and the sandbox, then terminates.
#include <cstdio>
#include <memory>

#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "UI/Kit/UIAlertViewAUTOHIDE.h"

namespace {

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
        return true;
    }
    void willTerminate() override { std::printf("darev terminated\n"); }
};

}  // namespace

int main() {
    base::RunLoop::main();
    // Every alert and action sheet closes itself when an outside app's page is about to open.
    UIAlertViewAUTOHIDE::install();
    auto app = base::Application::shared();
    app->setDelegate(std::make_shared<LaunchReport>());
    if (!app->launch())
        return 1;
    base::RunLoop::main().runUntilIdle();
    app->terminate();
    return 0;
}
