#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SDK/Gateway/KVSecretMgr.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"

namespace {

class ConfigurationTest : public testing::Test {
protected:
    ConfigurationTest() : shippedBundle_(base::Sandbox::bundle()) {}
    ~ConfigurationTest() override {
        base::Sandbox::setBundle(shippedBundle_);
        KVSecretMgr::install(nullptr);
    }

    // Points the app package at a copy of the shipped settings whose bundle version is
    // `version` (each version its own folder, since package files are read once per path).
    void useBundleVersion(const std::string& version) {
        std::string folder = base::appendPath(base::Sandbox::root(), "bundle-" + version);
        ASSERT_TRUE(base::createDirectories(folder));
        ASSERT_TRUE(base::copyItem(base::appendPath(shippedBundle_, "app_config.json"),
                                   base::appendPath(folder, "app_config.json")));
        ASSERT_TRUE(base::Plist::writeFile(base::appendPath(folder, "Info.plist"),
                                           base::Json{{"CFBundleVersion", version}}));
        base::Sandbox::setBundle(folder);
    }

    // A process restart as the configuration sees it: both singletons read the store anew.
    static std::shared_ptr<VADODConfiguration> restart() {
        VADODConfiguration::resetForTesting();
        base::UserDefaults::resetStandardForTesting();
        return VADODConfiguration::shareInstance();
    }

