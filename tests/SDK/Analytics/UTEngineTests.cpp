#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/AppLog.h"
#include "base/DispatchQueue.h"
#include "SDK/Analytics/UTDictionaryUtils.h"
#include "SDK/Analytics/UTEngine.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTExcptionReporter.h"
#include "SDK/Analytics/UTHardConfig.h"
#include "SDK/Analytics/UTHshaQueue.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTMethods.h"
#include "SDK/Analytics/UTModuleManager.h"
#include "SDK/Analytics/UTOnlineConfManager.h"
#include "SDK/Analytics/UTPersistentConf.h"
#include "SDK/Analytics/UTProtocol.h"
#include "SDK/Analytics/UTRecordManager.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSession.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "SDK/Analytics/UTSystemHooks.h"
#include "SDK/Analytics/UTTracer.h"
#include "SDK/Analytics/UTUrlWrapper.h"
#include "SDK/Analytics/UTDataUploader.h"
#include "SDK/Analytics/UTVariables.h"
#include "base/UserDefaults.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

// A module that writes "<name>:<hook>" into a shared journal.
class RecordingModule : public UTRuntimeModule {
public:
    RecordingModule(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}

protected:
    void onPreStart() override { note("preStart"); }
    void onStart() override { note("start"); }
    void onPreStop() override { note("preStop"); }
    void onStop() override { note("stop"); }
    void onSwitchBackground() override { note("background"); }
    void onSwitchForeground() override { note("foreground"); }
    void onCrashOccurred() override { note("crash"); }

private:
    void note(const char* hook) { journal_.push_back(name_ + ":" + hook); }
    std::string name_;
    std::vector<std::string>& journal_;
};

// Receives the API queue's records in place of the exec proxy.
class RecordingDelegate : public UTHshaQueueDelegate {
public:
    void onObjectDispatch(const std::shared_ptr<UTMethodItem>& item) override {
        if (item) items.push_back(item);
    }
    std::vector<int32_t> eventIds() const {
        std::vector<int32_t> out;
        for (const auto& item : items) out.push_back(item->mEventId);
        return out;
    }
    std::vector<std::shared_ptr<UTMethodItem>> items;
};

TEST(UTModuleTest, TransitionsRunTheirHookEachTimeAndRecordTheLast) {
    std::vector<std::string> journal;
    auto module = std::make_shared<RecordingModule>("m", journal);
    EXPECT_EQ(module->mStatus(), UTModule::kCreated);
    module->start();
    module->start();
    EXPECT_EQ(module->mStatus(), UTModule::kStarted);
    module->switchBackground();
    EXPECT_EQ(module->mStatus(), UTModule::kBackground);
    module->crashOccurred();
    EXPECT_EQ(module->mStatus(), UTModule::kCrashed);
    EXPECT_EQ(journal, (std::vector<std::string>{"m:start", "m:start", "m:background", "m:crash"}));
}

TEST(UTModuleManagerTest, RelaysForwardsToStartAndBackwardsToStop) {
    std::vector<std::string> journal;
    auto manager = std::make_shared<UTModuleManager>();
    auto a = std::make_shared<RecordingModule>("a", journal);
    auto b = std::make_shared<RecordingModule>("b", journal);
    manager->addModule(a);
    manager->addModule(b);
    manager->addModule(a);  // listed twice: runs twice
    manager->addModule(nullptr);
    manager->preStart();
    manager->switchForeground();
    manager->switchBackground();
    manager->stop();
    manager->crashOccurred();  // reaches no module
    EXPECT_EQ(journal, (std::vector<std::string>{"a:preStart", "b:preStart", "a:preStart",
                                                 "a:foreground", "b:foreground", "a:foreground",
                                                 "a:background", "b:background", "a:background",
                                                 "a:stop", "b:stop", "a:stop"}));
    EXPECT_EQ(manager->mStatus(), UTModule::kCrashed);
    EXPECT_EQ(a->mStatus(), UTModule::kStopped);

    manager->removeModule(a);
    EXPECT_EQ(manager->mModuleList().size(), 1u);
}

TEST(UTLoggerTest, PrintsByTypeAndSwitches) {
    base::AppLogCapture log;
    UTLogger::e(1, "Tag", "off %d", 1);
    EXPECT_TRUE(log.lines().empty());
    UTLogger::setDebug(true);
    UTLogger::w(1, "Tag", "value %d", 7);
    UTLogger::i(2, "Tag", "developer only");
    UTLogger::i(3, "Tag", "never");
    UTLogger::i(1, nullptr, "no tag");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"\n***** UTEngine <warn> ***** Tag :: value 7"});
    UTLogger::setDev(true);
    UTLogger::v(2, "Tag", "now");
    EXPECT_TRUE(log.contains("\n***** UTEngine <verbose> ***** Tag :: now"));
    UTLogger::setDebug(false);
    UTLogger::setDev(false);
    EXPECT_EQ(UTLogger::logLevelString(0), "");
    EXPECT_EQ(UTLogger::logLevelString(6), "");
    EXPECT_EQ(UTLogger::logLevelString(2), "debug");
}

