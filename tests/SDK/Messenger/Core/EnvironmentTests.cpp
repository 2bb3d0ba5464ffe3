// The messenger environment's login state kept outside the store.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SDK/Messenger/Core/ZividorKitConfig.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "base/AppLog.h"
#include "base/AudioSession.h"
#include "base/Bundle.h"
#include "base/Date.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Keychain.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"

using messenger::DataEnvironment;

namespace {

class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override { DataEnvironment::sharedDataEnvironment().reset(); }
    void TearDown() override { DataEnvironment::sharedDataEnvironment().reset(); }
};

TEST_F(EnvironmentTest, SitePrefixesConvertBothWaysAndLeaveOtherIdsAlone) {
    struct Case {
        std::string in, pn, pz;
    } cases[] = {
        {"derodizualice", "rorivorualice", "derodizualice"},
        {"rorivorualice", "rorivorualice", "derodizualice"},
        {"alice", "alice", "alice"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataEnvironment::getPNIdFromPZId(c.in), c.pn) << c.in;
        EXPECT_EQ(DataEnvironment::getPZIdFromPNId(DataEnvironment::getPNIdFromPZId(c.in)), c.pz) << c.in;
    }
    // An id of 8 characters or fewer keeps its whole text without the site.
    base::UserDefaults::standard()->setString("rorivoru", DataEnvironment::kUserIdKey);
    EXPECT_EQ(DataEnvironment::sharedDataEnvironment().getUserIdWithoutSite(), "rorivoru");
}

TEST_F(EnvironmentTest, TheLoginListKeepsFiveNewestFirstAndAKnownNameKeepsItsPicture) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    for (int i = 1; i <= 6; ++i)
        environment.insertLoginUser("rorivoruu" + std::to_string(i), "name" + std::to_string(i),
                                    "url" + std::to_string(i));
    auto users = environment.getLoginUsers();
    ASSERT_EQ(users.size(), 5u);
    EXPECT_EQ(users[0], base::Json::array({"rorivoruu6", "name6", "url6"}));
    EXPECT_EQ(users[4], base::Json::array({"rorivoruu2", "name2", "url2"}));  // the first went

    environment.insertLoginUser("rorivoruu3b", "name3", std::nullopt);
    users = environment.getLoginUsers();
    ASSERT_EQ(users.size(), 5u);
    EXPECT_EQ(users[0], base::Json::array({"rorivoruu3b", "name3", "url3"}));
    environment.updateLoginUser("rorivoruu3b", "");  // an empty URL changes nothing
    environment.updateLoginUser("rorivoruu3b", "new");
    EXPECT_EQ(environment.getLoginUsers()[0][2], "new");
    environment.deleteLoginUserWithUserID("rorivoruu3b");
    EXPECT_EQ(environment.getLoginUsers().size(), 4u);
}

TEST_F(EnvironmentTest, TokensVersionsAndTheClientId) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    base::AppLogCapture log;
    EXPECT_EQ(environment.getTokenForUser(""), std::nullopt);
    environment.setTokenForUser("", "rorivorualice");  // refused
    EXPECT_EQ(environment.getTokenForUser("rorivorualice"), std::nullopt);
    environment.setToken("first");
    const auto hashed = environment.getSelfHashToken();
    EXPECT_EQ(environment.getSelfHashToken(), hashed);
    environment.setToken("second");
    EXPECT_NE(environment.getSelfHashToken(), hashed);
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("second"), std::string::npos) << line;

    messenger::ZividorKitConfig::initConfigWithType(4);
    EXPECT_EQ(environment.getCurrentAppVer(), "2.1.1_VEDORU_ZD");
    environment.setCurrentAppVer("9.9");
    EXPECT_EQ(environment.getCurrentAppVer(), "9.9");
    messenger::ZividorKitConfig::initConfigWithType(0);

    const auto uuid = environment.getClientUUID();
    EXPECT_FALSE(uuid.empty());
    EXPECT_EQ(environment.getClientUUID(), uuid);
}

// The user's switches and settings, with the own user info in a store on a real file.
class EnvironmentSettingsTest : public EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        base::UserDefaults::standard()->setString("rorivorualice", DataEnvironment::kUserIdKey);
        ASSERT_TRUE(DataEnvironment::sharedDataEnvironment().openStore(
            base::appendPath(base::Sandbox::root(), "settings.sqlite")));
    }
    test::TestEnvironment env_;
};

TEST_F(EnvironmentSettingsTest, MessageSwitchesFollowTheOwnUserInfoAndAreOffWithoutOne) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    struct Case {
        const char* field;
        bool (DataEnvironment::*ask)();
    } cases[] = {{"apns_status", &DataEnvironment::needPushMessage},
                 {"useTTS", &DataEnvironment::needPlayTTS},
                 {"messageSound", &DataEnvironment::needPlayMessageSound},
                 {"messageVibration", &DataEnvironment::needPlayMessageVibrate}};
    for (const auto& c : cases) EXPECT_FALSE((environment.*c.ask)()) << c.field;  // no user info
    environment.updateUserInfo();
    auto info = environment.getUserInfo();
    ASSERT_NE(info, nullptr);
    for (const auto& c : cases) {
        // Each switch answers its own field only.
        for (const auto& other : cases) info->setValueForKey(other.field, std::string(other.field) != c.field);
        ASSERT_TRUE(environment.saveCoreData());
        EXPECT_FALSE((environment.*c.ask)()) << c.field;
        info->setValueForKey(c.field, true);
        EXPECT_TRUE((environment.*c.ask)()) << c.field;
    }
}

