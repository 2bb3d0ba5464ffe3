// What the topics page's tests share: a window with a navigation stack, the sandbox's app
// server over real HTTP (scripted replies where a test needs a shape the catalogue lacks), a
// click recorder and the tip on screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDViewController.h"
#include "support/TestEnvironment.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace test {

class TopicsClicks : public UTExecProxy {
public:
    void ctrlClicked(const std::string& control, const base::Json&, const Text&) override { clicks.push_back(control); }
    std::vector<std::string> clicks;
};

class TopicsFixture : public testing::Test {
protected:
    TopicsFixture() {
        UT::setExecProxy(tracker);
        window->makeKeyAndVisible();
    }
    ~TopicsFixture() override { UT::setExecProxy(nullptr); }

    // Shows `host` as the root of a navigation stack in the window.
    void show(const std::shared_ptr<ZDViewController>& host) {
        navigation = ZDNavigationController::withRootViewController(host);
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }
    // The next call of `api` answers with `data` and return code `code`.
    void script(const std::string& api, const base::Json& data, int code = 0) {
        sandbox.appRoad().script(api, {.body = sandbox::AppServerRoad::replyBody(code, code ? "refused" : "ok", data)});
    }
    // The next call of `api` fails at the HTTP level.
    void scriptFailure(const std::string& api) { sandbox.appRoad().script(api, {.status = 500, .body = "down"}); }
    std::string tip() {
        auto tips = ZDTipsManager::sharedManager();
        return tips->HUD && tips->HUD->isShowing() ? tips->HUD->labelText() : "";
    }
    void clearTips() { ZDTipsManager::sharedManager()->cleanUp(false); }

    TestEnvironment env;
    AppServerSandbox sandbox;
    std::shared_ptr<TopicsClicks> tracker = std::make_shared<TopicsClicks>();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDNavigationController> navigation;
};

}  // namespace test
