// The online configuration against the sandbox's collector over real HTTP: fetch, cache,
// "gc_304", failures, the 30-minute rule, the server time, real-time debugging, endpoint
// changes and the strategies reaching the records.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/AppLog.h"
#include "SDK/Analytics/UTBuiltInSettings.h"
#include "SDK/Analytics/UTEngine.h"
#include "SDK/Analytics/UTEventIDStrategier.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTNetworkTimeHelper.h"
#include "SDK/Analytics/UTOnlineConfBusinesses.h"
#include "SDK/Analytics/UTOnlineConfManager.h"
#include "SDK/Analytics/UTProtocol.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "SDK/Analytics/UTTraceWritter.h"
#include "SDK/Analytics/UTTracer.h"
#include "SDK/Analytics/UTVariables.h"
#include "base/FileManager.h"
#include "base/Random.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "sandbox/AnalyticsCollectorRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "support/TestEnvironment.h"

namespace {

constexpr const char* kGrayUpload = "https://ut-gray.darev.example/rest/ur";
constexpr const char* kGrayReport = "https://ut-gray.darev.example/rest/er";
constexpr const char* kDebugUrl = "https://ut-gray.darev.example/debug/ur";

struct OnlineConfTest : ::testing::Test {
    test::TestEnvironment env;
    sandbox::MarketplaceSandbox server{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    sandbox::AnalyticsCollectorRoad* collector = nullptr;
    std::unique_ptr<UTEngine> engine;

    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.error();
        collector = dynamic_cast<sandbox::AnalyticsCollectorRoad*>(server.road("analytics"));
        ASSERT_TRUE(collector);
    }
    void TearDown() override {
        if (engine && engine->mIsRunning())
            engine->stop();
        env.runUntilIdle();
    }

    std::shared_ptr<UTRuntime> runtime() { return engine->mRuntime(); }
    std::shared_ptr<UTOnlineConfManager> manager() { return runtime()->onlineConfManager(); }
    std::shared_ptr<UTVariables> variables() { return runtime()->mVariables(); }
    std::shared_ptr<UTTracer> tracer() { return runtime()->mTracer(); }

