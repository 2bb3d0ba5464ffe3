// The messenger environment's login state kept outside the store.
#include <gtest/gtest.h>

#include <string>

#include "SDK/Messenger/Core/ZividorKitConfig.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "base/AppLog.h"
#include "base/Json.h"
#include "base/UserDefaults.h"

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

}  // namespace
