// The app's navigation bar, and the maker of its bar buttons: a bar button item whose view is
// a navigation button with a title and, when given, a background picture for the normal and
// for the pressed state, sending its action to its target on a tap.
//
// Contract: main thread only. Made with create(). The target of a bar button is held weakly:
// once it has gone the action no longer runs.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/NavigationBar.h"

namespace ui {
class BarButtonItem;
class Control;
class Image;
}  // namespace ui

class ZDNavigationBar : public ui::NavigationBar {
public:
    using Action = std::function<void(ui::Control& sender)>;

    static std::shared_ptr<ZDNavigationBar> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDNavigationBar"; }

    // createBarButtonForMe:iconNor:iconDown:target:action: (title, normal and pressed
    // pictures, each may be null).
    static std::shared_ptr<ui::BarButtonItem> createBarButtonForMe(
        const std::optional<std::string>& title, std::shared_ptr<ui::Image> iconNor,
        std::shared_ptr<ui::Image> iconDown, const std::shared_ptr<void>& target, Action action);

protected:
    ZDNavigationBar() = default;
};
