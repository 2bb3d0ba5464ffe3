// The messenger login gate and its login box: the block runs at once, waits for the messenger's
// login (saved token or the box), is dropped by a second tap while one waits, and a cancelled
// box of either kind (the gate's own, the bridge's re-login box) frees the gate.
#include "UI/Chat/ZividorUtil.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "UI/Chat/ChatFixture.h"
#include "UI/Chat/ZDZividorPortableLogin.h"
#include "UI/Login/LoginWrapper.h"
#include "UI/Login/ZDPortableLogin.h"
#include "base/Bundle.h"
#include "base/Data.h"
#include "base/Keychain.h"
#include "base/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/ProgressHUD.h"
#include "ui/TextField.h"

namespace {

using chat_test::Login;

class ZividorUtilTest : public chat_test::ChatTest {
protected:
    void marketplaceLogin() {
        auto account = VADODConfiguration::shareInstance()->accountInfo();
        account->setSid(std::string("sid-1"));
        account->setEcode(std::string("ecode-1"));
        account->setNick(std::string("shopper"));
    }
    void savedMessengerLogin() {
        base::UserDefaults::standard()->setString("shopper", ZividorLogic::kLocalUserIdKey);
        base::Keychain::shared()->set(ZividorLogic::kLocalTokenKey, "shopper", base::Data{'t', 'k'});
    }
    void tap() {
        ZividorUtil::ensureZividorLoginedWithHandler([this] { ++runs; });
    }
    void messengerLoggedIn() {
        bridge->pzHasLogined = 2;
        base::NotificationCenter::defaultCenter().postNotificationName(ZDZividorLoginSuccessNotification);
    }
    int runs = 0;
};

TEST_F(ZividorUtilTest, ALoggedInMessengerRunsTheBlockAtOnceAndDisconnectedAsksToWait) {
    marketplaceLogin();
    bridge->pzHasLogined = 2;
    tap();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ZividorUtil::isPending());

    bridge->pzHasLogined = 1;
    tap();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ZividorUtil::isPending()) << "no login is started, nothing waits";
    EXPECT_TRUE(logins.empty());
}

TEST_F(ZividorUtilTest, ASavedTokenLogsInWithoutABoxAndOnlyTheFirstOfTwoTapsRuns) {
    marketplaceLogin();
    savedMessengerLogin();
    tap();
    tap();  // a second tap while the first waits is dropped
    EXPECT_EQ(logins, (std::vector<Login>{{"shopper", "tk", "", "", 1}}));
    EXPECT_TRUE(ZividorUtil::isPending());
    EXPECT_FALSE(ZividorUtil::shared()->zividorLogin()) << "no box with a saved token";
    EXPECT_TRUE(ZDTipsManager::sharedManager()->isLoading);
    EXPECT_EQ(runs, 0);
    messengerLoggedIn();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ZividorUtil::isPending());
    messengerLoggedIn();
    EXPECT_EQ(runs, 1) << "a later login runs nothing";
}

TEST_F(ZividorUtilTest, WithoutASavedTokenTheLoginBoxAsksAndItsCancelFreesTheGate) {
    marketplaceLogin();
    tap();
    auto box = ZividorUtil::shared()->zividorLogin();
    ASSERT_TRUE(box);
    auto alert = box->loginAlertView();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "帕乐登录");
    ASSERT_TRUE(alert->textFieldAtIndex(0) && alert->textFieldAtIndex(1));
    EXPECT_EQ(alert->textFieldAtIndex(0)->text(), "shopper");
    env.fastForwardBy(1);
    ASSERT_TRUE(alert->isVisible());

    // Login with the password: the bridge logs in with it; the core's success runs the block.
    alert->textFieldAtIndex(1)->setText("pw");
    alert->tapButtonAtIndex(1);
    EXPECT_EQ(logins, (std::vector<Login>{{"shopper", "pw", "", "", 0}}));
    base::NotificationCenter::defaultCenter().postNotificationName(messenger::kPNNotificationLoginSuccess);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ZividorUtil::isPending());
    env.fastForwardBy(1);

    // Next time the shopper cancels: nothing runs and the next tap starts afresh.
    bridge->pzHasLogined = 0;
    tap();
    auto second = ZividorUtil::shared()->zividorLogin();
    ASSERT_TRUE(second && second->loginAlertView());
    env.fastForwardBy(1);
    ASSERT_TRUE(second->loginAlertView()->isVisible());
    second->loginAlertView()->tapButtonAtIndex(0);
    EXPECT_FALSE(ZividorUtil::isPending());
    EXPECT_FALSE(ZividorUtil::shared()->zividorLogin());
    env.fastForwardBy(1);
    tap();
    EXPECT_TRUE(ZividorUtil::isPending());
    EXPECT_TRUE(ZividorUtil::shared()->zividorLogin());
    EXPECT_EQ(runs, 1);
}

// The messenger's login comes in (started by the marketplace login) while the gate's box asks
// for it: the block runs and the box goes, not left over the screen the block opened.
TEST_F(ZividorUtilTest, ALoginThatComesInWhileTheBoxAsksTakesTheBoxAway) {
    marketplaceLogin();
    tap();
    auto box = ZividorUtil::shared()->zividorLogin();
    ASSERT_TRUE(box && box->loginAlertView());
    auto alert = box->loginAlertView();
    env.fastForwardBy(1);
    ASSERT_TRUE(alert->isVisible());
    messengerLoggedIn();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ZividorUtil::isPending());
    env.fastForwardBy(1);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(logins.empty()) << "the box's dismissal logs nobody in";
}

TEST_F(ZividorUtilTest, ACancelledReloginBoxOfTheBridgeFreesTheWaitingGate) {
    marketplaceLogin();
    savedMessengerLogin();
    tap();
    ASSERT_TRUE(ZividorUtil::isPending());
    // The saved token is refused: the bridge asks for the password, and the shopper cancels.
    base::NotificationCenter::defaultCenter().postNotificationName(messenger::kPNNotificationLoginFailed);
    auto relogin = bridge->reloginAlert();
    ASSERT_TRUE(relogin);
    env.fastForwardBy(1);
    ASSERT_TRUE(relogin->isVisible());
    relogin->tapButtonAtIndex(0);
    EXPECT_FALSE(ZividorUtil::isPending()) << "the gate does not wait for a login nobody starts";
    messengerLoggedIn();
    EXPECT_EQ(runs, 0) << "the dropped block stays dropped";
}

TEST_F(ZividorUtilTest, LoggedOutOfTheMarketplaceTheMarketplaceBoxComesFirstAndItsCancelDropsTheBlock) {
    tap();
    EXPECT_TRUE(ZividorUtil::isPending());
    EXPECT_TRUE(ZividorUtil::shared()->isLoginWndShowing);
    auto box = LoginWrapper::currentLoginBox();
    ASSERT_TRUE(box);
    // The messenger logging in while the marketplace box shows does not run the block.
    messengerLoggedIn();
    EXPECT_EQ(runs, 0);
    box->logInCancelled();
    EXPECT_FALSE(ZividorUtil::isPending());
    EXPECT_FALSE(ZividorUtil::shared()->isLoginWndShowing);
}

}  // namespace
