// A transparent view over the middle of the navigation bar whose double tap brings the
// selected tab's screen stack back to its root (animated), unless the main tab container is
// slid aside or a modal screen covers that tab.
//
// Contract: main thread only. Made with create(). `navController` is set by whoever places the
// mask and is not read by it. The main tab container is asked of the provider the UI layer
// installs (setMainTabControllerProvider); until one is installed it is the key window's root
// screen when that is a tab container.
#pragma once

#include <functional>
#include <memory>

#include "ui/View.h"

namespace ui {
class GestureRecognizer;
class NavigationController;
class TabBarController;
}  // namespace ui

class ZDNavigationBarTouchMask : public ui::View {
public:
    using TabControllerProvider = std::function<std::shared_ptr<ui::TabBarController>()>;

    static std::shared_ptr<ZDNavigationBarTouchMask> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDNavigationBarTouchMask"; }

    std::weak_ptr<ui::NavigationController> navController;

    // The double tap's action (acts once the double tap is recognised).
    void doubleTappedMiddleOfTop(ui::GestureRecognizer& recognizer);

    // Where the mask finds the main tab container (null restores the default).
    static void setMainTabControllerProvider(TabControllerProvider provider);

    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDNavigationBarTouchMask() = default;
};
