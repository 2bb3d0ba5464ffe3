// The logic layer: the relogin box after a failed automatic login (one at a time), and the
// messenger bridge's login entry.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/LogicLayer.h"
#include "Core/ZDConfig.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODAutoLoginCoordinator.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Kit/ZDTipsManager.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Window.h"

namespace {

class LogicLayerTest : public testing::Test {
protected:
    LogicLayerTest() { window->makeKeyAndVisible(); }

    static void postAutoLoginFailure() {
        base::NotificationCenter::defaultCenter().postNotificationName(kVADODNetworkSDKAutoLoginIsFail);
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
};

TEST_F(LogicLayerTest, FailedAutoLoginLogsOutAndRaisesOneBox) {
    auto layer = LogicLayer::sharedInstance();
    auto account = VADODConfiguration::shareInstance()->accountInfo();
    account->setSid("stale-sid");
    account->setEcode("stale-ecode");
    std::vector<std::string> notices;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        KV_NOTIFICATION_USER_LOGGED_OUT, nullptr,
        [&](const base::Notification& n) { notices.push_back(n.name); });

    postAutoLoginFailure();
    EXPECT_FALSE(ZAPI::isLoggedIn());
    EXPECT_EQ(notices.size(), 1u);
    auto tips = ZDTipsManager::sharedManager();
    EXPECT_TRUE(tips->mute);
    auto box = layer->reloginBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isShow);
    auto shown = ui::AlertView::visibleAlert();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title(), base::Bundle::localizedString("MyDarev_Login_Title"));

    postAutoLoginFailure();  // the box is up: ignored
    EXPECT_EQ(layer->reloginBox(), box);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(ui::AlertView::queuedAlertCount(), 0u);

    env.fastForwardBy(LogicLayer::kTipsMuteSeconds);
    EXPECT_FALSE(tips->mute);

    // Cancelled, the box is forgotten, and the next failure raises a new one.
    ASSERT_TRUE(shown->tapButtonAtIndex(0));
    env.fastForwardBy(0.5);
    EXPECT_EQ(layer->reloginBox(), nullptr);
    postAutoLoginFailure();
    EXPECT_NE(layer->reloginBox(), nullptr);
    EXPECT_NE(ui::AlertView::visibleAlert(), nullptr);
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(LogicLayerTest, MessengerLoginStartsOnlyWhenSwitchedOnWithBothTexts) {
    auto logic = LogicLayer::sharedInstance()->pnLogic;
    ASSERT_NE(logic, nullptr);
    std::vector<std::string> started;
    logic->loginToServer = [&](const std::string& user, const std::string& password,
                               const std::string& code, const std::string& url, PZPasswordType type) {
        started.push_back(user + "|" + password + "|" + code + "|" + url + "|" +
                          std::to_string(static_cast<int>(type)));
    };
    struct Case {
        const char* name;
        bool enabled;
        std::string user, password;
        bool starts;
    };
    const Case cases[] = {
        {"switch off", false, "alice", "pw", false},
        {"no name", true, "", "pw", false},
        {"no password", true, "alice", "", false},
        {"both", true, "alice", "pw", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        started.clear();
        logic->pzLoginUserName.clear();
        logic->pzLoginPassword.clear();
        ZDConfig::setBoolValue(ZividorLogic::kEnableSwitch, c.enabled);
        logic->zividorLoginWithName(c.user, c.password);
        if (c.starts) {
            EXPECT_EQ(started, (std::vector<std::string>{"alice|pw|||0"}));
            EXPECT_EQ(logic->pzLoginUserName, "alice");
            EXPECT_EQ(logic->pzLoginPassword, "pw");
        } else {
            EXPECT_TRUE(started.empty());
            EXPECT_TRUE(logic->pzLoginUserName.empty());
        }
    }
    // Before the messenger core is there, the texts are only remembered.
    logic->loginToServer = nullptr;
    logic->zividorLoginWithName("bob", "pw2");
    EXPECT_EQ(logic->pzLoginUserName, "bob");
}

}  // namespace
