// A fixture for the first-run guide and its follow screens: one running sandbox (gateway with
// two shoppers, one always asked for a check code; app server; content documents) that the
// gateway client, the app-server engines and the recommendation document point at, the
// messenger switch on with the messenger's logins recorded, and an app window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Assist/ZDTipsManager.h"
#include "Core/Guide/ZDNewFeatureGuideController.h"
#include "Core/LogicLayer.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "UI/Chat/ZividorLogic.h"
#include "base/Bundle.h"
#include "support/LoginShoppers.h"
#include "support/TestEnvironment.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace test {

// Counts the guide's end.
class GuideListener final : public ZDNewFeatureGuideDelegate {
public:
    bool onGuideFinished(ZDNewFeatureGuideController&) override {
        ++finished;
        return true;
    }
    int finished = 0;
};

class GuideFixture : public testing::Test {
protected:
    GuideFixture() {
        setUpLoginShoppers(sandbox, messenger);
        useRecommendDocument("follow_recommend.json");
        appWindow->makeKeyAndVisible();
    }

    // The recommendations come from that document of the content road.
    void useRecommendDocument(const std::string& name) {
        ZDConfig::setValue("ZC_URL_ZDS_FOLLOW_RECOMMEND_URL", sandbox.server().baseURL() + "/zds/" + name);
    }
    // A session for `nick` as a login would leave it.
    void logIn(const std::string& nick) { sandbox.logIn(nick); }
    // A guide in the window, its view loaded.
    std::shared_ptr<ZDNewFeatureGuideController> showGuide(bool opening) {
        auto guide = ZDNewFeatureGuideController::create();
        guide->opening = opening;
        guide->delegate = guideListener;
        appWindow->addSubview(guide->view());
        return guide;
    }
    std::string tipText() {
        auto hud = ZDTipsManager::sharedManager()->HUD;
        return hud ? hud->labelText() : std::string();
    }

    TestEnvironment env;
    AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> appWindow = ui::Window::create();
    std::shared_ptr<GuideListener> guideListener = std::make_shared<GuideListener>();
    std::vector<std::vector<std::string>> messenger;  // user, token, code, url, type
};

}  // namespace test
