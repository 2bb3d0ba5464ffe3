#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnalyticsFixtures.h"
#include "base/AppLog.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTBuiltInSettings.h"
#include "SDK/Analytics/UTCrashHandler.h"
#include "SDK/Analytics/UTHshaQueue.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSession.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "SDK/Analytics/UTVariables.h"
#include "base/StringUtil.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/Sandbox.h"
#include "base/FileManager.h"
#include "sandbox/AnalyticsCollectorRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "support/TestEnvironment.h"
#include "ui/ViewController.h"

namespace {

// Receives the API queue's records.
class RecordingDelegate : public UTHshaQueueDelegate {
public:
    void onObjectDispatch(const std::shared_ptr<UTMethodItem>& item) override {
        if (item) items.push_back(item);
    }
    std::vector<std::shared_ptr<UTMethodItem>> items;
};

// Stands in for the engine's proxy and notes what reaches it.
class RecordingProxy : public UTExecProxy {
public:
    void commitEvent(const Text& page, int32_t eventId, const Text&, const Text&, const Text&,
                     const base::Json&) override {
        calls.push_back("commit " + page.value_or("<none>") + " " + std::to_string(eventId));
    }
    void commitEventDict(const std::string& id, const base::Json&) override { calls.push_back("dict " + id); }
    void updateUserAccount(const std::string& nick, const base::Json&) override {
        calls.push_back("account " + nick);
    }
    void updateGPSInfo(const std::string& page, double, double, const base::Json&) override {
        calls.push_back("gps " + page);
    }
    void share(const Text& content, const std::string& category, const base::Json&) override {
        calls.push_back("share " + content.value_or("<none>") + " " + category);
    }
    void setKey(const std::string& key, const Text& secret) override {
        calls.push_back("key " + key + " " + secret.value_or("<none>"));
    }
    std::vector<std::string> calls;
};

TEST(UTFacadeTest, RejectsBadArgumentsWithTheirTexts) {
    auto proxy = std::make_shared<RecordingProxy>();
    UT::setExecProxy(proxy);
    struct Case {
        std::function<void()> call;
        std::string line;
    };
    const std::vector<Case> cases{
        {[] { UT::commitEvent(0); }, "CommitEvent: EventId can't be less than 1.(0)"},
        {[] { UT::commitEvent(UTPage("Page"), -3, {}, {}, {}, nullptr); },
         "CommitEvent: EventId can't be less than 1.(-3)"},
        {[] { UT::setKey("", "s"); }, "SetKey: Content can't be empty."},
        {[] { UT::setKey("a||b", "s"); }, "SetKey: Content can't contain '\\n',\"||\""},
        {[] { UT::setChannel(std::nullopt); }, "SetChannel: Content can't be empty.(We use '-' instead)"},
        {[] { UT::setChannel("c\nd"); }, "SetChannel: Content can't contain '\\n',\"||\"."},
        {[] { UT::searchKeyword("shoes", ""); }, "SearchKeyword: Keyword and category can't be empty."},
        {[] { UT::share("x", std::nullopt); }, "Share: Category can't be empty."},
        {[] { UT::trade(""); }, "Trade: OrderID can't be empty."},
        {[] { UT::pushArrive(""); }, "pushArrive: PushName can't be empty."},
        {[] { UT::pushDisplay(""); }, "PushDisplay: PushName can't be empty."},
        {[] { UT::pushView(""); }, "PushView: PushName can't be empty."},
        {[] { UT::userRegister(""); }, "UserRegister: Usernick can't be empty."},
        {[] { UT::updateUserAccount(std::nullopt); }, "updateUserAccount: Usernick can't be nil."},
        {[] { UT::updateUserAccount("a||b"); }, "UpdateUserAccount: Content can't contain '\\n',\"||\""},
        {[] { UT::updateGPSInfo("Page", -1, 30); },
         "updateGPSInfo: PageName can't be empty and (longitude or latitude) can't be less than 0."},
        {[] { UT::updateGPSInfo("", 1, 30); },
         "updateGPSInfo: PageName can't be empty and (longitude or latitude) can't be less than 0."},
    };
    // Through the SDK's logger at error level: shown with debug on, silent with it off.
    UTLogger::setDebug(true);
    for (const auto& c : cases) {
        base::AppLogCapture log;
        c.call();
        const size_t colon = c.line.find(": ");
        const std::string expected = "\n***** UTEngine <error> ***** " + c.line.substr(0, colon) +
                                     " :: " + c.line.substr(colon + 2);
        EXPECT_EQ(log.lines(), std::vector<std::string>{expected});
    }
    UTLogger::setDebug(false);
    for (const auto& c : cases) {
        base::AppLogCapture log;
        c.call();
        EXPECT_TRUE(log.lines().empty()) << c.line;
    }
    EXPECT_TRUE(proxy->calls.empty());

    // Dropped without a line: an empty page value, an empty custom event id.
    base::AppLogCapture log;
    UT::commitEvent(UTPage(""), 1000, {}, {}, {}, nullptr);
    UT::commitEvent(UT::Text(""), base::Json::object());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(proxy->calls.empty());

    // Accepted: an empty nick (logged out), an empty shared content, an empty secret; a
    // screen object names its page after its class.
    UT::updateUserAccount("");
    UT::share(std::nullopt, "weibo");
    UT::setKey("key", "");
    UT::commitEvent(1001);
    auto screen = ui::ViewController::create();
    UT::commitEvent(UTPage(*screen), 2001, {}, {}, {}, nullptr);
    UT::commitEvent(UT::Text("pay_ok"), nullptr);
    UT::updateGPSInfo("Page_Map", 0, 0);
    EXPECT_EQ(proxy->calls, (std::vector<std::string>{"account ", "share <none> weibo", "key key ",
                                                      "commit Page_Extend 1001",
                                                      "commit ViewController 2001", "dict pay_ok",
                                                      "gps Page_Map"}));
    UT::setExecProxy(nullptr);
}

TEST(UTHshaQueueTest, KeepsAtMostTenThousandUntilDispatchingThenRunsInOrder) {
    test::TestEnvironment env;
    auto recorder = std::make_shared<RecordingDelegate>();
    UTHshaQueue queue;
    queue.start();
    queue.setMDelegate(recorder);
    for (int i = 0; i < 10001; ++i) {
        auto item = std::make_shared<UTMethodItem>();
        item->mEventId = i;
        queue.add(item);
    }
    EXPECT_EQ(queue.keptCount(), 10000u);  // the 10,001st is dropped
    env.runUntilIdle();
    EXPECT_TRUE(recorder->items.empty());

    queue.setMDispatchSwitch(true);
    queue.add(nullptr);  // releases the kept records
    auto later = std::make_shared<UTMethodItem>();
    later->mEventId = -1;
    queue.add(later);
    queue.waitingForDispatchComplete();  // returns once everything submitted before ran
    ASSERT_EQ(recorder->items.size(), 10001u);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(recorder->items[i]->mEventId, i);
    EXPECT_EQ(recorder->items.back()->mEventId, -1);
}

struct FacadeEngineTest : ::testing::Test {
    test::TestEnvironment env;
    std::shared_ptr<RecordingDelegate> recorder = std::make_shared<RecordingDelegate>();