    // One launch: the engine starts and its first configuration request is answered.
    void launch() {
        if (engine && engine->mIsRunning())
            engine->stop();
        env.runUntilIdle();
        engine = std::make_unique<UTEngine>();
        engine->preStart();
        ASSERT_TRUE(runtime() && runtime()->mSoftConfig() && variables());
        runtime()->mSoftConfig()->setMAppKey(UTBuiltInSettings::appKey());
        runtime()->mSoftConfig()->setMAppSecret(UTBuiltInSettings::appSecret());
        variables()->setMUploadUrl(collectorUploadUrl());
        variables()->setMConfigurationUrl(server.baseURL() +
                                          sandbox::AnalyticsCollectorRoad::kConfigurationPath);
        ASSERT_TRUE(engine->start());
        ASSERT_TRUE(manager());
        ASSERT_TRUE(tracer());
        ASSERT_NO_FATAL_FAILURE(waitForReplies(1));
    }
    std::string collectorUploadUrl() {
        return server.baseURL() + sandbox::AnalyticsCollectorRoad::kUploadPath;
    }
    void waitForReplies(int count) {
        ASSERT_TRUE(env.runUntil([&] { return manager()->requestsFinished() >= count; }));
    }
    std::optional<int32_t> cachedVersion(const std::string& name) {
        auto entry = manager()->localConfCacheForKey(name);
        return entry ? std::optional<int32_t>(entry->mT) : std::nullopt;
    }
};

TEST_F(OnlineConfTest, ConfigurationsAreFetchedCachedAndReportedByVersion) {
    collector->setConfiguration("B01N5", base::Json::array({2001}), 3);
    collector->setConfiguration("B01N8", {{"ur", kGrayUpload}, {"er", kGrayReport}}, 5);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_EQ(collector->confRequests(), std::vector<std::string>{"{}"});
    EXPECT_EQ(cachedVersion("B01N5"), 3);
    EXPECT_EQ(cachedVersion("B01N8"), 5);
    EXPECT_FALSE(cachedVersion("B01N1"));  // the server time is never cached
    EXPECT_TRUE(tracer()->mDelayEventStrategier());
    EXPECT_TRUE(variables()->mIsDelay());
    EXPECT_EQ(variables()->mUploadUrl(), kGrayUpload);
    EXPECT_EQ(variables()->mExceptionRepoterURL(), kGrayReport);

    // Next launch: the cached endpoints apply from pre-start, the request reports the
    // versions, and "gc_304" keeps the cached content and version.
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_EQ(collector->confRequests().size(), 2u);
    auto versions = base::parseJson(collector->confRequests()[1]);
    ASSERT_TRUE(versions);
    EXPECT_EQ(*versions, *base::parseJson(R"({"B01N5":{"t":3},"B01N8":{"t":5}})"));
    EXPECT_EQ(cachedVersion("B01N5"), 3);
    EXPECT_EQ(cachedVersion("B01N8"), 5);
    auto gray = manager()->localConfCacheForKey("B01N8");
    ASSERT_TRUE(gray);
    EXPECT_EQ(gray->mContent["ur"], kGrayUpload);
    EXPECT_TRUE(tracer()->mDelayEventStrategier());
    EXPECT_EQ(variables()->mUploadUrl(), kGrayUpload);
}

TEST_F(OnlineConfTest, FailedRequestsKeepTheCacheButDropStrategiesAndResetEndpoints) {
    collector->setConfiguration("B01N2", base::Json::array({{{"eid", 2101}, {"cp", 10}}}), 4);
    collector->setConfiguration("B01N5", base::Json::array({2001}), 3);
    collector->setConfiguration("B01N8", {{"ur", kGrayUpload}}, 5);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(tracer()->mEventStrategier());

    struct Case {
        int status;
        const char* body;
    } failures[] = {{500, "oops"}, {200, R"({"success":"fail","data":{}})"}, {200, "[\"success\"]"}};
    int replies = 1;
    for (const auto& failure : failures) {
        manager()->syncOnlineconf();  // a good reply first: strategies back, "B01N8" at version 5
        ASSERT_NO_FATAL_FAILURE(waitForReplies(++replies));
        ASSERT_TRUE(tracer()->mEventStrategier());
        ASSERT_EQ(cachedVersion("B01N8"), 5);
        collector->scriptConf({.status = failure.status, .body = failure.body});
        manager()->syncOnlineconf();
        ASSERT_NO_FATAL_FAILURE(waitForReplies(++replies));
        EXPECT_FALSE(tracer()->mEventStrategier()) << failure.body;
        EXPECT_FALSE(tracer()->mDelayEventStrategier()) << failure.body;
        EXPECT_FALSE(variables()->mIsDelay()) << failure.body;
        // The live upload URL stays; the cached endpoints go back to the defaults at version 0.
        EXPECT_EQ(variables()->mUploadUrl(), kGrayUpload) << failure.body;
        EXPECT_EQ(cachedVersion("B01N2"), 4) << failure.body;
        EXPECT_EQ(cachedVersion("B01N8"), 0) << failure.body;
        auto reset = manager()->localConfCacheForKey("B01N8");
        ASSERT_TRUE(reset) << failure.body;
        EXPECT_EQ(reset->mContent,
                  (base::Json{{"gc", UTBuiltInSettings::configurationUrl()},
                              {"ur", UTBuiltInSettings::uploadUrl()},
                              {"er", UTBuiltInSettings::exceptionReportUrl()}}));
    }
}

TEST_F(OnlineConfTest, EmptyDataClearsTheCacheAndServerTimeCorrectsTheClock) {
    collector->setConfiguration("B01N5", base::Json::array({2001}), 3);
    collector->setConfiguration("B01N4", kDebugUrl, 1);
    ASSERT_NO_FATAL_FAILURE(launch());
    EXPECT_TRUE(variables()->mRealTimeDebug());
    EXPECT_EQ(variables()->mUploadUrl(), kDebugUrl);
    EXPECT_TRUE(base::UserDefaults::standard()->dataForKey("DD"));

    // Thirty days ahead: more than a 32-bit count of milliseconds can hold.
    const int64_t local = UTNetworkTimeHelper::localMillis();
    const int64_t ahead = local + 30LL * 24 * 3600 * 1000;
    collector->scriptConf({.body = R"({"success":"success","t":)" + std::to_string(ahead) + R"(,"data":{}})"});
    manager()->syncOnlineconf();
    ASSERT_NO_FATAL_FAILURE(waitForReplies(2));
    EXPECT_FALSE(cachedVersion("B01N5"));
    EXPECT_FALSE(cachedVersion("B01N4"));
    EXPECT_FALSE(tracer()->mDelayEventStrategier());
    EXPECT_FALSE(variables()->mIsDelay());
    EXPECT_FALSE(variables()->mRealTimeDebug());
    EXPECT_FALSE(base::UserDefaults::standard()->dataForKey("DD"));
    EXPECT_EQ(tracer()->getFullFormatString(local), UTNetworkTimeHelper::formatGmt8(ahead / 1000) + "||" +
                                                        std::to_string(ahead));

    // A reply without "t" gives "0", which the tracer ignores; one before 2013 likewise.
    collector->scriptConf({.body = R"({"success":"success","data":{}})"});
    collector->scriptConf({.body = R"({"success":"success","t":1370051333811,"data":{}})"});
    manager()->syncOnlineconf();
    manager()->syncOnlineconf();
    ASSERT_NO_FATAL_FAILURE(waitForReplies(4));
    EXPECT_TRUE(tracer()->getFullFormatString(local).ends_with("||" + std::to_string(ahead)));
}

TEST_F(OnlineConfTest, ForegroundAfterHalfAnHourAsksAgainAndWithinItOnlyRelays) {
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_EQ(manager()->requestsStarted(), 1);
    env.advanceClock(29 * 60);
    manager()->switchForeground();
    env.runUntilIdle();
    EXPECT_EQ(manager()->requestsStarted(), 1);
    EXPECT_EQ(tracer()->mStatus(), UTModule::kForeground);  // relayed to the businesses

    tracer()->switchBackground();
    env.advanceClock(2 * 60);  // 31 minutes after the pre-start
    manager()->switchForeground();
    ASSERT_NO_FATAL_FAILURE(waitForReplies(2));
    EXPECT_EQ(manager()->requestsStarted(), 2);
    EXPECT_EQ(tracer()->mStatus(), UTModule::kBackground);  // not relayed
    EXPECT_EQ(base::UserDefaults::standard()->objectForKey(UTOnlineConfManager::kSyncTimeKey),
              UTNetworkTimeHelper::localMillis());

    env.advanceClock(29 * 60);  // counted from the new request
    manager()->switchForeground();
    env.runUntilIdle();
    EXPECT_EQ(manager()->requestsStarted(), 2);
}

TEST_F(OnlineConfTest, RepliesAfterStopChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(launch());
    collector->setConfiguration("B01N5", base::Json::array({2001}), 3);
    manager()->syncOnlineconf();  // queued, not yet run
    manager()->stop();
    ASSERT_NO_FATAL_FAILURE(waitForReplies(2));
    EXPECT_EQ(collector->confRequests().size(), 2u);  // the reply came
    EXPECT_FALSE(cachedVersion("B01N5"));
    EXPECT_FALSE(tracer()->mDelayEventStrategier());
}

TEST_F(OnlineConfTest, EndpointsChangeOnlyToAllowedHttpsHosts) {
    ASSERT_NO_FATAL_FAILURE(launch());
    const std::string configured = variables()->mUploadUrl();
    UTGrayReleaseBusiness gray;
    gray.setMRuntime(runtime());
    UTRealTimeDebugBusiness debug;
    debug.setMRuntime(runtime());
    struct Case {
        std::string url;
        bool applied;
    } cases[] = {{kGrayUpload, true},
                 {"https://UT-GRAY.darev.example/x/ur", true},
                 {"http://ut-gray.darev.example/rest/ur", false},
                 {"https://collector.elsewhere.example/rest/ur", false},
                 {"https://ut-gray.darev.example.elsewhere.example/rest/ur", false},
                 {"https://user@elsewhere.example/rest/ur", false},
                 {"ut-gray.darev.example/rest/ur", false},
                 {"", false}};
    for (const auto& c : cases) {
        variables()->setMUploadUrl(configured);
        variables()->setMConfigurationUrl(configured);
        gray.onArrived("B01N8", {{"ur", c.url}, {"gc", c.url}});
        EXPECT_EQ(variables()->mUploadUrl(), c.applied ? c.url : configured) << c.url;
        EXPECT_EQ(variables()->mConfigurationUrl(), c.applied ? c.url : configured) << c.url;

        variables()->setMUploadUrl(configured);
        variables()->setMRealTimeDebug(false);
        base::UserDefaults::standard()->removeObjectForKey("DD");
        debug.onArrived("B01N4", c.url);
        EXPECT_EQ(variables()->mRealTimeDebug(), c.applied) << c.url;
        EXPECT_EQ(variables()->mUploadUrl(), c.applied ? c.url : configured) << c.url;
        EXPECT_EQ(base::UserDefaults::standard()->dataForKey("DD").has_value(), c.applied) << c.url;
    }
    // Non-text members leave the endpoints alone.
    variables()->setMUploadUrl(configured);
    gray.onArrived("B01N8", {{"ur", 7}, {"er", nullptr}});
    gray.onArrived("B01N8", kGrayUpload);
    EXPECT_EQ(variables()->mUploadUrl(), configured);
}

TEST_F(OnlineConfTest, RefusedEndpointsFromTheCollectorAreIgnored) {
    collector->setConfiguration("B01N8", {{"ur", "https://collector.elsewhere.example/rest/ur"}}, 2);
    collector->setConfiguration("B01N4", "http://collector.elsewhere.example/debug", 2);
    ASSERT_NO_FATAL_FAILURE(launch());
    EXPECT_EQ(variables()->mUploadUrl(), collectorUploadUrl());
    EXPECT_FALSE(variables()->mRealTimeDebug());
    EXPECT_FALSE(base::UserDefaults::standard()->dataForKey("DD"));
}

// Numbers no 32- or 64-bit integer can hold are refused like malformed values: the reply
// still counts, the versions and the server time count as missing, and list elements with
// such an id are skipped.
TEST_F(OnlineConfTest, OutOfRangeNumbersAreRefusedLikeMalformedOnes) {
    ASSERT_NO_FATAL_FAILURE(launch());
    const int64_t local = UTNetworkTimeHelper::localMillis();
    const std::string clockBefore = tracer()->getFullFormatString(local);
    collector->scriptConf({.body = R"({"success":"success","t":1e300,"data":{
        "B01N2":{"content":[{"eid":1e300,"cp":5},{"eid":2101,"cp":1e99},{"eid":19999,"cp":100},
                            {"eid":"99999999999999999999","cp":100}],"t":1e300},
        "B01N5":{"content":[-1e300,5002,4294967297],"t":-2147483649}}})"});
    manager()->syncOnlineconf();
    ASSERT_NO_FATAL_FAILURE(waitForReplies(2));
    EXPECT_EQ(cachedVersion("B01N2"), 0);
    EXPECT_EQ(cachedVersion("B01N5"), 0);
    EXPECT_EQ(tracer()->getFullFormatString(local), clockBefore);  // "0": ignored

