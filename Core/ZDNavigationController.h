// The shell's navigation controller: a navigation controller whose bar is the app's
// (ZDNavigationBar). The login screen and the check-code page are presented modally in one.
//
// Contract: main thread only; as ui::NavigationController. Made with create() or
// withNavigationBarClass() (a null bar factory makes the app's bar).
#pragma once

#include <memory>

#include "ui/NavigationController.h"

class ZDNavigationBar;

class ZDNavigationController : public ui::NavigationController {
public:
    // With the app's bar and the plain toolbar.
    static std::shared_ptr<ZDNavigationController> create();
    // initWithNavigationBarClass:toolbarClass:; a null bar factory makes a ZDNavigationBar.
    static std::shared_ptr<ZDNavigationController> withNavigationBarClass(
        BarFactory bar, ToolbarFactory toolbar);
    // create(), then the root as the only controller of the stack.
    static std::shared_ptr<ZDNavigationController> withRootViewController(
        std::shared_ptr<ui::ViewController> root);
    std::string className() const override { return "ZDNavigationController"; }

protected:
    ZDNavigationController() = default;
};
