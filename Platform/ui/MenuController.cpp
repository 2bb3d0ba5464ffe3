#include "ui/MenuController.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "base/SharedInstance.h"
#include "base/TestingReset.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"
#include "ui/View.h"
#include "ui/Window.h"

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

// A menu that goes takes its drawing off the window.
MenuController::~MenuController() { removeFromWindow(); }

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
    if (visible)
        showInWindow();
    else
        removeFromWindow();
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

void MenuController::showInWindow() {
    auto target = targetView_.lock();
    auto window = target ? target->window() : nullptr;
    if (!window)
        return;
    constexpr double kHeight = 36, kPadding = 12, kGap = 4;
    const Font font = Font::systemFont(14);
    const Rect bounds = window->bounds();
    const Rect aim = target->convertRectToView(targetRect_, window.get());
    std::weak_ptr<MenuController> weak = sharedMenuController();

    cover_ = Button::create(bounds);
    cover_->setBackgroundColor(Color::clear());
    std::static_pointer_cast<Button>(cover_)->addTarget(nullptr, [weak](Control&, unsigned) {
        if (auto menu = weak.lock())
            menu->setMenuVisible(false, true);
    }, ControlEventTouchUpInside);
    window->addSubview(cover_);

    menuView_ = View::create();
    menuView_->setBackgroundColor(Color::white(0, 0.85));
    menuView_->layer()->setCornerRadius(6);
    menuView_->setClipsToBounds(true);
    double x = 0;
    for (size_t at = 0; at < menuItems.size(); ++at) {
        const double width = sizeWithFont(menuItems[at].title, font).width + 2 * kPadding;
        auto item = Button::create({x, 0, width, kHeight});
        item->setTitle(menuItems[at].title, ControlStateNormal);
        item->setTitleColor(Color::whiteColor(), ControlStateNormal);
        item->titleLabel()->setFont(font);
        item->addTarget(nullptr, [weak, at](Control&, unsigned) {
            if (auto menu = weak.lock())
                menu->performItem(at);
        }, ControlEventTouchUpInside);
        menuView_->addSubview(item);
        x += width;
        if (at + 1 < menuItems.size()) {
            auto line = View::create({x, 6, 1, kHeight - 12});
            line->setBackgroundColor(Color::white(1, 0.3));
            menuView_->addSubview(line);
            x += 1;
        }
    }
    const double centre = aim.origin.x + aim.size.width / 2;
    const double left = std::clamp(centre - x / 2, 4.0, std::max(4.0, bounds.size.width - x - 4));
    double top = aim.origin.y + aim.size.height + kGap;
    if (top + kHeight > bounds.size.height)
        top = aim.origin.y - kGap - kHeight;
    menuView_->setFrame({left, std::max(0.0, top), x, kHeight});
    window->addSubview(menuView_);
}

void MenuController::removeFromWindow() {
    if (menuView_)
        menuView_->removeFromSuperview();
    if (cover_)
        cover_->removeFromSuperview();
    menuView_.reset();
    cover_.reset();
}

}  // namespace ui
