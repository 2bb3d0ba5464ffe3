// A small home page for the home modules (it hands out the feed and the brand answer, records
// the routed actions and the content growth) and a fixture with a running app-server sandbox
// and the clicks that reach the analytics SDK.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Gateway/ZOZEBrandNewGetBrandList.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "UI/FrontPage/FrontPageModuleHost.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"
#include "ui/ViewController.h"

namespace test {

class HomeHost : public FrontPageModuleHost {
public:
    std::shared_ptr<ZDSFrontPageItem> frontPageItem() override { return item; }
    void handleSubviewAction(const std::string& action, ui::View&) override { actions.push_back(action); }
    std::shared_ptr<ZOZEBrandNewGetBrandListResponse> brandNewList() override { return brands; }
    void expandContentHeight(double height) override { grown += height; }
    std::shared_ptr<ui::ViewController> hostController() override { return controller; }

    std::shared_ptr<ZDSFrontPageItem> item = std::make_shared<ZDSFrontPageItem>();
    std::shared_ptr<ZOZEBrandNewGetBrandListResponse> brands;
    std::shared_ptr<ui::ViewController> controller;
    std::vector<std::string> actions;
    double grown = 0;
};

// Clicks as "<control> <page>", with their arguments.
class ClickLog : public UTExecProxy {
public:
    void ctrlClicked(const std::string& control, const base::Json& args, const Text& page) override {
        clicks.push_back(control + " " + page.value_or("-"));
        arguments.push_back(args);
    }
    std::vector<std::string> clicks;
    std::vector<base::Json> arguments;
};

// Every button under `view`, depth first.
inline std::vector<std::shared_ptr<ui::Button>> buttonsUnder(ui::View& view) {
    std::vector<std::shared_ptr<ui::Button>> found;
    for (const auto& child : view.subviews()) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(child)) found.push_back(button);
        for (auto& inner : buttonsUnder(*child)) found.push_back(inner);
    }
    return found;
}

class HomeModulesTest : public testing::Test {
protected:
    HomeModulesTest() { UT::setExecProxy(tracker); }
    ~HomeModulesTest() override { UT::setExecProxy(nullptr); }

    // The next call of `api` answers retCod 0 with `data`.
    void script(const std::string& api, const base::Json& data) {
        sandbox.appRoad().script(api, {.body = sandbox::AppServerRoad::replyBody(0, "ok", data)});
    }
    void scriptFailure(const std::string& api) { sandbox.appRoad().script(api, {.status = 500, .body = "down"}); }
    // The text of the tip on screen; "" when none.
    std::string tip() {
        auto tips = ZDTipsManager::sharedManager();
        return tips->HUD && tips->HUD->isShowing() ? tips->HUD->labelText() : "";
    }

    TestEnvironment env;
    AppServerSandbox sandbox;
    std::shared_ptr<HomeHost> home = std::make_shared<HomeHost>();
    std::shared_ptr<ClickLog> tracker = std::make_shared<ClickLog>();
};

}  // namespace test
