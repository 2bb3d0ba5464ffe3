#include "device/Phone.h"

#include "base/Application.h"
#include "base/Device.h"

namespace device {

void setUpPhone(const PhoneOptions& options) {
    // The phone's browser is an app of its own: web addresses the app opens go to it.
    base::Application::shared()->setInstalledSchemes({"http", "https"});
    base::Device::update([&](base::DeviceFacts& facts) {
        facts.systemVersion = options.systemVersion;
        facts.screenScale = 2;
        if (options.tablet) {
            facts.model = facts.localizedModel = facts.name = "Tablet";
            facts.machine = "Tablet3,4";
            facts.idiom = base::UserInterfaceIdiom::Tablet;
            facts.screenWidth = 768;
            facts.screenHeight = 1024;
        } else {
            facts.model = facts.localizedModel = facts.name = "Phone";
            facts.machine = "Phone6,1";
            facts.idiom = base::UserInterfaceIdiom::Phone;
            facts.screenWidth = 320;
            facts.screenHeight = 568;
        }
    });
}

}  // namespace device