TEST(UTDictionaryUtilsTest, EncodesAndMerges) {
    base::Json dict = {{"a key", "x/y"}, {"n", 5}};
    EXPECT_EQ(UTDictionaryUtils::convertUrlEncodeFormat(dict),
              (base::Json{{"a%20key", "x%2Fy"}, {"n", 5}}));
    EXPECT_TRUE(UTDictionaryUtils::convertUrlEncodeFormat(nullptr).is_null());

    base::Json begin = {{"a", 1}, {"b", 2}};
    base::Json end = {{"b", 3}, {"", 4}, {"c", nullptr}};
    EXPECT_EQ(UTDictionaryUtils::mergeDictionary(begin, end), (base::Json{{"a", 1}, {"b", 3}}));
    EXPECT_EQ(UTDictionaryUtils::mergeDictionary(nullptr, end), end);
    EXPECT_EQ(UTDictionaryUtils::mergeDictionary(begin, nullptr), begin);
    EXPECT_TRUE(UTDictionaryUtils::mergeDictionary(nullptr, nullptr).is_null());
}

// The engine with its real members, the API queue's records going to a recorder.
struct EngineTest : ::testing::Test {
    test::TestEnvironment env;
    std::shared_ptr<RecordingDelegate> recorder = std::make_shared<RecordingDelegate>();

    std::unique_ptr<UTEngine> preStarted(const char* appKey = "27183141") {
        auto engine = std::make_unique<UTEngine>();
        engine->preStart();
        auto runtime = engine->mRuntime();
        auto proxy = runtime ? runtime->mExecProxy() : nullptr;
        if (!proxy || !proxy->mHshaQueue()) {
            ADD_FAILURE() << "the engine did not pre-start";
            return nullptr;
        }
        if (appKey) proxy->setKey(appKey, std::string("secret"));
        proxy->mHshaQueue()->setMDelegate(recorder);
        return engine;
    }
    static std::optional<base::Json> dsc(UTEngine& engine) {
        auto runtime = engine.mRuntime();
        auto hard = runtime ? runtime->mHardConfig() : nullptr;
        auto common = hard ? hard->mCommonPersistentConfig() : nullptr;
        if (!common) {
            ADD_FAILURE() << "no common configuration";
            return std::nullopt;
        }
        return common->objectForKey("DSC");
    }
};

// Starts the queue on worker threads, handing its records to `delegate`.
void startOnThreads(UTHshaQueue& queue, const std::shared_ptr<UTHshaQueueDelegate>& delegate) {
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    queue.start();
    queue.setMDelegate(delegate);
    queue.setMDispatchSwitch(true);
}

// With worker threads, a wait returns once every record added before it has run, in order,
// and the queue then holds none of them: those run while it waited were freed by the waiter.
TEST(UTHshaQueueTest, WaitWithThreadsEndsAfterEveryEarlierRecordAndKeepsNone) {
    test::TestEnvironment env(test::TestEnvironment::Time::Real);
    auto recorder = std::make_shared<RecordingDelegate>();
    UTHshaQueue queue;
    startOnThreads(queue, recorder);
    std::vector<int32_t> expected;
    for (int32_t round = 0; round < 3; ++round) {
        for (int32_t i = 0; i < 3000; ++i) {
            auto item = std::make_shared<UTMethodItem>();
            item->mEventId = round * 3000 + i;
            expected.push_back(item->mEventId);
            queue.add(item);
        }
        queue.waitingForDispatchComplete();
        ASSERT_EQ(recorder->eventIds(), expected);
        for (const auto& item : recorder->items) ASSERT_EQ(item.use_count(), 1);
    }
}

// Records handed over in one batch still go to the delegate there was when each was added,
// in order, across the chunks of the batch.
TEST(UTHshaQueueTest, EachRecordGoesToTheDelegateItWasAddedFor) {
    test::TestEnvironment env(test::TestEnvironment::Time::Real);
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    auto first = std::make_shared<RecordingDelegate>();
    auto second = std::make_shared<RecordingDelegate>();
    UTHshaQueue queue;
    queue.start();
    queue.setMDispatchSwitch(true);
    std::vector<int32_t> toFirst;
    std::vector<int32_t> toSecond;
    for (int32_t i = 0; i < 1200; ++i) {
        const bool forFirst = (i / 300) % 2 == 0;
        queue.setMDelegate(forFirst ? first : second);
        UTMethodItem item;
        item.mEventId = i;
        item.mPage = std::to_string(i);
        queue.add(std::move(item));
        (forFirst ? toFirst : toSecond).push_back(i);
    }
    queue.waitingForDispatchComplete();
    EXPECT_EQ(first->eventIds(), toFirst);
    EXPECT_EQ(second->eventIds(), toSecond);
    for (const auto& item : second->items) ASSERT_EQ(item->mPage, std::to_string(item->mEventId));
}

