// The shared edit menu: the small bar of commands (Copy, ...) shown over a point of a view after
// a long press.
//
// Contract:
// - Main thread only. One process-wide menu (sharedMenuController). It holds its items and
//   runs their actions; it holds the view it points into weakly.
// - setMenuVisible(true) shows the items at the target rectangle and posts
//   kMenuControllerWillShowMenuNotification, then kMenuControllerDidShowMenuNotification;
//   hiding posts kMenuControllerWillHideMenuNotification, then ...DidHide. Showing an empty
//   menu, or one without a target view, does nothing; showing or hiding it in the state it is
//   in already posts nothing.
// - performItem(i) is what a tap on an item does: the menu hides (with its notifications),
//   then the item's action runs. An index outside the items does nothing.
// - While visible over a view in a window, the menu is drawn there: a dark rounded bar of its
//   items' titles just below the target rectangle (above it when there is no room below),
//   over a clear cover of the window; a tap on an item performs it, a tap elsewhere hides
//   the menu.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Geometry.h"

namespace ui {

class View;

inline constexpr char kMenuControllerWillShowMenuNotification[] = "UIMenuControllerWillShowMenuNotification";
inline constexpr char kMenuControllerDidShowMenuNotification[] = "UIMenuControllerDidShowMenuNotification";
inline constexpr char kMenuControllerWillHideMenuNotification[] = "UIMenuControllerWillHideMenuNotification";
inline constexpr char kMenuControllerDidHideMenuNotification[] = "UIMenuControllerDidHideMenuNotification";

struct MenuItem {
    std::string title;
    std::function<void()> action;
};

class MenuController final {
public:
    static std::shared_ptr<MenuController> sharedMenuController();

    std::vector<MenuItem> menuItems;

    // Where the menu points: a rectangle in `view`'s coordinates.
    void setTargetRect(const Rect& rect, const std::shared_ptr<View>& view);
    Rect targetRect() const { return targetRect_; }
    std::shared_ptr<View> targetView() const { return targetView_.lock(); }

    bool isMenuVisible() const { return visible_; }
    void setMenuVisible(bool visible, bool animated = false);

    void performItem(size_t index);
    // The drawn bar while shown in a window; null otherwise.
    std::shared_ptr<View> menuView() const { return menuView_; }

    MenuController() = default;
    ~MenuController();
    MenuController(const MenuController&) = delete;
    MenuController& operator=(const MenuController&) = delete;

private:
    Rect targetRect_;
    std::weak_ptr<View> targetView_;
    bool visible_ = false;
    std::shared_ptr<View> cover_;
    std::shared_ptr<View> menuView_;
    void showInWindow();
    void removeFromWindow();
};

}  // namespace ui
