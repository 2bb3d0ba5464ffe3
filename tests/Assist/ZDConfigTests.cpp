#include "Assist/ZDConfig.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDProjectConfiguration.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/AppLog.h"
#include "base/AppSettings.h"
#include "base/Exception.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {

TEST(ZDConfigTest, ReadingBeforeSetUpThrowsOnlyFromGet) {
    try {
        ZDConfig::get("ZC_TIMEOUT_ZDS");
        FAIL() << "get before set-up must throw";
    } catch (const base::Exception& e) {
        EXPECT_EQ(e.name(), "ConfigNotInitialize");
        EXPECT_EQ(e.reason(), "config not initialize");
    }
    // The typed getters answer empty values instead.
    EXPECT_EQ(ZDConfig::integerValue("ZC_TIMEOUT_ZDS"), 0);
    EXPECT_EQ(ZDConfig::floatValue("ZC_TIMEOUT_ZDS"), 0);
    EXPECT_FALSE(ZDConfig::boolValue("ZC_DEBUG"));
    EXPECT_FALSE(ZDConfig::stringValue("ZP_TTID"));
    EXPECT_FALSE(ZDConfig::has("ZP_TTID"));
    EXPECT_FALSE(ZDConfig::getAll());
    // clear does not create the store.
    ZDConfig::clear();
    EXPECT_THROW(ZDConfig::get("ZP_TTID"), base::Exception);
}

TEST(ZDConfigTest, MissingKeyAfterClearIsLoggedAndNull) {
    ZDConfig::setIntegerValue("ZC_TIMEOUT_ZDS", 20);
    ZDConfig::clear();
    base::AppLogCapture log;
    EXPECT_TRUE(ZDConfig::get("ZC_TIMEOUT_ZDS").is_null());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"InvaildKeyValue ZC_TIMEOUT_ZDS is nil"});
    EXPECT_EQ(ZDConfig::getAll(), base::Json::object());
}

TEST(ZDConfigTest, TypedGettersConvertLikeThePlatform) {
    ZDConfig::setValue("ZC_VADOD_ENVIRONMENT", "2");
    ZDConfig::setIntegerValue("ZP_DB_VERSION", 2);
    ZDConfig::setBoolValue("ZP_DODERED_ENABLE", true);
    ZDConfig::setValue("ZC_RATIO", 0.75);
    ZDConfig::setValue("ZC_USER_TRACK_MAPLIST", base::Json{{"Home", "page_home"}});
    ZDConfig::setValue("ZC_LIST", base::Json::array({1, 2}));

    EXPECT_EQ(ZDConfig::integerValue("ZC_VADOD_ENVIRONMENT"), 2);  // numeric text
    EXPECT_EQ(ZDConfig::integerValue("ZP_DB_VERSION"), 2);
    EXPECT_EQ(ZDConfig::integerValue("ZP_DODERED_ENABLE"), 1);
    EXPECT_TRUE(ZDConfig::boolValue("ZP_DODERED_ENABLE"));
    EXPECT_TRUE(ZDConfig::boolValue("ZP_DB_VERSION"));
    EXPECT_DOUBLE_EQ(ZDConfig::floatValue("ZC_RATIO"), 0.75);
    EXPECT_EQ(ZDConfig::stringValue("ZC_VADOD_ENVIRONMENT"), "2");
    EXPECT_EQ(ZDConfig::stringValue("ZP_DB_VERSION"), "2");
    EXPECT_FALSE(ZDConfig::stringValue("ZC_LIST"));
    EXPECT_EQ(ZDConfig::dictionaryValue("ZC_USER_TRACK_MAPLIST"), (base::Json{{"Home", "page_home"}}));
    EXPECT_FALSE(ZDConfig::dictionaryValue("ZC_LIST"));
    EXPECT_EQ(ZDConfig::arrayValue("ZC_LIST"), base::Json::array({1, 2}));
    EXPECT_FALSE(ZDConfig::arrayValue("ZC_USER_TRACK_MAPLIST"));
    EXPECT_EQ(ZDConfig::get("ZP_DB_VERSION"), 2);
    EXPECT_TRUE(ZDConfig::has("ZC_LIST"));
    EXPECT_FALSE(ZDConfig::has("ZC_NOT_SET"));
    EXPECT_EQ(ZDConfig::integerValue("ZC_NOT_SET"), 0);
}