// Threads adding at once while another waits: every record runs once, each thread's in the
// order it added them.
TEST(UTHshaQueueTest, RecordsOfConcurrentAddersRunOnceInEachAddersOrder) {
    test::TestEnvironment env(test::TestEnvironment::Time::Real);
    auto recorder = std::make_shared<RecordingDelegate>();
    UTHshaQueue queue;
    startOnThreads(queue, recorder);
    constexpr int32_t kThreads = 4;
    constexpr int32_t kEach = 2500;
    std::vector<std::thread> adders;
    for (int32_t t = 0; t < kThreads; ++t)
        adders.emplace_back([&queue, t] {
            for (int32_t i = 0; i < kEach; ++i) {
                UTMethodItem item;
                item.mEventId = t * kEach + i;
                queue.add(std::move(item));
            }
        });
    for (int wait = 0; wait < 5; ++wait) queue.waitingForDispatchComplete();
    for (auto& adder : adders) adder.join();
    queue.waitingForDispatchComplete();
    const auto ids = recorder->eventIds();
    ASSERT_EQ(ids.size(), static_cast<size_t>(kThreads * kEach));
    std::vector<int32_t> next(kThreads);
    for (int32_t id : ids) {
        const int32_t t = id / kEach;
        ASSERT_EQ(id, t * kEach + next[t]);
        ++next[t];
    }
}

TEST_F(EngineTest, FreshInstallQueues1002ThenCountsTheStart) {
    auto engine = preStarted();
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->start());
    env.runUntilIdle();
    ASSERT_GE(recorder->items.size(), 2u);
    const auto& launch = *recorder->items[0];
    EXPECT_EQ(launch.mEventId, 1002);
    EXPECT_EQ(launch.mPage, "Page_UTInit");
    EXPECT_EQ(launch.mArg1, "Foreground");
    EXPECT_EQ(launch.mProperties.text(), "dsc=0");
    EXPECT_EQ(recorder->items[1]->mEventId, 1009);
    EXPECT_EQ(recorder->items[1]->mPage, "Page_UTInit");
    EXPECT_FALSE(recorder->items[1]->mArg1);
    EXPECT_EQ(dsc(*engine), 1);
    EXPECT_FALSE(engine->start());  // already running: no second launch
    env.runUntilIdle();
    EXPECT_EQ(recorder->items.size(), 2u);
    ASSERT_TRUE(engine->stop());
    EXPECT_FALSE(engine->mRuntime());

    auto next = preStarted();
    ASSERT_TRUE(next);
    recorder->items.clear();
    ASSERT_TRUE(next->start());
    env.runUntilIdle();
    ASSERT_FALSE(recorder->items.empty());
    EXPECT_EQ(recorder->items[0]->mEventId, 1003);
    EXPECT_EQ(recorder->items[0]->mProperties.text(), "dsc=1");
    EXPECT_EQ(dsc(*next), 2);
    next->stop();
}

TEST_F(EngineTest, EmptyAppKeyFailsTheStartAndKeepsTheCallsWaiting) {
    UTLogger::setDebug(true);
    base::AppLogCapture log;
    auto engine = preStarted(nullptr);
    ASSERT_TRUE(engine);
    auto proxy = engine->mRuntime()->mExecProxy();  // checked by preStarted
    proxy->commitEvent(std::string("Page"), 1234, std::nullopt, std::nullopt, std::nullopt, nullptr);
    EXPECT_FALSE(engine->start());
    EXPECT_TRUE(log.contains("\n***** UTEngine <error> ***** Fatal Error :: Appkey can't be empty."));
    EXPECT_FALSE(engine->mIsRunning());
    EXPECT_FALSE(engine->mRuntime()->mSession());  // nothing was created
    env.runUntilIdle();
    EXPECT_TRUE(recorder->items.empty());
    EXPECT_EQ(proxy->mHshaQueue()->keptCount(), 1u);
    EXPECT_FALSE(engine->stop());

    // A later start with a key runs the kept call first.
    proxy->setKey("27183141", std::nullopt);
    ASSERT_TRUE(engine->start());
    env.runUntilIdle();
    EXPECT_EQ(recorder->eventIds(), (std::vector<int32_t>{1234, 1002, 1009}));
    engine->stop();
    UTLogger::setDebug(false);
}

