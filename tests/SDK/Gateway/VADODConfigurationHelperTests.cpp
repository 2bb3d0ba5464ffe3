// The server clock and the device registration, against the sandbox's gateway over real HTTP,
// on the virtual clock (the road's clock follows it).
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "GatewaySandbox.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODConfigurationHelper.h"
#include "SDK/Gateway/VADODDevice.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/VADODNetworkSDKUtil.h"
#include "support/TestEnvironment.h"
#include "base/Application.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/UserDefaults.h"

namespace {

constexpr char kTimestampAPI[] = "zoze.common.getTimestamp";
constexpr char kNewDeviceIdAPI[] = "zoze.sys.newDeviceId";
constexpr char kOffsetKey[] = "server time date offset key in userDefaults";

std::string text(const std::string& value) { return value; }
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

class ConfigurationHelperTest : public testing::Test {
protected:
    size_t callCount(const char* api) { return gateway.road().calls(api).size(); }
    // The store as a new process would read it (what was saved).
    static base::Json saved(const std::string& key) {
        return base::UserDefaults(base::UserDefaults::defaultPath()).objectForKey(key);
    }

    test::TestEnvironment env;
    test::GatewaySandbox gateway;
    std::shared_ptr<VADODConfiguration> configuration = VADODConfiguration::shareInstance();
    std::shared_ptr<VADODConfigurationHelper> helper = VADODConfigurationHelper::shareInstance();
};

// --- server clock --------------------------------------------------------------------------

TEST_F(ConfigurationHelperTest, LaunchFetchesServerClockAndSavesOffset) {
    ASSERT_EQ(helper->configuration(), configuration);
    base::Clock::setWall(1699999990);
    gateway.road().setClock([] { return base::Clock::now() + 10; });  // t = 1,700,000,000,000 ms

    base::Application::shared()->launch();
    env.runUntilIdle();

    ASSERT_EQ(callCount(kTimestampAPI), 1u);
    EXPECT_DOUBLE_EQ(configuration->timestampOffset(), 10);
    EXPECT_EQ(saved(kOffsetKey), base::Json(10.0));
    // Later requests carry the server's time.
    auto request = KVSDKGWAPServer::requestWithMethod("a.b");
    EXPECT_EQ(request->param("t"), "1700000000");
}

TEST_F(ConfigurationHelperTest, FailedFetchKeepsTheStoredOffset) {
    struct Case {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"no t", R"({"api":"zoze.common.getTimestamp","v":"*","ret":["SUCCESS::ok"],"data":{}})"},
        {"t of 0", R"({"ret":["SUCCESS::ok"],"data":{"t":"0"}})"},
        {"negative t", R"({"ret":["SUCCESS::ok"],"data":{"t":-5000}})"},
        {"error reply", R"({"ret":["FAIL_SYS_SERVICE_FAULT::busy"],"data":{"t":"1700000000000"}})"},
        {"not JSON", "<html>busy</html>"},
    };
    auto defaults = base::UserDefaults::standard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->setDouble(5, kOffsetKey);
        configuration->setTimestampOffset(0);
        gateway.road().script(kTimestampAPI, {.body = c.body});

        helper->fetchServerTimeIntervalAndSetToConfiguration();
        // The stored offset is in force at once, before the reply.
        EXPECT_DOUBLE_EQ(configuration->timestampOffset(), 5);
        env.runUntilIdle();
        EXPECT_DOUBLE_EQ(configuration->timestampOffset(), 5);
        EXPECT_DOUBLE_EQ(defaults->doubleForKey(kOffsetKey), 5);
    }
    EXPECT_EQ(callCount(kTimestampAPI), std::size(cases));
}

TEST_F(ConfigurationHelperTest, FirstActivationAfterLaunchDoesNotFetch) {
    auto app = base::Application::shared();
    app->launch();  // the launch, then the first activation
    env.runUntilIdle();
    EXPECT_EQ(callCount(kTimestampAPI), 1u);

    app->resignActive();
    app->becomeActive();
    env.runUntilIdle();
    EXPECT_EQ(callCount(kTimestampAPI), 2u);
}

// --- device registration -------------------------------------------------------------------

