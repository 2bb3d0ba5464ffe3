// What the tests of the shop's side screens share: a window with a navigation stack around a
// host screen, the sandbox (gateway and app server) the screens talk to over real HTTP, and a
// recorder of the tracked clicks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Engine/AppServerSandbox.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDViewController.h"
#include "sandbox/CallRecord.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"
#include "ui/Window.h"

namespace test {

class ShopClickRecorder : public UTExecProxy {
public:
    void ctrlClicked(const std::string& control, const base::Json& args, const Text&) override {
        clicks.push_back(control);
        arguments.push_back(args);
    }
    std::vector<std::string> clicks;
    std::vector<base::Json> arguments;
};

class ShopSideFixture : public testing::Test {
protected:
    ShopSideFixture() {
        UT::setExecProxy(tracker);
        window->makeKeyAndVisible();
    }
    ~ShopSideFixture() override { UT::setExecProxy(nullptr); }

    // Shows `host` as the root of a navigation stack in the window.
    void show(const std::shared_ptr<ui::ViewController>& host) {
        navigation = ZDNavigationController::withRootViewController(host);
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }
    // The calls of a gateway api or app-server api the sandbox received, in order.
    std::vector<sandbox::RecordedCall> calls(const std::string& api) {
        std::vector<sandbox::RecordedCall> found;
        for (const auto& call : sandbox.server().callRecord().calls())
            if (call.api == api) found.push_back(call);
        return found;
    }
    static const sandbox::CatalogueShop& shop(size_t index) { return sandbox::Catalogue::shared().shops.at(index); }

    TestEnvironment env;
    AppServerSandbox sandbox;
    std::shared_ptr<ShopClickRecorder> tracker = std::make_shared<ShopClickRecorder>();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDNavigationController> navigation;
};

}  // namespace test
