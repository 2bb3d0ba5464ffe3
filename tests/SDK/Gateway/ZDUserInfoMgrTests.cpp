#include <gtest/gtest.h>

#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "base/Device.h"
#include "base/UserDefaults.h"

namespace {

void setTablet(bool tablet) {
    base::Device::update([tablet](base::DeviceFacts& facts) {
        facts.idiom = tablet ? base::UserInterfaceIdiom::Tablet : base::UserInterfaceIdiom::Phone;
    });
}

TEST(ZDUserInfoMgrTest, LastLoginNamePrefersTheSessionAndTabletsKnowOnlyIt) {
    auto account = VADODConfiguration::shareInstance()->accountInfo();
    EXPECT_EQ(ZDUserInfoMgr::lastLoginUserName(), "");
    ZDUserInfoMgr::saveLastLoginUserName("saved");
    EXPECT_EQ(ZDUserInfoMgr::lastLoginUserName(), "saved");
    EXPECT_EQ(base::UserDefaults::standard()->stringForKey("keyUserinfoUsernick"), "saved");
    setTablet(true);
    EXPECT_EQ(ZDUserInfoMgr::lastLoginUserName(), "");
    account->setNick("session");
    EXPECT_EQ(ZDUserInfoMgr::lastLoginUserName(), "session");
    setTablet(false);
    EXPECT_EQ(ZDUserInfoMgr::lastLoginUserName(), "session");
    account->setNick(std::nullopt);
    ZDUserInfoMgr::removeLastLoginUserName();
    EXPECT_EQ(ZDUserInfoMgr::lastLoginUserName(), "");
}

TEST(ZDUserInfoMgrTest, SingleSignOnFlagAndToken) {
    ZDUserInfoMgr::writeSSOLoginFlag(true);
    EXPECT_TRUE(ZDUserInfoMgr::userLoginSSO());
    setTablet(true);
    EXPECT_FALSE(ZDUserInfoMgr::userLoginSSO());
    setTablet(false);

    EXPECT_EQ(ZDUserInfoMgr::userToken(), "");
    VADODConfiguration::shareInstance()->accountInfo()->setLoginToken("token");
    EXPECT_EQ(ZDUserInfoMgr::userToken(), "token");
}

}  // namespace