    std::shared_ptr<UTRuntime> runtime() {
        auto proxy = UT::getExecProxy();
        return proxy ? proxy->mRuntime() : nullptr;
    }
    void TearDown() override { UT::uninit(); }
};

TEST_F(FacadeEngineTest, CallsBeforeTheSessionRunLaterInOrderWithTheirCallTimes) {
    UT::commitEvent(1500);  // no engine yet: dropped
    UT::preInit();
    auto first = runtime();
    ASSERT_TRUE(first && first->mExecProxy() && first->mExecProxy()->mHshaQueue());
    UT::preInit();  // one engine
    EXPECT_EQ(runtime(), first);
    first->mExecProxy()->mHshaQueue()->setMDelegate(recorder);

    UT::setKey(UTBuiltInSettings::appKey(), UTBuiltInSettings::appSecret());
    const double t0 = base::Clock::now();
    UT::commitEvent(UTPage("Page_A"), 1601, "a1", {}, {}, nullptr);
    env.advanceClock(2);
    UT::updateGPSInfo("Page_Map", 120.5, 30.25);
    env.advanceClock(2);
    UT::searchKeyword("red shoes", "shoes");
    EXPECT_TRUE(recorder->items.empty());

    UT::init();
    ASSERT_TRUE(env.runUntil([&] { return first->mSession() && first->mSession()->mIsSessionCreated(); }));
    env.runUntilIdle();
    ASSERT_GE(recorder->items.size(), 5u);
    const auto& items = recorder->items;
    EXPECT_EQ(items[0]->mEventId, 1601);
    EXPECT_NEAR(double(items[0]->mTimestamp), t0 * 1000, 1);
    EXPECT_EQ(items[1]->mMethodId, 5);
    EXPECT_EQ(items[1]->mO2, "120.500000");
    EXPECT_EQ(items[1]->mO3, "30.250000");
    EXPECT_NEAR(double(items[1]->mTimestamp), (t0 + 2) * 1000, 1);
    EXPECT_EQ(items[2]->mMethodId, 16);
    EXPECT_NEAR(double(items[2]->mTimestamp), (t0 + 4) * 1000, 1);
    EXPECT_EQ(items[3]->mEventId, 1002);
    EXPECT_EQ(items[4]->mEventId, 1009);

    // forceUpload waits for what was queued before, then queues the upload.
    UT::trade("order-1");
    UT::forceUpload();
    ASSERT_GE(recorder->items.size(), 6u);
    EXPECT_EQ(recorder->items[5]->mMethodId, 7);
    env.runUntilIdle();
    ASSERT_FALSE(recorder->items.empty());
    EXPECT_EQ(recorder->items.back()->mMethodId, 19);
}

// Switching crash handling off and resetting the session reach the executor through the
// exec proxy; without an engine the switch changes nothing.
TEST_F(FacadeEngineTest, CrashHandlerSwitchAndResetGoThroughTheProxy) {
    UT::turnOffCrashHandler();  // no engine: nothing to reach
    EXPECT_FALSE(UTCrashHandler::isEnabled());
    UT::preInit();
    EXPECT_TRUE(UTCrashHandler::isEnabled());  // the runtime switched it on
    UT::setKey("27183141", std::nullopt);
    UT::init();
    ASSERT_TRUE(env.runUntil([&] { return runtime() && runtime()->mSession() && runtime()->mSession()->mIsSessionCreated(); }));
    UT::pageEnter(UTPage("Page_Cart"));
    env.runUntilIdle();
    auto session = runtime()->mSession();
    ASSERT_TRUE(session);
    ASSERT_EQ(session->mCurrentPageName(), "Page_Cart");

    auto proxy = UT::getExecProxy();
    ASSERT_TRUE(proxy);
    proxy->reset();
    EXPECT_EQ(session->mCurrentPageName(), "");
    UT::turnOffCrashHandler();
    EXPECT_FALSE(UTCrashHandler::isEnabled());

    // A stand-in proxy receives the switch.
    struct SwitchProxy : UTExecProxy {
        int switches = 0;
        void turnOffCrashHandler() override { ++switches; }
    };
    auto standIn = std::make_shared<SwitchProxy>();
    UT::setExecProxy(standIn);
    UT::turnOffCrashHandler();
    UT::setExecProxy(nullptr);
    EXPECT_EQ(standIn->switches, 1);
}

TEST_F(FacadeEngineTest, UninitBeforeTheStartTaskLeavesNothingRunning) {
    UT::preInit();
    UT::setKey("27183141", std::nullopt);
    UT::init();
    UT::uninit();  // the start task has not run yet
    EXPECT_FALSE(UT::getExecProxy());
    env.runUntilIdle();
    EXPECT_FALSE(UT::getExecProxy());
    EXPECT_FALSE(UT::utsid());

    UT::preInit();  // a new engine
    EXPECT_TRUE(UT::getExecProxy());
}

TEST_F(FacadeEngineTest, SettingsApplyAtOnceAndTheSecuritySwitchNeedsItsComponent) {
    UT::preInit();
    ASSERT_TRUE(runtime());
    auto soft = runtime()->mSoftConfig();
    ASSERT_TRUE(soft);
    UT::setKey("27183141", "secret");
    UT::setChannel("701234");
    UT::turnOffLogFriendly();
    UT::turnOnDebug();
    EXPECT_EQ(soft->mAppKey(), "27183141");
    EXPECT_EQ(soft->mAppSecret(), "secret");
    EXPECT_EQ(soft->mChannel(), "701234");
    EXPECT_FALSE(soft->mIsLogFriendly());
    EXPECT_TRUE(soft->mIsDebug());
    EXPECT_TRUE(UTLogger::isDebug());

    // Without an installed security component the switch leaves no app key: no start.
    UT::turnOnSecuritySDKSupport();
    base::AppLogCapture log;
    UT::init();
    env.runUntilIdle();
    EXPECT_TRUE(log.contains("\n***** UTEngine <error> ***** Fatal Error :: Appkey can't be empty."));
    EXPECT_FALSE(runtime()->mSession());
    EXPECT_FALSE(UT::utsid());
    UTLogger::setDebug(false);
}

TEST_F(FacadeEngineTest, UninitOnRealThreadsRunsEveryQueuedCallFirst) {
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    UT::preInit();
    auto first = runtime();
    ASSERT_TRUE(first && first->mExecProxy() && first->mExecProxy()->mHshaQueue());
    first->mExecProxy()->mHshaQueue()->setMDelegate(recorder);
    UT::setKey("27183141", std::nullopt);
    UT::init();
    ASSERT_TRUE(env.runUntil([&] {
        auto session = first->mSession();
        return session && session->mIsSessionCreated();
    }));
    for (int i = 0; i < 200; ++i) UT::commitEvent(UTPage("Page_T"), 20000 + i, {}, {}, {}, nullptr);
    UT::uninit();  // returns once the queue has drained
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Inline);

