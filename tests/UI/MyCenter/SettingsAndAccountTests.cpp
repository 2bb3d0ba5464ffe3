// The shopper's stored settings and the account tab page.
#include "UI/MyCenter/MyDarevViewController.h"
#include "UI/Order/ZDSplitOrderViewController.h"
#include "UI/MyCenter/ZDSettingManager.h"

#include <iterator>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Assist/ZDURLCache.h"
#include "SDK/Gateway/GatewaySandbox.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "support/TestEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

TEST(ZDSettingManagerTest, DefaultsWhenNeverSetAndStoredValuesAfter) {
    test::TestEnvironment env;
    EXPECT_EQ(ZDSettingManager::getImageQuality(), 0);
    EXPECT_TRUE(ZDSettingManager::getPushStatus());
    EXPECT_EQ(ZDSettingManager::getPushStartTime(), 0);
    EXPECT_EQ(ZDSettingManager::getPushEndTime(), 23);
    EXPECT_EQ(ZDSettingManager::getSinaWeiboAccount(), "");

    ZDSettingManager::setPushStatus(false);
    ZDSettingManager::setPushStartTime(8);
    ZDSettingManager::setPushEndTime(0);
    ZDSettingManager::setTXWeiboAccount("tx-nick");
    EXPECT_FALSE(ZDSettingManager::getPushStatus());
    EXPECT_EQ(ZDSettingManager::getPushStartTime(), 8);
    EXPECT_EQ(ZDSettingManager::getPushEndTime(), 0);
    EXPECT_EQ(ZDSettingManager::getTXWeiboAccount(), "tx-nick");
}

TEST(ZDSettingManagerTest, NormalQualityUsesWebPAndLowResolutionOthersHighResolution) {
    test::TestEnvironment env;
    struct Case {
        int quality;
        bool highResolution;
        bool strategy;
    };
    for (const Case& c : {Case{2, false, true}, Case{1, true, false}, Case{0, true, false}}) {
        SCOPED_TRACE(c.quality);
        ZDSettingManager::setImageQuality(c.quality);
        EXPECT_EQ(ZDSettingManager::getImageQuality(), c.quality);
        EXPECT_EQ(KVSDKEX::isHighResolutionMode(), c.highResolution);
        EXPECT_EQ(ZDURLCache::sharedCache()->imageQualityStrategy() != nullptr, c.strategy);
    }
}

TEST(MyDarevViewControllerTest, FollowsTheLoginStateAndOpensTheLoginScreen) {
    test::TestEnvironment env;
    test::GatewaySandbox sandbox;
    auto window = ui::Window::create();
    auto page = MyDarevViewController::create();
    window->setRootViewController(page);
    window->makeKeyAndVisible();
    ASSERT_TRUE(page->accountLabel());
    EXPECT_EQ(page->accountLabel()->text(), base::Bundle::localizedString("MyDarev_account_logged_out"));

    page->accountButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    auto presented = page->presentedViewController();
    ASSERT_TRUE(presented);
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(presented);
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(std::dynamic_pointer_cast<MyDarevLoginViewController>(navigation->topViewController()));

    auto session = sandbox.road().createSession("buyer01");
    auto account = VADODAccountInfo::shareInstance();
    account->setNick("buyer01");
    account->setSid(session.sid);
    account->setEcode(session.ecode);
    ASSERT_TRUE(ZAPI::isLoggedIn());
    base::NotificationCenter::defaultCenter().postNotificationName(KV_NOTIFICATION_USER_LOGGED_IN);
    EXPECT_EQ(page->accountLabel()->text(),
              base::Bundle::localizedString("MyDarev_account_nick") + "buyer01");
    EXPECT_EQ(page->accountButton()->titleForState(ui::ControlStateNormal),
              base::Bundle::localizedString("MyDarev_logout"));
}

// The order entries open the bought-orders list of their state.
TEST(MyDarevViewControllerTest, OrderEntriesOpenTheListOfTheirState) {
    test::TestEnvironment env;
    auto window = ui::Window::create();
    auto page = MyDarevViewController::create();
    auto navigation = ui::NavigationController::withRootViewController(page);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    ASSERT_EQ(page->orderButtons().size(), 4u);
    const std::pair<std::string, int> entries[] = {{"待付款", ZDSplitOrderViewController::kAwaitingPayment},
                                                   {"待发货", ZDSplitOrderViewController::kAwaitingShipment},
                                                   {"待收货", ZDSplitOrderViewController::kAwaitingReceipt},
                                                   {"已完成", ZDSplitOrderViewController::kFinished}};
    for (size_t k = 0; k < std::size(entries); ++k) {
        SCOPED_TRACE(entries[k].first);
        EXPECT_EQ(page->orderButtons()[k]->titleForState(ui::ControlStateNormal), entries[k].first);
        page->orderButtons()[k]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        env.runUntilIdle();
        auto list = std::dynamic_pointer_cast<ZDSplitOrderViewController>(navigation->topViewController());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->orderType(), entries[k].second);
        navigation->popToViewController(page, false);
        env.runUntilIdle();
    }
}

}  // namespace
