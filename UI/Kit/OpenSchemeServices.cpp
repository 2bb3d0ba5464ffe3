#include "UI/Kit/OpenSchemeServices.h"

#include "UI/TestingReset.h"
#include "base/Application.h"
#include "base/RunLoop.h"
#include "base/SharedInstance.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace {
base::SharedInstance<OpenSchemeServices>& sharedOpenSchemeServices() {
    static auto* slot = new base::SharedInstance<OpenSchemeServices>();
    return *slot;
}
}  // namespace

std::shared_ptr<OpenSchemeServices> OpenSchemeServices::sharedInstance() {
    return sharedOpenSchemeServices().get([] { return std::make_shared<OpenSchemeServices>(); });
}

void resetOpenSchemeServicesForTesting() { sharedOpenSchemeServices().resetForTesting(); }

void OpenSchemeServices::setOpenedController(const std::shared_ptr<ui::ViewController>& controller) {
    openedController_ = controller;
    openedAddress_ = controller.get();
}

std::optional<std::string> OpenSchemeServices::go2ExternalApp(const ui::ViewController* controller) const {
    // Without a scheme there is no URL to return to.
    if (!appScheme_ || appScheme_->empty())
        return std::nullopt;
    // A remembered screen that has gone counts as none remembered.
    const ui::ViewController* remembered = openedController_.lock().get();
    if (remembered != controller)
        return std::nullopt;
    std::string url = *appScheme_ + "://";
    if (!base::Application::shared()->canOpenURL(url))
        return std::nullopt;
    return url;
}

void OpenSchemeServices::leaveAfterReturning(const std::weak_ptr<ui::ViewController>& controller) {
    base::RunLoop::main().postDelayed(0.1, controller, [controller] {
        auto page = controller.lock();
        if (!page)
            return;
        if (auto navigation = page->navigationController())
            navigation->popViewControllerAnimated(false);
        OpenSchemeServices::sharedInstance()->clearOpenedController();
    });
}
