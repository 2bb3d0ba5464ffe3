// A fixture for the first-run guide and its follow screens: one running sandbox (gateway with
// two shoppers, one always asked for a check code; app server; content documents) that the
// gateway client, the app-server engines and the recommendation document point at, the
// messenger switch on with the messenger's logins recorded, and an app window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Guide/ZDNewFeatureGuideController.h"
#include "Core/LogicLayer.h"
#include "Core/ZDConfig.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Kit/ZDTipsManager.h"
#include "base/Bundle.h"
#include "support/TestEnvironment.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace test {

inline constexpr char kShopper[] = "alice";
inline constexpr char kGuarded[] = "carol";  // always asked for a check code
inline constexpr char kPassword[] = "Pa55-word!";

inline std::string text(const char* key) { return base::Bundle::localizedString(key); }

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
        sandbox.road().loginApis().addUser({kShopper, kPassword, "2088000111", false});
        sandbox.road().loginApis().addUser({kGuarded, kPassword, "2088000222", true});
        VADODConfiguration::shareInstance()->setWapAPISecurityURL(sandbox.endpoint());
        useRecommendDocument("follow_recommend.json");
        ZDConfig::setBoolValue(ZividorLogic::kEnableSwitch, true);
        LogicLayer::sharedInstance()->pnLogic->loginToServer =
            [this](const std::string& user, const std::string& token, const std::string& code,
                   const std::string& url, PZPasswordType type) {
                messenger.push_back({user, token, code, url, std::to_string(int(type))});
            };
        appWindow->makeKeyAndVisible();
    }

    // The recommendations come from that document of the content road.
    void useRecommendDocument(const std::string& name) {
        ZDConfig::setValue("ZC_URL_ZDS_FOLLOW_RECOMMEND_URL", sandbox.server().baseURL() + "/zds/" + name);
    }
    // A session for `nick` as a login would leave it.
    void logIn(const std::string& nick) {
        auto session = sandbox.road().createSession(nick);
        auto account = VADODAccountInfo::shareInstance();
        account->setNick(nick);
        account->setSid(session.sid);
        account->setEcode(session.ecode);
    }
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
