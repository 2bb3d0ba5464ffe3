// A fixture for the login box and its users: the sandbox's gateway road on a loopback port
// (the login library's secure endpoint points at it), two shoppers (one always asked for a
// check code), the messenger switch on with the messenger's login recorded, an app window,
// and helpers that answer alerts as a person would.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Core/LogicLayer.h"
#include "SDK/Gateway/GatewaySandbox.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Login/ZDPortableLogin.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "support/LoginShoppers.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Window.h"

namespace test {

// Records the box's callbacks.
class BoxListener final : public ZDPortableLoginDelegate {
public:
    void zdPortableLoginSuccess(ZDPortableLogin& box) override {
        log.push_back("success");
        lastBox = &box;
    }
    void zdPortableLoginCancelled(ZDPortableLogin& box) override {
        log.push_back("cancelled");
        lastBox = &box;
    }
    std::vector<std::string> log;
    const ZDPortableLogin* lastBox = nullptr;
};

class LoginBoxFixture : public testing::Test {
protected:
    LoginBoxFixture() {
        setUpLoginShoppers(sandbox, messenger);
        appWindow->makeKeyAndVisible();
    }

    // The alert on screen; a failure when there is none.
    std::shared_ptr<ui::AlertView> alert() {
        auto shown = ui::AlertView::visibleAlert();
        EXPECT_NE(shown, nullptr);
        return shown;
    }
    // Lets the alert animations finish (on the virtual clock).
    void settle() { env.fastForwardBy(0.5); }
    // Taps a button of the alert on screen and lets it go away.
    void tap(int index) {
        auto shown = alert();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->tapButtonAtIndex(index));
        settle();
    }
    bool waitFor(const std::vector<std::string>& log, const BoxListener& listener) {
        return env.runUntil([&] { return listener.log == log; });
    }

    TestEnvironment env;
    GatewaySandbox sandbox;
    std::shared_ptr<ui::Window> appWindow = ui::Window::create();
    std::vector<std::vector<std::string>> messenger;  // user, password, code, url, type
};

}  // namespace test
