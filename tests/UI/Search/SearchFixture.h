// What the search screens' tests share: a window with a navigation stack around a host
// screen, the sandbox (its suggestion service and app server) the screens talk to over real
// HTTP, and a recorder of the tracked clicks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "ClearSearchHistory.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDViewController.h"
#include "sandbox/CallRecord.h"
#include "support/TestEnvironment.h"
#include "ui/Window.h"

namespace test {

class ClickRecorder : public UTExecProxy {
public:
    void ctrlClicked(const std::string& control, const base::Json&, const Text&) override { clicks.push_back(control); }
    void updatePageProperties(const std::string&, const base::Json& properties) override {
        pageProperties.push_back(properties);
    }
    std::vector<std::string> clicks;
    std::vector<base::Json> pageProperties;
};

class SearchFixture : public testing::Test {
protected:
    SearchFixture() {
        UT::setExecProxy(tracker);
        ZDConfig::setValue("ZC_URL_SEARCH_SUGGEST", sandbox.server().baseURL() + "/sug");
        ZDConfig::setIntegerValue("ZC_TIMEOUT_ZDS", 20);
        window->makeKeyAndVisible();
    }
    ~SearchFixture() override { UT::setExecProxy(nullptr); }
    // The history a test's searches wrote goes with it.
    void TearDown() override { clearSearchHistory(env); }

    // Shows `host` as the root of a navigation stack in the window.
    void show(const std::shared_ptr<ZDViewController>& host) {
        navigation = ZDNavigationController::withRootViewController(host);
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }
    // The values of a field in the calls of `api` the sandbox received, in order.
    std::vector<std::string> received(const std::string& api, const std::string& field) {
        std::vector<std::string> values;
        for (const auto& call : sandbox.server().callRecord().calls())
            if (call.api == api)
                if (const std::string* value = call.field(field)) values.push_back(*value);
        return values;
    }

    TestEnvironment env;
    AppServerSandbox sandbox;
    std::shared_ptr<ClickRecorder> tracker = std::make_shared<ClickRecorder>();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDNavigationController> navigation;
};

}  // namespace test