    auto sampling = tracer()->mEventStrategier();
    ASSERT_TRUE(sampling);
    EXPECT_EQ(sampling->ruleCount(), 2u);            // 2101 and 19999
    EXPECT_FALSE(sampling->isOK(2101).mIsOK);        // a malformed "cp" counts as 0
    EXPECT_TRUE(sampling->isOK(19999).mIsOK);
    auto delay = tracer()->mDelayEventStrategier();
    ASSERT_TRUE(delay);
    EXPECT_EQ(delay->ruleCount(), 1u);
    EXPECT_TRUE(delay->isOK(5002).mIsOK);
    EXPECT_FALSE(delay->isOK(1).mIsOK);
}

TEST_F(OnlineConfTest, SamplingMarksRecordsAndDelayRoutesThemToTheDelayedStream) {
    base::Random::seed(11);
    collector->setConfiguration("B01N2", base::Json::array({{{"eid", 19999}, {"cp", 50}}, {{"eid", 5001}, {"cp", 0}}}), 1);
    collector->setConfiguration("B01N5", base::Json::array({5002}), 1);
    ASSERT_NO_FATAL_FAILURE(launch());
    auto protocol = runtime()->mProtocol();
    ASSERT_TRUE(protocol);
    env.runUntilIdle();

    runtime()->mSoftConfig()->setMIsLogFriendly(false);  // log the record lines as written
    UTLogger::setDebug(true);
    base::AppLogCapture log;
    int written = 0;
    for (int i = 0; i < 100; ++i)
        written += tracer()->doTrace(0, "Page_A", 19999, "e", "", "", base::Json::object(), 1000) ? 1 : 0;
    EXPECT_GT(written, 25);
    EXPECT_LT(written, 75);
    EXPECT_FALSE(tracer()->doTrace(0, "Page_A", 5001, "", "", "", nullptr, 1000));

    const size_t mainBefore = protocol->mMainWritter()->bufferedLength();
    const size_t delayBefore = protocol->mDelayWritter()->bufferedLength();
    EXPECT_TRUE(tracer()->doTrace(0, "Page_A", 5002, "delayed", "", "", nullptr, 1000));
    EXPECT_EQ(protocol->mMainWritter()->bufferedLength(), mainBefore);
    EXPECT_GT(protocol->mDelayWritter()->bufferedLength(), delayBefore);
    EXPECT_TRUE(tracer()->doTrace(0, "Page_A", 5003, "main", "", "", nullptr, 1000));
    EXPECT_GT(protocol->mMainWritter()->bufferedLength(), mainBefore);
    UTLogger::setDebug(false);

    // Sampled records carry "_cp"; records without a rule do not.
    int sampled = 0, unmarked = 0;
    for (const auto& line : log.lines()) {
        if (line.find("||19999||") != std::string::npos)
            ++(line.find("_cp=50,dep=0") != std::string::npos ? sampled : unmarked);
        if (line.find("||5003||") != std::string::npos)
            ++(line.find("_cp") == std::string::npos ? sampled : unmarked);
    }
    EXPECT_EQ(sampled, written + 1);
    EXPECT_EQ(unmarked, 0);
    // Every skipped event left one warning through the SDK's logger.
    const std::vector<std::string> lines = log.lines();
    auto skips = [&](const std::string& id) {
        return std::count(lines.begin(), lines.end(),
                          "\n***** UTEngine <warn> ***** DoTrace :: (eid:" + id + ")Skip By EventStrategier");
    };
    EXPECT_EQ(skips("19999"), 100 - written);
    EXPECT_EQ(skips("5001"), 1);
}

}  // namespace
