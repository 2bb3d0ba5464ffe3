#include "ui/MenuController.h"

#include "base/NotificationCenter.h"
#include "ui/View.h"

namespace ui {

std::shared_ptr<MenuController> MenuController::sharedMenuController() {
    static const std::shared_ptr<MenuController> shared = std::make_shared<MenuController>();
    return shared;
}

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
