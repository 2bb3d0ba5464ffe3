// The fixed-user re-login alert of the messenger: it shows a name it will not change, takes a
// password, and always logs in with the name it was made with.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/UIDeviceEX.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "UI/Login/ZDLogInLockUserAlertView.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "support/TestEnvironment.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

class Recorder final : public ZDLogInAlertViewDelegate {
public:
    void logInAlertViewLogInWithUserIDPassword(ui::AlertView* alert, const std::string& user,
                                               const std::string& password) override {
        log.push_back("login " + user + " " + password);
        lastAlert = alert;
    }
    void logInCancelled() override { log.push_back("cancelled"); }
    std::vector<std::string> log;
    ui::AlertView* lastAlert = nullptr;
};

class LockUserAlertTest : public testing::TestWithParam<const char*> {
protected:
    LockUserAlertTest() {
        base::Device::update([](base::DeviceFacts& facts) { facts.systemVersion = GetParam(); });
        VADODConfiguration::shareInstance()->accountInfo()->setNick("session-nick");
        window->makeKeyAndVisible();
    }
    std::shared_ptr<ZDLogInLockUserAlertView> show() {
        auto alert = ZDLogInLockUserAlertView::initWithUserName("pz-user");
        alert->mDelegate = recorder;
        alert->show();
        env.fastForwardBy(0.5);
        return alert;
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_P(LockUserAlertTest, LogsInWithItsOwnNameAndNeedsAPassword) {
    bool styled = DeviceSystemMajorVersion() >= 5;
    auto alert = show();
    EXPECT_EQ(alert->title(), "帕乐登录");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), base::Bundle::localizedString("MyDarev_Login"));
    // From version 5 on the disabled field shows the session's nick, before it the given name.
    EXPECT_EQ(alert->userTextField()->text(), styled ? "session-nick" : "pz-user");
    EXPECT_FALSE(alert->userTextField()->isEnabled());
    EXPECT_TRUE(alert->passwordTextField()->isFirstResponder());
    EXPECT_TRUE(alert->passwordTextField()->isSecureTextEntry());

    ASSERT_TRUE(alert->tapButtonAtIndex(1));  // no password: stays open, nobody told
    env.fastForwardBy(0.5);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(recorder->log.empty());

    ASSERT_TRUE(ui::Keyboard::typeText("secret"));
    ASSERT_TRUE(alert->tapButtonAtIndex(1));
    env.fastForwardBy(0.5);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"login pz-user secret"}));
    EXPECT_EQ(recorder->lastAlert, alert.get());
    EXPECT_FALSE(alert->isVisible());

    auto again = show();
    ASSERT_TRUE(again->tapButtonAtIndex(0));
    env.fastForwardBy(0.5);
    ASSERT_EQ(recorder->log.size(), 2u);
    EXPECT_EQ(recorder->log.back(), "cancelled");
}

INSTANTIATE_TEST_SUITE_P(SystemVersions, LockUserAlertTest, testing::Values("7.0.3", "4.3"));

}  // namespace