    std::vector<int32_t> ids;
    for (const auto& item : recorder->items) ids.push_back(item->mEventId);
    ASSERT_EQ(ids.size(), 2u + 200u + 2u);
    EXPECT_EQ(ids[0], 1002);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(ids[2 + i], 20000 + i);
    EXPECT_EQ(ids[202], 1010);
    EXPECT_EQ(ids[203], 1004);
}

// The whole road: facade, API queue, executor, tracer, writer, store and uploader, against
// the sandbox's collector over real HTTP.
struct FacadeCollectorTest : analytics_test::CollectorTest {

    void TearDown() override { UT::uninit(); }

    void startSdk() {
        UT::preInit();
        UT::setKey(appKey, UTBuiltInSettings::appSecret());
        UT::setChannel("e2e");
        auto proxy = UT::getExecProxy();
        ASSERT_TRUE(proxy);
        auto runtime = proxy->mRuntime();
        ASSERT_TRUE(runtime && runtime->mVariables());
        runtime->mVariables()->setMUploadUrl(server.baseURL() +
                                             sandbox::AnalyticsCollectorRoad::kUploadPath);
        UT::init();
        ASSERT_TRUE(env.runUntil([&] {
            auto session = runtime->mSession();
            return session && session->mIsSessionCreated();
        }));
    }
    // "<time>||<ms>||<page>||<event id>||..." → "page event arg1".
    static std::vector<std::string> events(const std::vector<std::string>& records) {
        std::vector<std::string> out;
        for (const auto& record : records) {
            auto fields = base::split(record, "||");
            if (fields.size() < 5) continue;
            out.push_back(fields[2] + " " + fields[3] + " " + fields[4]);
        }
        return out;
    }
    std::vector<std::string> receivedEvents() { return events(collector->records(appKey)); }
};

