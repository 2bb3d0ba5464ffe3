#include "UI/Kit/ZDNavigationBarTouchMask.h"

#include "UI/Kit/ZDNavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace {

ZDNavigationBarTouchMask::TabControllerProvider& tabControllerProvider() {
    static ZDNavigationBarTouchMask::TabControllerProvider provider;
    return provider;
}

std::shared_ptr<ui::TabBarController> mainTabController() {
    if (const auto& provider = tabControllerProvider())
        return provider();
    auto window = ui::Window::keyWindow();
    return window ? std::dynamic_pointer_cast<ui::TabBarController>(window->rootViewController()) : nullptr;
}

}  // namespace

std::shared_ptr<ZDNavigationBarTouchMask> ZDNavigationBarTouchMask::create(const ui::Rect& frame) {
    auto mask = std::shared_ptr<ZDNavigationBarTouchMask>(new ZDNavigationBarTouchMask());
    mask->initWithFrame(frame);
    return mask;
}

void ZDNavigationBarTouchMask::setMainTabControllerProvider(TabControllerProvider provider) {
    tabControllerProvider() = std::move(provider);
}

void ZDNavigationBarTouchMask::initWithFrame(const ui::Rect& frame) {
    View::initWithFrame(frame);
    setBackgroundColor(ui::Color::clear());
    auto self = std::static_pointer_cast<ZDNavigationBarTouchMask>(sharedFromThis());
    std::weak_ptr<ZDNavigationBarTouchMask> weakSelf = self;
    auto doubleTap = ui::TapGestureRecognizer::create(
        [weakSelf](ui::GestureRecognizer& recognizer) {
            if (auto mask = weakSelf.lock())
                mask->doubleTappedMiddleOfTop(recognizer);
        },
        self);
    doubleTap->numberOfTapsRequired = 2;
    addGestureRecognizer(doubleTap);
}

void ZDNavigationBarTouchMask::doubleTappedMiddleOfTop(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureState::Recognized)
        return;
    auto tabs = mainTabController();
    if (!tabs || tabs->view()->frame().origin.x < 0)
        return;
    auto navigation = std::dynamic_pointer_cast<ZDNavigationController>(tabs->selectedViewController());
    if (navigation && navigation->visibleViewController() == navigation->topViewController())
        navigation->popToRootViewControllerAnimated(true);
}
