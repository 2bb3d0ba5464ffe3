// The app's navigation bar, the maker of its bar buttons, and where the shell's navigation
// classes find the theme table.
//
// Bar buttons: createBarButton makes a navigation button (the back style, with the arrow, when
// a background name is the theme's back picture; the background names serve only that test
// and are never drawn); createBarButtonForMe wraps it in a bar item before system 7 and for
// the back style, and from 7 makes a plain system item of the title or of the picture instead.
//
// The bar: from system 7 (except 7.x.3, where the platform's own bar is left alone) a plain
// layer at opacity 0.55 in the bar's tint colour lies over the bar's background and the status
// bar above it.
//
// Contract: main thread only. Made with create(). The target of a bar button or item is held
// weakly: once it has gone the action no longer runs; a null target always runs it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/NavigationBar.h"

namespace ui {
class BarButtonItem;
class Layer;
class ViewController;
}  // namespace ui

class ThemeLib;
class ZDNavigationButton;

class ZDNavigationBar : public ui::NavigationBar {
public:
    using Action = std::function<void()>;

    static constexpr double kButtonHeight = 30;
    static constexpr double kBackButtonWidth = 53;
    static constexpr double kButtonWidth = 42;
    static constexpr double kExtraLayerOpacity = 0.55;
    static constexpr double kStatusBarHeight = 20;

    static std::shared_ptr<ZDNavigationBar> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDNavigationBar"; }

    // The theme table the shell's bars, buttons and navigation controllers read. The launch
    // installs the application's table (objThemeLib); until then (and in tests) it is a table
    // loaded once with LoadThemeLib(0).
    static void setThemeLib(std::shared_ptr<const ThemeLib> theme);
    static const ThemeLib& themeLib();

    // createBarButton:bgNor:bgDown:iconNor:iconDown:target:action:
    static std::shared_ptr<ZDNavigationButton> createBarButton(const std::string& title, const std::string& bgNor,
                                                               const std::string& bgDown,
                                                               const std::string& iconNor,
                                                               const std::string& iconDown,
                                                               const std::shared_ptr<void>& target, Action action);
    // createBarButtonForMe:bgNor:bgDown:iconNor:iconDown:target:action:
    static std::shared_ptr<ui::BarButtonItem> createBarButtonForMe(
        const std::string& title, const std::string& bgNor, const std::string& bgDown, const std::string& iconNor,
        const std::string& iconDown, const std::shared_ptr<void>& target, Action action);
    // Puts the theme's "返回" button on `page`'s left on the next turn of the run loop, once
    // the navigation stack has set its own back button; the button runs `action`.
    static void setBackButtonOnNextTurn(const std::shared_ptr<ui::ViewController>& page, Action action);
    // createBarButtonForMe:iconNor:iconDown:target:action: the two names as background names,
    // no icons.
    static std::shared_ptr<ui::BarButtonItem> createBarButtonForMe(const std::string& title,
                                                                   const std::string& iconNor,
                                                                   const std::string& iconDown,
                                                                   const std::shared_ptr<void>& target,
                                                                   Action action);

    // The tint layer, made (and put on the bar's layer) on first call.
    const std::shared_ptr<ui::Layer>& extraColorLayer();
    // Whether this system gets the tint layer: from 7, but not 7.x.3.
    static bool usesExtraColorLayer();

    void setBarTintColor(std::optional<ui::Color> color) override;
    void layoutSubviews() override;

protected:
    ZDNavigationBar() = default;

private:
    std::shared_ptr<ui::Layer> extraColorLayer_;
};