TEST_F(FacadeCollectorTest, CommittedEventsArriveInOrderWithTheSessionHeader) {
    ASSERT_NO_FATAL_FAILURE(startSdk());
    UT::commitEvent(UTPage("Page_Home"), 19001, "first", {}, {}, nullptr);
    UT::commitEvent(UTPage("Page_Home"), 19002, "second", {}, {}, base::Json{{"k", "v"}});
    UT::updateUserAccount("shopper");
    UT::forceUpload();
    ASSERT_TRUE(env.runUntil([&] {
        const auto got = receivedEvents();
        return std::find(got.begin(), got.end(), "Page_Home 19002 second") != got.end();
    }));
    const auto got = receivedEvents();
    auto at = [&](const std::string& event) {
        return std::find(got.begin(), got.end(), event) - got.begin();
    };
    const long end = static_cast<long>(got.size());
    EXPECT_LT(at("Page_UTInit 1002 Foreground"), end);
    EXPECT_LT(at("Page_UTInit 1009 -"), at("Page_Home 19001 first"));
    EXPECT_LT(at("Page_Home 19001 first"), at("Page_Home 19002 second"));
    EXPECT_LT(at("Page_Home 19002 second"), end);
    EXPECT_LT(at("Page_UT 1007 shopper"), end);
    // The login changed the header: the package holding it names the user.
    bool loginPackageNamesUser = false;
    for (const auto& package : collector->received(appKey)) {
        for (const auto& record : package.records)
            if (record.find("||1007||shopper||") != std::string::npos)
                loginPackageNamesUser = package.session.find("||shopper||") != std::string::npos;
    }
    EXPECT_TRUE(loginPackageNamesUser);
    const auto utsid = UT::utsid();
    ASSERT_TRUE(utsid);
    for (const auto& package : collector->received(appKey)) {
        EXPECT_NE(package.session.find(*utsid), std::string::npos);
        EXPECT_NE(package.session.find("||e2e||"), std::string::npos);  // the channel
    }
}

