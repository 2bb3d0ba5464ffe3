// What the client tells its servers at launch, over real HTTP against the sandbox: the
// start-up statistic (a first start until the mobile site acknowledges it, once per launch)
// and the crash breadcrumb left by the previous run.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Core/KVStartupStatisticRequest.h"
#include "Core/StatisticManager.h"
#include "Core/ZDLastCrashReporter.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "Logic/Gateway/KVLocalStoreEX.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"
#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/Device.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "sandbox/MobileSiteRoad.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using sandbox::MobileSiteRoad;

void pointMobileSiteAt(const std::string& base) {
    base::AppSettings::setOverrides({{"sandboxEndpoints", {{"roads", {{"mobile", base}}}}}});
}

// The app terminates: the next processStartupStatistic belongs to a new launch.
void endLaunch() {
    base::NotificationCenter::defaultCenter().postNotificationName(base::kApplicationWillTerminateNotification);
}

std::optional<base::Json> savedStatistic() {
    return KVLocalStoreEX::sharedLocalStore()->loadDictionary(std::string(StatisticManager::kStoreName));
}

class StartupStatisticTest : public testing::Test {
protected:
    void SetUp() override {
        site = dynamic_cast<MobileSiteRoad*>(sandbox.server().road("mobile"));
        ASSERT_TRUE(site) << "the sandbox plays the mobile site";
        pointMobileSiteAt(sandbox.server().baseURL() + "/m/");
        endLaunch();  // each test is a launch of its own
    }
    void TearDown() override {
        base::AppSettings::setOverrides(nullptr);
        base::Device::resetForTesting();
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    MobileSiteRoad* site = nullptr;
};

TEST_F(StartupStatisticTest, FirstStartIsSentUntilAcknowledgedAndOnlyOncePerLaunch) {
    EXPECT_EQ(KVStartupStatisticRequest::pageURL(), sandbox.server().baseURL() + "/m/syscheck.htm");
    auto first = StatisticManager::create();
    auto again = StatisticManager::create();
    std::weak_ptr<StatisticManager> firstAlive = first, againAlive = again;
    first->processStartupStatistic();
    again->processStartupStatistic();  // the second caller of the same launch
    first.reset();
    again.reset();
    EXPECT_TRUE(againAlive.expired()) << "the second call of a launch sends nothing";
    EXPECT_FALSE(firstAlive.expired()) << "a first-start ping holds its manager until it completes";
    ASSERT_TRUE(env.runUntil([&] { return firstAlive.expired(); }));

    auto pings = site->pings();
    ASSERT_EQ(pings.size(), 1u);
    const std::string deviceId = UIDeviceVADODIdentifierAddition::uniqueGlobalDeviceIdentifier().value_or("");
    ASSERT_FALSE(deviceId.empty());
    EXPECT_EQ(pings[0].query, (std::map<std::string, std::string>{{"ttid", test::kChannelId},
                                                                  {"imei", deviceId},
                                                                  {"imsi", deviceId},
                                                                  {"clt_pmodel", base::Device::current().model},
                                                                  {"clt_act", "startup1"}}));
    auto saved = savedStatistic();
    ASSERT_TRUE(saved) << "the site's \"success\" and line break acknowledged the first start";
    EXPECT_EQ((*saved)["uuid"], deviceId);

    endLaunch();
    auto next = StatisticManager::create();
    std::weak_ptr<StatisticManager> nextAlive = next;
    next->processStartupStatistic();
    next.reset();
    EXPECT_TRUE(nextAlive.expired()) << "a later start waits for no answer";
    ASSERT_TRUE(env.runUntil([&] { return site->pings().size() >= 2; }));
    EXPECT_EQ(site->pings()[1].query.at("clt_act"), "startup");
    EXPECT_TRUE(site->pings()[1].accepted);
}

TEST_F(StartupStatisticTest, DeviceWithoutAnIdSendsItsInstallIdForBothIds) {
    base::Device::update([](base::DeviceFacts& facts) {
        facts.systemVersion = "6.1";
        facts.macAddress.reset();
    });
    ASSERT_FALSE(UIDeviceVADODIdentifierAddition::uniqueGlobalDeviceIdentifier());
    StatisticManager::create()->processStartupStatistic();
    ASSERT_TRUE(env.runUntil([&] { return !site->pings().empty(); }));
    const std::string installId = UIDeviceVADODIdentifierAddition::installIdentifier();
    EXPECT_NE(installId, "1234567890");
    EXPECT_EQ(site->pings()[0].query.at("imei"), installId);
    EXPECT_EQ(site->pings()[0].query.at("imsi"), installId);
}

TEST(StartupStatisticReplyTest, OnlyASuccessReplyEndsTheFirstStarts) {
    test::TestEnvironment env;
    test::LoopbackServer site;
    // The site's answer, changed by routing again (the server's threads read the routes).
    auto answerWith = [&site](const std::string& body) {
        site.route("GET", "/m/syscheck.htm", test::Reply{.body = body});
    };
    answerWith("ok");
    pointMobileSiteAt(site.url("/m/"));
    auto launch = [&] {
        endLaunch();
        auto manager = StatisticManager::create();
        std::weak_ptr<StatisticManager> alive = manager;
        manager->processStartupStatistic();
        manager.reset();
        ASSERT_TRUE(env.runUntil([&] { return alive.expired(); }));
    };
    ASSERT_NO_FATAL_FAILURE(launch());
    EXPECT_FALSE(savedStatistic()) << "\"ok\" is no acknowledgement";
    answerWith(" success\r\n");
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(savedStatistic());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(env.runUntil([&] { return site.requests().size() >= 3; })) << "a later start waits for no answer";
    const auto requests = site.requests();
    ASSERT_EQ(requests.size(), 3u);
    // "clt_act" goes last.
    EXPECT_TRUE(requests[0].query.ends_with("&clt_act=startup1")) << requests[0].query;
    EXPECT_TRUE(requests[1].query.ends_with("&clt_act=startup1")) << "asked again after \"ok\"";
    EXPECT_TRUE(requests[2].query.ends_with("&clt_act=startup")) << requests[2].query;
    base::AppSettings::setOverrides(nullptr);
}

class CrashBreadcrumbTest : public testing::Test {
protected:
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    const std::string task = ZDLastCrashReporter::kRunPACScriptTask;
};

TEST_F(CrashBreadcrumbTest, BreadcrumbLivesFromTheTasksStartToItsEnd) {
    const std::string path = ZDLastCrashReporter::fileNameWithTask(task);
    EXPECT_EQ(path, base::Sandbox::documents() + "/LastCrashFiles/ZUDHttpRequest_RunPACScript");
    const base::Json data{{"url", "http://proxy.example/a"}, {"script", "function FindProxyForURL(){}"}};
    ZDLastCrashReporter::startTrack(task, {{"url", "old"}});
    ZDLastCrashReporter::startTrack(task, data);
    EXPECT_EQ(base::KeyedArchive::unarchiveValueFromFile(path), data) << "the later breadcrumb replaces the earlier";
    ZDLastCrashReporter::endTrack(task);
    EXPECT_FALSE(base::fileExists(path));
    ZDLastCrashReporter::endTrack(task);  // no file: fine

    // A folder that cannot be made leaves no breadcrumb, and the task goes on.
    ASSERT_TRUE(base::removeItem(base::Sandbox::documents() + "/LastCrashFiles"));
    ASSERT_TRUE(base::writeFileAtomically(base::Sandbox::documents() + "/LastCrashFiles", std::string_view("x")));
    ZDLastCrashReporter::startTrack(task, data);
    EXPECT_FALSE(base::fileExists(path));
}

TEST_F(CrashBreadcrumbTest, LeftoverBreadcrumbIsReportedOnceAtTheNextLaunch) {
    const base::Json data{{"url", "http://proxy.example/a?b=1"}, {"script", "return \"DIRECT\";"}};
    ZDLastCrashReporter::startTrack(task, data);  // the run ends inside the script

    ZDLastCrashReporter::scanLastTracks();
    EXPECT_FALSE(base::fileExists(ZDLastCrashReporter::fileNameWithTask(task)));
    ASSERT_TRUE(env.runUntil([&] {
        return !sandbox.appRoad().calls("stats.trace").empty() && ZDURLNetworkQueue::sharedQueue()->urlRequests.empty();
    }));
    auto calls = sandbox.appRoad().calls("stats.trace");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data["actionCode"], 100001);
    EXPECT_EQ(calls[0].data["action"], "ZUDHttpRequest_RunPACScript");
    ASSERT_TRUE(calls[0].data["target"].is_string());
    EXPECT_EQ(base::parseJson(calls[0].data["target"].get<std::string>()), data);

    ZDLastCrashReporter::scanLastTracks();  // the launch after
    EXPECT_TRUE(ZDURLNetworkQueue::sharedQueue()->urlRequests.empty()) << "nothing more to report";
}

}  // namespace