TEST_F(EnvironmentSettingsTest, TheDisplayNameFallsBackFromNameToNickToTheBareId) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    EXPECT_EQ(environment.getUserDisplayName(), "alice");  // no user info yet
    environment.updateUserInfo();
    auto info = environment.getUserInfo();
    ASSERT_NE(info, nullptr);
    struct Case {
        const char *name, *nick, *shown;
    } cases[] = {{"Alice", "ali", "Alice"}, {"", "ali", "ali"}, {"", "", "alice"}};
    for (const auto& c : cases) {
        info->setValueForKey("name", std::string(c.name));
        info->setValueForKey("kvnick", std::string(c.nick));
        EXPECT_EQ(environment.getUserDisplayName(), c.shown) << c.name << "/" << c.nick;
    }
}

TEST_F(EnvironmentSettingsTest, ServerSettingsLaunchByUrlStyleAndAudioCategory) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    EXPECT_TRUE(environment.getUserSettingByKey("msgRemind").is_null());
    base::UserDefaults::standard()->setObject(base::Json{{"msgRemind", "1"}, {"addFriend", 2}}, "UserSettingInfo");
    EXPECT_EQ(environment.getUserSettingByKey("msgRemind"), "1");
    EXPECT_EQ(environment.getUserSettingByKey("addFriend"), 2);
    EXPECT_TRUE(environment.getUserSettingByKey("other").is_null());

    EXPECT_FALSE(environment.isOpenUrlLaunch());
    environment.setOpenUrlLaunch(base::Json{{"from", "share"}, {"id", "42"}});
    EXPECT_TRUE(environment.isOpenUrlLaunch());
    EXPECT_EQ(environment.openUrlParam()["id"], "42");
    environment.clearOpenUrlLauch();
    EXPECT_FALSE(environment.isOpenUrlLaunch());
    EXPECT_TRUE(environment.openUrlParam().is_null());

    EXPECT_FALSE(environment.IsDefaultMessageUIStyle());
    environment.setMessageUIStyle(true);
    EXPECT_TRUE(environment.IsDefaultMessageUIStyle());
    EXPECT_EQ(environment.getAudioCategory(), base::kAudioSessionCategoryPlayback);
    environment.setAudioCategory(base::kAudioSessionCategoryAmbient);
    EXPECT_EQ(environment.getAudioCategory(), base::kAudioSessionCategoryAmbient);
}

TEST_F(EnvironmentSettingsTest, VersionsHostsServerClockGatewayTokensAndTheOlderVersionsFlags) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    EXPECT_EQ(environment.getLatestVersionUrl(), std::nullopt);
    environment.saveVersionInfo("3.0.1", "https://dl.example/3.0.1", "修复了若干问题");
    EXPECT_EQ(environment.getLatestVersion(), "3.0.1");
    EXPECT_EQ(environment.getLatestVersionUrl(), "https://dl.example/3.0.1");
    EXPECT_EQ(environment.getLatestVersionDesc(), "修复了若干问题");
    EXPECT_EQ(environment.getWebServerHost(), std::nullopt);
    environment.setWebServerHost("https://web.example");
    EXPECT_EQ(environment.getWebServerHost(), "https://web.example");

    // The device is 90 s ahead of the server; the clock is virtual, so nothing moves between
    // the reads.
    const int64_t device = int64_t(std::floor(base::Date::now().timeIntervalSince1970()));
    environment.setServerTimeInterval(90);
    EXPECT_EQ(environment.getServerTime().timeIntervalSince1970(), double(device - 90));
    EXPECT_EQ(environment.getServerUTCTimeString(), std::to_string(device - 90));

    // Gateway tokens: per user, only in the keychain, gone with a logout by hand.
    environment.setZOzeToken("gateway-secret", "");
    environment.setZOzeToken("", "rorivorualice");
    EXPECT_EQ(environment.getZOzeToken("rorivorualice"), std::nullopt);
    environment.setZOzeToken("gateway-secret", "rorivorualice");
    EXPECT_EQ(environment.getZOzeToken("rorivorualice"), "gateway-secret");
    EXPECT_EQ(environment.getZOzeToken("rorivorubob"), std::nullopt);
    EXPECT_EQ(environment.getZOzeToken(""), std::nullopt);
    base::UserDefaults::standard()->synchronize();
    const auto defaultsFile = base::readFile(base::UserDefaults::defaultPath());
    ASSERT_TRUE(defaultsFile);
    EXPECT_EQ(std::string(defaultsFile->begin(), defaultsFile->end()).find("gateway-secret"), std::string::npos);
    environment.manualLogout();
    EXPECT_EQ(environment.getZOzeToken("rorivorualice"), std::nullopt);

    EXPECT_FALSE(environment.HasSyncOldVersionDoderedMsg("rorivorualice"));
    environment.setSyncOldVersionDoderedMsgDone("rorivorualice");
    environment.setSyncOldVersionDoderedMsgDone("rorivorucarol");
    EXPECT_TRUE(environment.HasSyncOldVersionDoderedMsg("rorivorualice"));
    EXPECT_TRUE(environment.HasSyncOldVersionDoderedMsg("rorivorucarol"));
    EXPECT_FALSE(environment.HasSyncOldVersionDoderedMsg("rorivorubob"));
}

}  // namespace
