#include "ui/MenuController.h"

#include "base/NotificationCenter.h"
#include "base/SharedInstance.h"
#include "base/TestingReset.h"
#include "ui/View.h"

namespace ui {

namespace {
base::SharedInstance<MenuController>& sharedMenu() {
    static auto* slot = new base::SharedInstance<MenuController>();
    return *slot;
}
}  // namespace

std::shared_ptr<MenuController> MenuController::sharedMenuController() {
    return sharedMenu().get([] { return std::make_shared<MenuController>(); });
}

void resetMenuControllerForTesting() { sharedMenu().resetForTesting(); }

void MenuController::setTargetRect(const Rect& rect, const std::shared_ptr<View>& view) {
    targetRect_ = rect;
    targetView_ = view;
}

void MenuController::setMenuVisible(bool visible, bool /*animated*/) {
    if (visible == visible_)
        return;
    if (visible && (menuItems.empty() || targetView_.expired()))
        return;
    auto& center = base::NotificationCenter::defaultCenter();
    center.postNotificationName(visible ? kMenuControllerWillShowMenuNotification
                                        : kMenuControllerWillHideMenuNotification);
    visible_ = visible;
    center.postNotificationName(visible ? kMenuControllerDidShowMenuNotification
                                        : kMenuControllerDidHideMenuNotification);
}

void MenuController::performItem(size_t index) {
    if (index >= menuItems.size())
        return;
    std::function<void()> action = menuItems[index].action;
    setMenuVisible(false, true);
    if (action)
        action();
}

}  // namespace ui
