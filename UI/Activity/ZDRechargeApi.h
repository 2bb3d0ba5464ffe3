// The phone top-up service's hook into the app's login: it presents the app's own login screen
// (in a navigation controller of its own) from a given screen and hands the outcome, true for
// a login, false for a cancel, to a callback once the login screen has closed.
//
// Contract: main thread only. The presenting screen is held weakly; a login started this way
// keeps itself until it answers.
#pragma once

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

class ZDRechargeApi final {
public:
    using Completion = std::function<void(bool loggedIn)>;

    ZDRechargeApi() = delete;
    static void loginDarevControllerWithPresentingController(const std::shared_ptr<ui::ViewController>& presenting,
                                                             Completion block);
};
