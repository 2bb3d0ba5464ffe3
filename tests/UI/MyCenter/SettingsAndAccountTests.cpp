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

}  // namespace