TEST(ZDConfigTest, AddMergesAndOverwrites) {
    ZDConfig::clear();
    ZDConfig::setValue("ZP_APP_KEY", "111");
    ZDConfig::setValue("ZP_TTID", "201200@client");
    ZDConfig::add({{"ZP_APP_KEY", "222"}, {"ZC_TIMEOUT_WHT", 20}});
    EXPECT_EQ(ZDConfig::getAll(),
              (base::Json{{"ZP_APP_KEY", "222"}, {"ZP_TTID", "201200@client"}, {"ZC_TIMEOUT_WHT", 20}}));
    ZDConfig::setValue("ZP_TTID", nullptr);  // null removes
    EXPECT_FALSE(ZDConfig::has("ZP_TTID"));
}

TEST(ZDConfigTest, ConcurrentWritersAndReadersSeeWholeValues) {
    ZDConfig::setValue("ZC_COUNTER", "0");
    for (int t = 0; t < 4; ++t)
        ZDConfig::setValue("ZC_KEY_" + std::to_string(t), base::Json::array({-1, -1}));
    std::atomic<bool> torn{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &torn] {
            for (int i = 0; i < 500; ++i) {
                ZDConfig::setValue("ZC_KEY_" + std::to_string(t), base::Json::array({i, i}));
                base::Json read = ZDConfig::get("ZC_KEY_" + std::to_string((t + 1) % 4));
                if (read.size() != 2 || read[0] != read[1])
                    torn = true;
                ZDConfig::integerValue("ZC_COUNTER");
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(torn);
    EXPECT_EQ(ZDConfig::get("ZC_KEY_3"), base::Json::array({499, 499}));
}

TEST(ZDProjectConfigurationTest, FoldersAreLookedUpOnceFromTheSandbox) {
    const std::string documents = base::Sandbox::documents();
    const std::string library = base::Sandbox::library();
    EXPECT_EQ(ZDProjectConfiguration::docDir(), documents);
    EXPECT_EQ(ZDProjectConfiguration::libDir(), library);
    EXPECT_TRUE(base::isDirectory(ZDProjectConfiguration::docDir()));

    // Kept for the life of the process, whatever happens to the sandbox afterwards.
    const std::string root = base::Sandbox::root();
    base::Sandbox::setRoot(base::appendPath(root, "elsewhere"));
    EXPECT_EQ(ZDProjectConfiguration::docDir(), documents);
    EXPECT_EQ(ZDProjectConfiguration::libDir(), library);
    base::Sandbox::setRoot(root);
}

TEST(ZDProjectConfigurationTest, GatewaySetUpFromTheConfigurationStore) {
    ZDConfig::add(base::Json{{"ZC_DEBUG", true},
                             {"ZC_VADOD_ENVIRONMENT", "2"},
                             {"ZP_APP_KEY", "app-key"},
                             {"ZP_APP_SECRET", "0123456789abcdef0123456789abcdef"},
                             {"ZP_TTID", "700145@darev"}});
    ZDProjectConfiguration configuration;
    configuration.setZOZEEnv();
    auto gateway = VADODConfiguration::shareInstance();
    EXPECT_TRUE(openSDKLogIsOn());
    EXPECT_EQ(gateway->environment(), 2);
    EXPECT_EQ(gateway->appKey(), "app-key");
    EXPECT_EQ(gateway->appSecret(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(gateway->wapTTID(), "700145@darev");

    // A secret of the wrong length stops the start-up with the gateway's own exception.
    ZDConfig::setValue("ZP_APP_SECRET", "too-short");
    try {
        configuration.setZOZEEnv();
        ADD_FAILURE() << "no exception";
    } catch (const base::Exception& e) {
        EXPECT_EQ(e.name(), "InvalidAppSecret");
        EXPECT_EQ(e.reason(), "App Secret must be 32 characters");
    }
}

TEST(AppSettingsTest, ReadsThePackageSettingsFile) {
    const std::string original = base::Sandbox::bundle();
    EXPECT_TRUE(base::AppSettings::value("secretRoutines").is_object());
    EXPECT_TRUE(base::AppSettings::value("noSuchKey").is_null());

    // Another package without the file: every key is missing.
    std::string package = base::appendPath(base::Sandbox::root(), "package");
    base::createDirectories(package);
    base::Sandbox::setBundle(package);
    EXPECT_EQ(base::AppSettings::all(), base::Json::object());
    EXPECT_TRUE(base::AppSettings::value("secretRoutines").is_null());

    // A malformed file reads as empty too.
    std::string broken = base::appendPath(base::Sandbox::root(), "broken");
    base::createDirectories(broken);
    base::writeFileAtomically(base::appendPath(broken, "app_config.json"), std::string_view("{\"a\": "));
    base::Sandbox::setBundle(broken);
    EXPECT_EQ(base::AppSettings::all(), base::Json::object());
    base::Sandbox::setBundle(original);
}

}  // namespace