TEST_F(ConfigurationHelperTest, FirstRegistrationSendsNewDeviceAndStoresTheId) {
    base::Application::shared()->launch();
    helper->getDeviceIDAndSetToConfigurationInBackground();  // a second one at the same time
    env.runUntilIdle();
    EXPECT_EQ(callCount(kNewDeviceIdAPI), 0u);  // a 1 s pause first
    env.fastForwardBy(2);

    const auto calls = gateway.road().calls(kNewDeviceIdAPI);
    ASSERT_EQ(calls.size(), 1u);  // the second found the first one's id
    const std::string durable = text(VADODDevice::vadodMacaddress());
    const std::string utdid = text(VADODNetworkSDKUtil::utdid());
    const base::Json expected = {
        {"device_global_id", durable},
        {"c0", "apple"},
        {"c1", text(VADODDevice::vadodPlatform())},
        {"c2", utdid.empty() ? "1234567890" : utdid},
        {"c3", "0987654321"},
        {"c4", durable},
        {"c5", "CPUID"},
        {"c6", "SDCARDID"},
        {"new_id_rule", "true"},
        {"new_device", "true"},
    };
    EXPECT_EQ(calls[0].params["data"], expected);
    EXPECT_EQ(calls[0].params["v"], "4.0");
    EXPECT_EQ(calls[0].answeredCode, "SUCCESS");

    const auto id = configuration->deviceID();
    ASSERT_TRUE(id && !id->empty());
    EXPECT_EQ(saved("devicdID key"), *id);
    EXPECT_EQ(saved("devicdID version key"), configuration->appVersion());
    EXPECT_EQ(saved("device app key"), test::kSandboxAppKey);
    EXPECT_EQ(saved("is newiphone"), "is not fist");
    EXPECT_EQ(configuration->networkSDKOldDeviceId(), *id);
    EXPECT_EQ(helper->incremental(), 0);
    // Requests now carry it.
    EXPECT_EQ(KVSDKGWAPServer::requestWithMethod("a.b")->param("deviceId"), *id);

    // Even with every id forgotten, this install never claims to be new again.
    configuration->setDeviceID("");
    configuration->setNetworkSDKOldDeviceId("");
    helper->getDeviceIDAndSetToConfigurationInBackground();
    env.fastForwardBy(2);
    const auto again = gateway.road().calls(kNewDeviceIdAPI);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_FALSE(again[1].params["data"].contains("new_device"));
    EXPECT_FALSE(again[1].params["data"].contains("old_device_id"));
}

TEST_F(ConfigurationHelperTest, FailuresWaitLongerEachTimeUntilASuccess) {
    gateway.road().failDeviceRegistrations(3);
    helper->getDeviceIDAndSetToConfigurationInBackground();
    env.fastForwardBy(1);
    ASSERT_EQ(callCount(kNewDeviceIdAPI), 1u);

    size_t expectedCalls = 1;
    for (double wait : {12.0, 24.0, 36.0}) {
        SCOPED_TRACE(wait);
        EXPECT_EQ(helper->incremental(), wait);
        EXPECT_FALSE(configuration->deviceID());
        // The wait, then the 1 s pause: nothing is sent before both have passed.
        env.fastForwardBy(wait + 1 - 0.01);
        EXPECT_EQ(callCount(kNewDeviceIdAPI), expectedCalls);
        env.fastForwardBy(0.01);
        EXPECT_EQ(callCount(kNewDeviceIdAPI), ++expectedCalls);
    }
    EXPECT_EQ(helper->incremental(), 0);
    EXPECT_TRUE(configuration->deviceID());
    env.fastForwardBy(600);
    EXPECT_EQ(callCount(kNewDeviceIdAPI), 4u);
}

TEST_F(ConfigurationHelperTest, StoredValidIdIsUsedWithoutARequest) {
    configuration->setDeviceID("DEV-STORED");
    helper->getDeviceIDAndSetToConfigurationInBackground();
    env.fastForwardBy(60);
    EXPECT_EQ(callCount(kNewDeviceIdAPI), 0u);
    EXPECT_EQ(configuration->deviceID(), "DEV-STORED");
}

TEST_F(ConfigurationHelperTest, IdOfAnotherVersionRegistersAgainWithTheOldId) {
    configuration->setDeviceID("DEV-OLD");
    base::UserDefaults::standard()->setString("0.0.1-other", "devicdID version key");
    ASSERT_FALSE(configuration->deviceID());

    helper->getDeviceIDAndSetToConfigurationInBackground();
    env.fastForwardBy(2);

    const auto calls = gateway.road().calls(kNewDeviceIdAPI);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params["data"]["old_device_id"], "DEV-OLD");
    EXPECT_FALSE(calls[0].params["data"].contains("new_device"));
    const auto id = configuration->deviceID();
    ASSERT_TRUE(id);
    EXPECT_NE(*id, "DEV-OLD");
    EXPECT_EQ(saved("devicdID version key"), configuration->appVersion());
}

TEST_F(ConfigurationHelperTest, RegistrationErrorComesBackThroughTheOutParameter) {
    gateway.road().failDeviceRegistrations(1);
    std::shared_ptr<VADODErrorResponse> error;
    EXPECT_FALSE(helper->getDeviceIDFromServer(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCode, "FAIL_SYS_SERVICE_FAULT");
    EXPECT_TRUE(saved("is newiphone").is_null());

    const auto id = helper->getDeviceIDFromServer(&error);
    ASSERT_TRUE(id && !id->empty());
    EXPECT_FALSE(configuration->deviceID());  // storing it is the caller's step
}

}  // namespace

// The app's own arrangement: the clock fetch and the registration on worker threads, their
// synchronous requests blocking only those threads (real time: the 1 s pause really passes).
TEST(ConfigurationHelperThreadsTest, LaunchFetchesAndRegistersOnWorkerThreads) {
    test::TestEnvironment env(test::TestEnvironment::Time::Real);
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    test::GatewaySandbox gateway;
    gateway.road().setClock([] { return base::Clock::now() + 10; });
    auto configuration = VADODConfiguration::shareInstance();

    base::Application::shared()->launch();
    EXPECT_TRUE(env.runUntil([&] {
        return configuration->deviceID().has_value() &&
               std::abs(configuration->timestampOffset() - 10) < 1;
    }));
    EXPECT_EQ(gateway.road().calls(kTimestampAPI).size(), 1u);
    EXPECT_EQ(gateway.road().calls(kNewDeviceIdAPI).size(), 1u);
}