TEST_F(FacadeCollectorTest, EventsOfAStopReachTheNextStartsUpload) {
    ASSERT_NO_FATAL_FAILURE(startSdk());
    UT::updateUserAccount("shopper");
    env.runUntilIdle();
    UT::commitEvent(UTPage("Page_Cart"), 19100, "last", {}, {}, nullptr);
    UT::uninit();  // nothing run in between: the stop itself drains and flushes
    env.runUntilIdle();
    collector->clear();

    ASSERT_NO_FATAL_FAILURE(startSdk());  // the launch event uploads every stored package
    ASSERT_TRUE(env.runUntil([&] {
        const auto got = receivedEvents();
        return std::find(got.begin(), got.end(), "Page_UTUninit 1004 0") != got.end() &&
               std::find(got.begin(), got.end(), "Page_Cart 19100 last") != got.end();
    }));
    const auto got = receivedEvents();
    auto at = [&](const std::string& event) {
        return std::find(got.begin(), got.end(), event) - got.begin();
    };
    const long end = static_cast<long>(got.size());
    // Packages may arrive in any order; within one the records keep theirs.
    EXPECT_LT(at("Page_Cart 19100 last"), at("Page_UT 1008 shopper"));
    EXPECT_LT(at("Page_UT 1008 shopper"), end);
    EXPECT_LT(at("Page_UTUninit 1010 0"), at("Page_UTUninit 1004 0"));
}

}  // namespace