TEST_F(EngineTest, ModulesStartInOrderAndStopInReverse) {
    std::vector<std::string> journal;
    auto engine = preStarted();
    ASSERT_TRUE(engine);
    auto runtime = engine->mRuntime();
    ASSERT_TRUE(runtime->mModuleManager());
    auto early = std::make_shared<RecordingModule>("early", journal);  // added before the start
    runtime->mModuleManager()->addModule(early);
    ASSERT_TRUE(engine->start());

    const auto list = runtime->mModuleManager()->mModuleList();
    auto protocol = runtime->mProtocol();
    ASSERT_TRUE(protocol);
    ASSERT_TRUE(runtime->mSession());
    const std::vector<std::shared_ptr<UTRuntimeModule>> expected{
        early,
        runtime->mExceptionReporter(),
        runtime->mHardConfig(),
        runtime->mMethods(),
        runtime->mUrlWrapper(),
        runtime->onlineConfManager(),
        protocol,
        protocol->mRecordManager(),
        runtime->mSession(),
        runtime->mTracer(),
        runtime->mDataUploader(),
        runtime->mSystemHooks(),
        runtime->mExecProxy(),
    };
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], expected[i]) << i;
    for (const auto& module : list) EXPECT_EQ(module->mStatus(), UTModule::kStarted);
    EXPECT_EQ(early->mRuntime(), runtime);
    EXPECT_TRUE(runtime->mSession()->mIsSessionCreated());

    runtime->switchBackground();
    runtime->switchForeground();
    ASSERT_TRUE(engine->stop());
    EXPECT_EQ(journal, (std::vector<std::string>{"early:preStart", "early:start", "early:background",
                                                 "early:foreground", "early:preStop", "early:stop"}));
    for (const auto& module : list) EXPECT_EQ(module->mStatus(), UTModule::kStopped);
    EXPECT_FALSE(runtime->mSession());  // members released
}

TEST_F(EngineTest, StopQueuesTheResidenceEventsAfterEverythingQueuedBefore) {
    auto engine = preStarted();
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->start());
    auto proxy = engine->mRuntime()->mExecProxy();
    proxy->commitEvent(std::string("Page_A"), 5000, std::nullopt, std::nullopt, std::nullopt, nullptr);
    ASSERT_TRUE(engine->stop());  // no run of the loop in between: stop drains
    const auto ids = recorder->eventIds();
    ASSERT_EQ(ids, (std::vector<int32_t>{1002, 1009, 5000, 1010, 1004}));
    EXPECT_EQ(recorder->items[3]->mPage, "Page_UTUninit");
    EXPECT_EQ(recorder->items[4]->mPage, "Page_UTUninit");  // no current page
    EXPECT_EQ(recorder->items[3]->mArg1, "0");
}

TEST_F(EngineTest, DebugUploadUrlIsFollowedOnlyToTheConfiguredCollector) {
    struct Case {
        std::string stored;
        bool followed;
    };
    auto configured = UTVariables().mUploadUrl();
    const std::string host = configured.substr(0, configured.find('/', 8));
    for (const Case& c : {Case{host + "/debug/ur", true}, Case{"https://elsewhere.example/ur", false},
                          Case{"", false}}) {
        base::UserDefaults::standard()->setObject(base::jsonFromData(base::Data(c.stored.begin(), c.stored.end())),
                                                  "DD");
        auto engine = preStarted();
        ASSERT_TRUE(engine);
        ASSERT_TRUE(engine->start());
        auto variables = engine->mRuntime()->mVariables();
        ASSERT_TRUE(variables);
        EXPECT_EQ(variables->mRealTimeDebug(), c.followed) << c.stored;
        EXPECT_EQ(variables->mUploadUrl(), c.followed ? c.stored : configured) << c.stored;
        engine->stop();
    }
}

TEST_F(EngineTest, ExceptionReportsPostTheDetailUnderTheCode) {
    test::LoopbackServer server;
    server.route("POST", "/rest/er", test::Reply{.body = "ok"});
    auto engine = preStarted();
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->start());
    auto runtime = engine->mRuntime();
    ASSERT_TRUE(runtime->mVariables() && runtime->mExceptionReporter());
    runtime->mVariables()->setMExceptionRepoterURL(server.url("/rest/er"));
    auto reporter = runtime->mExceptionReporter();

    reporter->report(std::nullopt, "no code: nothing is sent");
    env.runUntilIdle();
    EXPECT_EQ(server.requestCount("/rest/er"), 0u);

    reporter->report("E 1/x", "boom");
    ASSERT_TRUE(env.runUntil([&] { return server.requestCount("/rest/er") == 1; }));
    const auto request = server.requests().back();
    EXPECT_TRUE(request.query.ends_with("&code=E%201%2Fx")) << request.query;
    EXPECT_EQ(request.body, "detail=boom");
    engine->stop();
}

}  // namespace
