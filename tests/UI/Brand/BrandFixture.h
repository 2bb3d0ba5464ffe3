// A window with a navigation controller, a running sandbox (gateway and app server) and the
// clicks that reach the analytics SDK, for the brand screens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "UI/Campaign/EggAlertView.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TouchDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace test {

// The egg box a page showed, in the window of its own it made; null when none is shown.
inline std::shared_ptr<EggAlertView> shownEggAlert() {
    for (const auto& window : ui::Window::windows())
        for (const auto& view : window->subviews())
            if (auto egg = std::dynamic_pointer_cast<EggAlertView>(view); egg && egg->isShown()) return egg;
    return nullptr;
}

class BrandClickLog : public UTExecProxy {
public:
    void ctrlClicked(const std::string& control, const base::Json&, const Text&) override { clicks.push_back(control); }
    bool clicked(const std::string& control) const {
        for (const auto& click : clicks)
            if (click == control) return true;
        return false;
    }
    std::vector<std::string> clicks;
};

class BrandScreenTest : public testing::Test {
protected:
    BrandScreenTest() {
        UT::setExecProxy(tracker);
        window->makeKeyAndVisible();
    }
    ~BrandScreenTest() override { UT::setExecProxy(nullptr); }

    // Shows `root` as the root of a navigation controller in the window.
    void show(const std::shared_ptr<ui::ViewController>& root) {
        navigation = ui::NavigationController::withRootViewController(root);
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }
    // The next call of `api` answers retCod 0 with `data`.
    void script(const std::string& api, const base::Json& data) {
        sandbox.appRoad().script(api, {.body = sandbox::AppServerRoad::replyBody(0, "ok", data)});
    }
    void scriptFailure(const std::string& api) { sandbox.appRoad().script(api, {.status = 500, .body = "down"}); }
    size_t callsOf(const std::string& api) { return sandbox.appRoad().calls(api).size(); }
    base::Json lastData(const std::string& api) {
        const auto calls = sandbox.appRoad().calls(api);
        return calls.empty() ? base::Json() : calls.back().data;
    }
    // The text of the tip on screen; "" when none.
    std::string tip() {
        auto tips = ZDTipsManager::sharedManager();
        return tips->HUD && tips->HUD->isShowing() ? tips->HUD->labelText() : "";
    }
    // Taps a point of a view.
    void tapIn(const ui::View& view, ui::Point point) {
        ui::TouchDriver(window).tap(view.convertPointToView(point, nullptr));
        env.runUntilIdle();
    }
    std::shared_ptr<ui::ViewController> top() { return navigation ? navigation->topViewController() : nullptr; }

    TestEnvironment env;
    AppServerSandbox sandbox;
    std::shared_ptr<BrandClickLog> tracker = std::make_shared<BrandClickLog>();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation;
};

}  // namespace test
