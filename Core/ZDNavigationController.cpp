#include "Core/ZDNavigationController.h"

#include "Core/ZDNavigationBar.h"

std::shared_ptr<ZDNavigationController> ZDNavigationController::create() {
    return withNavigationBarClass(nullptr, nullptr);
}

std::shared_ptr<ZDNavigationController> ZDNavigationController::withNavigationBarClass(
    BarFactory bar, ToolbarFactory toolbar) {
    auto nav = std::shared_ptr<ZDNavigationController>(new ZDNavigationController());
    nav->init();
    if (!bar) bar = [] { return ZDNavigationBar::create(); };
    nav->initWithNavigationBarClass(std::move(bar), std::move(toolbar));
    return nav;
}

std::shared_ptr<ZDNavigationController> ZDNavigationController::withRootViewController(
    std::shared_ptr<ui::ViewController> root) {
    auto nav = create();
    nav->initWithRootViewController(std::move(root));
    return nav;
}