    test::TestEnvironment env;
    std::string shippedBundle_;
};

struct EnvironmentCase {
    int environment;
    std::string bigpipePort;
};

TEST_F(ConfigurationTest, EnvironmentsSetHttpsEndpoints) {
    auto configuration = VADODConfiguration::shareInstance();
    EXPECT_EQ(configuration->environment(), VADODConfiguration::Production);

    // Before any environment is set: production's endpoints, no big-pipe endpoint.
    const std::string productionWap = configuration->wapAPIURL();
    const std::string productionZapi = configuration->zapiAPIURL();
    EXPECT_EQ(configuration->bigpipeURL(), "");

    for (const EnvironmentCase& c : {EnvironmentCase{1, "6080"}, EnvironmentCase{2, "9999"},
                                     EnvironmentCase{3, "9999"}}) {
        SCOPED_TRACE(c.environment);
        configuration->setEnvironment(c.environment);
        EXPECT_EQ(configuration->environment(), c.environment);
        const std::string zapi = configuration->zapiAPIURL();
        const std::string wap = configuration->wapAPIURL();
        const std::string secure = configuration->wapAPISecurityURL();
        const std::string bigpipe = configuration->bigpipeURL();
        for (const std::string& url : {zapi, wap, secure, bigpipe})
            EXPECT_TRUE(url.starts_with("https://")) << url;
        EXPECT_TRUE(zapi.ends_with("/router/rest")) << zapi;
        EXPECT_TRUE(wap.ends_with("/rest/api3.do")) << wap;
        EXPECT_TRUE(secure.ends_with("/rest/api3.do")) << secure;
        EXPECT_TRUE(bigpipe.ends_with(":" + c.bigpipePort + "/rest/bigPipe.do")) << bigpipe;
    }
    EXPECT_EQ(configuration->wapAPIURL(), productionWap);
    EXPECT_EQ(configuration->zapiAPIURL(), productionZapi);

    // An unknown environment is stored but keeps the endpoints in force.
    configuration->setEnvironment(1);
    const std::string preReleaseWap = configuration->wapAPIURL();
    EXPECT_NE(preReleaseWap, productionWap);
    configuration->setEnvironment(5);
    EXPECT_EQ(configuration->environment(), 5);
    EXPECT_EQ(configuration->wapAPIURL(), preReleaseWap);
    EXPECT_TRUE(configuration->bigpipeURL().ends_with(":6080/rest/bigPipe.do"));

    // An explicit endpoint (the loopback sandbox) wins over the environment's.
    configuration->setWapAPIURL("http://127.0.0.1:1234/rest/api3.do");
    EXPECT_EQ(configuration->wapAPIURL(), "http://127.0.0.1:1234/rest/api3.do");
    EXPECT_EQ(configuration->wapAPISecurityURL(), preReleaseWap);
}

TEST_F(ConfigurationTest, UnknownEnvironmentFirstKeepsProductionEndpoints) {
    auto configuration = VADODConfiguration::shareInstance();
    const std::string productionWap = configuration->wapAPIURL();
    EXPECT_TRUE(productionWap.starts_with("https://"));
    configuration->setEnvironment(5);
    EXPECT_EQ(configuration->wapAPIURL(), productionWap);
    EXPECT_EQ(configuration->bigpipeURL(), "");
}

TEST_F(ConfigurationTest, BigpipePortIsStoredPerEnvironment) {
    auto configuration = VADODConfiguration::shareInstance();
    configuration->setEnvironment(3);
    const std::string standard = configuration->bigpipeURL();
    ASSERT_NE(standard.find(":9999/"), std::string::npos);

    configuration->setBigpipePort("8080");
    std::string replaced = standard;
    replaced.replace(standard.find("9999"), 4, "8080");
    EXPECT_EQ(configuration->bigpipeURL(), replaced);
    EXPECT_EQ(base::UserDefaults(base::UserDefaults::defaultPath())
                  .stringForKey("kUserDefaultsKeyForBigpipePort3"),
              "8080");  // saved at once

    configuration->setEnvironment(2);  // another environment has no port of its own
    EXPECT_EQ(configuration->bigpipePort(), "");
    EXPECT_NE(configuration->bigpipeURL().find(":9999/"), std::string::npos);

    configuration = restart();
    configuration->setEnvironment(3);
    EXPECT_EQ(configuration->bigpipeURL(), replaced);
    configuration->setBigpipePort("");
    EXPECT_EQ(configuration->bigpipeURL(), standard);
    EXPECT_FALSE(base::UserDefaults(base::UserDefaults::defaultPath())
                     .stringForKey("kUserDefaultsKeyForBigpipePort3"));
}

TEST_F(ConfigurationTest, DeviceIdHoldsOnlyForItsVersionAndAppKey) {
    useBundleVersion("2.1a");
    auto configuration = VADODConfiguration::shareInstance();
    configuration->setAppKey("AppKeyX");
    EXPECT_EQ(configuration->deviceID(), std::nullopt);

    configuration->setDeviceID("DEV-21");
    EXPECT_EQ(configuration->deviceID(), "DEV-21");
    EXPECT_EQ(configuration->networkSDKOldDeviceId(), "DEV-21");

    // Saved at once, under the keys the older installs read.
    base::UserDefaults onDisk(base::UserDefaults::defaultPath());
    EXPECT_EQ(onDisk.stringForKey("devicdID key"), "DEV-21");
    EXPECT_EQ(onDisk.stringForKey("devicdID version key"), "2.1a");
    EXPECT_EQ(onDisk.stringForKey("device app key"), "AppKeyX");
    EXPECT_EQ(onDisk.stringForKey("kVADODNetworkSDKOldDeviceIdKey"), "DEV-21");

    useBundleVersion("2.2");
    EXPECT_EQ(configuration->deviceID(), std::nullopt);

    useBundleVersion("2.1A");  // letter case does not matter, for the key neither
    configuration->setAppKey("appkeyx");
    EXPECT_EQ(configuration->deviceID(), "DEV-21");
    configuration->setAppKey("AnotherKey");
    EXPECT_EQ(configuration->deviceID(), std::nullopt);

    configuration->setAppKey("AppKeyX");
    configuration = restart();
    configuration->setAppKey("AppKeyX");
    EXPECT_EQ(configuration->deviceID(), "DEV-21");

    // Clearing drops the id but keeps the last registered one for the next registration.
    configuration->setDeviceID("");
    EXPECT_EQ(configuration->deviceID(), std::nullopt);
    EXPECT_EQ(configuration->networkSDKOldDeviceId(), "DEV-21");
    EXPECT_FALSE(
        base::UserDefaults(base::UserDefaults::defaultPath()).stringForKey("devicdID key"));

    configuration->setNetworkSDKOldDeviceId("");
    EXPECT_EQ(configuration->networkSDKOldDeviceId(), "");
}

TEST_F(ConfigurationTest, ClockOffsetIsRestoredAndDoesNotWrap) {
    EXPECT_EQ(VADODConfiguration::shareInstance()->timestampOffset(), 0);

    // Thirty days ahead: beyond what a 32-bit millisecond count can hold.
    const double thirtyDays = 30 * 24 * 3600 + 0.25;
    auto store = base::UserDefaults::standard();
    store->setDouble(thirtyDays, "server time date offset key in userDefaults");
    ASSERT_TRUE(store->synchronize());

    auto configuration = restart();
    EXPECT_EQ(configuration->timestampOffset(), thirtyDays);
    configuration->setTimestampOffset(-thirtyDays);
    EXPECT_EQ(configuration->timestampOffset(), -thirtyDays);
}

class RecordingSecretManager final : public KVSecretMgr {
public:
    std::optional<std::string> getAppKeyWithIos() override {
        return "managed-key@" + std::to_string(environment);
    }
    bool KVSetAPIEnvironment(int value) override {
        environment = value;
        return true;
    }
    int environment = 0;
};

TEST_F(ConfigurationTest, SafeSecretModeAsksTheSecretManager) {
    auto configuration = VADODConfiguration::shareInstance();
    configuration->setAppKey("stored-key");
    configuration->setSafeSecret(true);
    EXPECT_EQ(configuration->appKey(), std::nullopt);  // no manager installed

    auto manager = std::make_shared<RecordingSecretManager>();
    KVSecretMgr::install(manager);
    EXPECT_EQ(configuration->appKey(), "managed-key@0");  // production: no environment sent
    configuration->setEnvironment(2);
    EXPECT_EQ(configuration->appKey(), "managed-key@2");

    configuration->setSafeSecret(false);
    EXPECT_EQ(configuration->appKey(), "stored-key");
}

TEST(ConfigurationDates, FormatAndParse) {
    // TZ is Asia/Shanghai in the test run.
    EXPECT_EQ(vadodStringWithFormat(1, ""), "08:00:01");
    EXPECT_EQ(vadodStringWithFormat(86400 + 3600, "yyyy-MM-dd HH:mm"), "1970-01-02 09:00");
    EXPECT_EQ(vadodStringWithFormat(1, ""), "08:00:01");  // the empty format again

    EXPECT_EQ(vadodDateFromString("1970-01-02 09:00", "yyyy-MM-dd HH:mm"), 86400 + 3600);
    EXPECT_EQ(vadodDateFromString("08:00:02", ""), 2);
    EXPECT_EQ(vadodDateFromString("2023-02-30", "yyyy-MM-dd"), std::nullopt);

    EXPECT_EQ(vadodDateFromString("02 janv. 1970", "dd MMM yyyy", "fr_FR"), 86400 - 8 * 3600);
    // The last locale given stays in force for that helper only.
    EXPECT_EQ(vadodDateFromString("03 janv. 1970", "dd MMM yyyy", std::nullopt),
              2 * 86400 - 8 * 3600);
    EXPECT_EQ(vadodDateFromString("03 janv. 1970", "dd MMM yyyy"), std::nullopt);
}

}  // namespace
