// Each test runs in its own process, so each sees a fresh Application::shared().
#include "base/Application.h"

#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/SystemSound.h"
#include "support/TestEnvironment.h"

namespace base {
namespace {

using Log = std::vector<std::string>;

const char* stateName(ApplicationState state) {
    switch (state) {
    case ApplicationState::Active: return "active";
    case ApplicationState::Inactive: return "inactive";
    case ApplicationState::Background: return "background";
    }
    return "?";
}

// Records each call, with the application's state at the time.
class RecordingDelegate final : public ApplicationDelegate {
public:
    explicit RecordingDelegate(Log& log) : log_(log) {}

    bool didFinishLaunching(const Json& options) override {
        launchOptions = options;
        record("didFinishLaunching");
        return launchAnswer;
    }
    void didBecomeActive() override { record("didBecomeActive"); }
    void willResignActive() override { record("willResignActive"); }
    void didEnterBackground() override { record("didEnterBackground"); }
    void willEnterForeground() override { record("willEnterForeground"); }
    void willTerminate() override { record("willTerminate"); }
    bool openURL(const std::string& url, const std::string& source,
                 const Json& annotation) override {
        record("openURL " + url + " from " + source + " " + annotation.dump());
        return url.rfind("darev:", 0) == 0;
    }
    void didReceiveRemoteNotification(const Json& userInfo) override {
        record("remote " + userInfo.dump());
    }
    void didRegisterForRemoteNotifications(const Data& token) override {
        record("token " + stringFromData(token));
    }
    void didFailToRegisterForRemoteNotifications(const std::string& error) override {
        record("no token: " + error);
    }
    void didReceiveLocalNotification(const Json& notification) override {
        record("local " + notification.dump());
    }

    bool launchAnswer = true;
    Json launchOptions;

private:
    void record(const std::string& what) {
        log_.push_back(what + " [" + stateName(Application::shared()->applicationState()) + "]");
    }
    Log& log_;
};

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        app = Application::shared();
        delegate = std::make_shared<RecordingDelegate>(log);
        app->setDelegate(delegate);
        for (const char* name :
             {kApplicationDidFinishLaunchingNotification, kApplicationDidBecomeActiveNotification,
              kApplicationWillResignActiveNotification, kApplicationDidEnterBackgroundNotification,
              kApplicationWillEnterForegroundNotification, kApplicationWillTerminateNotification}) {
            tokens.push_back(NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const Notification& note) {
                    EXPECT_EQ(note.object.get(), app.get());
                    log.push_back("post " + note.name);
                    if (note.name == kApplicationDidFinishLaunchingNotification)
                        launchUserInfo = note.userInfo;
                }));
        }
    }
    void TearDown() override {
        for (auto token : tokens)
            NotificationCenter::defaultCenter().removeObserver(token);
    }
    Log take() { return std::exchange(log, {}); }

    std::shared_ptr<Application> app;
    Log log;
    std::shared_ptr<RecordingDelegate> delegate;
    std::vector<NotificationCenter::Token> tokens;
    Json launchUserInfo;
};

TEST_F(ApplicationTest, LaunchFinishesThenBecomesActive) {
    EXPECT_EQ(app->applicationState(), ApplicationState::Inactive);
    Json options = {{"url", "darev://zidevezazuz?action=item:1"}};
    delegate->launchAnswer = false;
    EXPECT_FALSE(app->launch(options));
    EXPECT_EQ(take(), (Log{"didFinishLaunching [inactive]",
                           "post UIApplicationDidFinishLaunchingNotification",
                           "didBecomeActive [active]",
                           "post UIApplicationDidBecomeActiveNotification"}));
    EXPECT_EQ(delegate->launchOptions, options);
    EXPECT_EQ(launchUserInfo, options);
    EXPECT_EQ(app->applicationState(), ApplicationState::Active);

    // Launching happens once.
    app->launch(options);
    EXPECT_TRUE(take().empty());
}

TEST_F(ApplicationTest, LeavingAndComingBackCallsTheDelegateThenPostsEachStep) {
    app->launch();
    take();

    app->resignActive();
    EXPECT_EQ(app->applicationState(), ApplicationState::Inactive);
    app->enterBackground();
    EXPECT_EQ(app->applicationState(), ApplicationState::Background);
    app->enterForeground();
    EXPECT_EQ(app->applicationState(), ApplicationState::Inactive);
    app->becomeActive();
    EXPECT_EQ(app->applicationState(), ApplicationState::Active);
    app->terminate();
    EXPECT_EQ(take(), (Log{"willResignActive [active]",
                           "post UIApplicationWillResignActiveNotification",
                           "didEnterBackground [background]",
                           "post UIApplicationDidEnterBackgroundNotification",
                           "willEnterForeground [background]",
                           "post UIApplicationWillEnterForegroundNotification",
                           "didBecomeActive [active]",
                           "post UIApplicationDidBecomeActiveNotification",
                           "willTerminate [active]",
                           "post UIApplicationWillTerminateNotification"}));

    // Nothing happens to a terminated application.
    app->resignActive();
    app->enterBackground();
    app->terminate();
    EXPECT_TRUE(take().empty());

    // Until it launches again, a new life in the same process.
    EXPECT_TRUE(app->launch());
    EXPECT_EQ(take(), (Log{"didFinishLaunching [inactive]",
                           "post UIApplicationDidFinishLaunchingNotification",
                           "didBecomeActive [active]",
                           "post UIApplicationDidBecomeActiveNotification"}));
}

TEST_F(ApplicationTest, SkippedStepsAreFilledInAndRepeatsIgnored) {
    // Before launch nothing moves.
    app->becomeActive();
    app->enterBackground();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(app->applicationState(), ApplicationState::Inactive);

    app->launch();
    take();
    app->becomeActive();  // already active
    EXPECT_TRUE(take().empty());

    app->enterBackground();  // resigns first
    EXPECT_EQ(take(), (Log{"willResignActive [active]",
                           "post UIApplicationWillResignActiveNotification",
                           "didEnterBackground [background]",
                           "post UIApplicationDidEnterBackgroundNotification"}));
    app->enterBackground();
    app->resignActive();
    EXPECT_TRUE(take().empty());

    app->becomeActive();  // enters the foreground first
    EXPECT_EQ(take(), (Log{"willEnterForeground [background]",
                           "post UIApplicationWillEnterForegroundNotification",
                           "didBecomeActive [active]",
                           "post UIApplicationDidBecomeActiveNotification"}));
}

TEST_F(ApplicationTest, LifeCycleRunsWithoutADelegate) {
    app->setDelegate(nullptr);
    EXPECT_TRUE(app->launch());
    app->enterBackground();
    EXPECT_EQ(take(), (Log{"post UIApplicationDidFinishLaunchingNotification",
                           "post UIApplicationDidBecomeActiveNotification",
                           "post UIApplicationWillResignActiveNotification",
                           "post UIApplicationDidEnterBackgroundNotification"}));
    EXPECT_FALSE(app->deliverOpenURL("darev://x"));
}

TEST_F(ApplicationTest, ExpiryCallsEachPendingHandlerOnce) {
    Log calls;
    auto ended = app->beginBackgroundTask([&] { calls.push_back("ended early"); });
    auto selfEnding = kInvalidBackgroundTask;
    selfEnding = app->beginBackgroundTask([&] {
        calls.push_back("self-ending");
        app->endBackgroundTask(selfEnding);
    });
    app->beginBackgroundTask([&] { calls.push_back("left running"); });
    app->beginBackgroundTask();  // no handler
    EXPECT_NE(ended, kInvalidBackgroundTask);
    EXPECT_NE(ended, selfEnding);
    EXPECT_EQ(app->backgroundTaskCount(), 4U);

    app->endBackgroundTask(ended);
    app->expireBackgroundTasks();
    EXPECT_EQ(calls, (Log{"self-ending", "left running"}));
    EXPECT_EQ(app->backgroundTaskCount(), 2U);  // the two that were never ended

    app->expireBackgroundTasks();
    EXPECT_EQ(calls.size(), 2U);
    app->endBackgroundTask(ended);  // ending twice is harmless
}

TEST_F(ApplicationTest, BackgroundTimeCountsDownFromEnteringTheBackground) {
    Clock::setVirtual(true);
    app->launch();
    EXPECT_EQ(app->backgroundTimeRemaining(), std::numeric_limits<double>::max());
    Clock::advance(50);
    app->enterBackground();
    EXPECT_DOUBLE_EQ(app->backgroundTimeRemaining(), 600);
    Clock::advance(100);
    EXPECT_DOUBLE_EQ(app->backgroundTimeRemaining(), 500);
    Clock::advance(1000);
    EXPECT_EQ(app->backgroundTimeRemaining(), 0);
    app->becomeActive();
    EXPECT_EQ(app->backgroundTimeRemaining(), std::numeric_limits<double>::max());
    Clock::setVirtual(false);
}

TEST_F(ApplicationTest, OpensOnlyURLsOfInstalledSchemes) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case systemSchemes[] = {
        {"http://127.0.0.1:61001/", true}, {"HTTPS://example.com", true},
        {"tel:12345", true},               {"sms://12345", true},
        {"chatapp://app/pay", false},       {"darev.shop://x", false},
        {"no scheme here", false},         {"", false},
        {"://x", false},                   {"1abc://x", false},
    };
    for (const Case& c : systemSchemes) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(app->canOpenURL(c.url), c.opens);
        EXPECT_EQ(app->openURL(c.url), c.opens);
    }
    EXPECT_EQ(app->openedURLs(),
              (std::vector<std::string>{"http://127.0.0.1:61001/", "HTTPS://example.com",
                                        "tel:12345", "sms://12345"}));

    app->setInstalledSchemes({"ChatApp", "darev.shop"});
    EXPECT_TRUE(app->canOpenURL("chatapp://app/pay"));
    EXPECT_TRUE(app->canOpenURL("Darev.Shop://x"));
    EXPECT_FALSE(app->canOpenURL("http://example.com"));
}

TEST_F(ApplicationTest, SystemEventsReachTheDelegate) {
    app->launch();
    take();
    EXPECT_TRUE(app->deliverOpenURL("darev://zidevezazuz?action=x", "com.other", {{"k", 1}}));
    EXPECT_FALSE(app->deliverOpenURL("other://y"));
    app->deliverRemoteNotification({{"action", "item:1"}});
    app->deliverLocalNotification({{"id", 7}});

    EXPECT_FALSE(app->isRegisteredForRemoteNotifications());
    app->registerForRemoteNotifications();
    EXPECT_TRUE(app->isRegisteredForRemoteNotifications());
    EXPECT_EQ(app->requestedRemoteNotificationTypes(), 7U);
    app->deliverDeviceToken(dataFromString("tok"));

    EXPECT_EQ(take(), (Log{"openURL darev://zidevezazuz?action=x from com.other {\"k\":1} [active]",
                           "openURL other://y from  null [active]",
                           "remote {\"action\":\"item:1\"} [active]",
                           "local {\"id\":7} [active]",
                           "token tok [active]"}));
}

}  // namespace
}  // namespace base

namespace base {
namespace {

// Local notifications fire at their time on the run loop's clock: to the delegate in the
// foreground, as a banner with its sound in the background, whose tap opens the app with it.
TEST_F(ApplicationTest, LocalNotificationsFireAtTheirTime) {
    test::TestEnvironment env;
    app->launch();
    take();
    const double now = Clock::now();
    const Json first = {{kLocalNotificationFireDateKey, now + 60},
                        {kLocalNotificationAlertBodyKey, "first"},
                        {kLocalNotificationSoundNameKey, kLocalNotificationDefaultSoundName},
                        {kLocalNotificationUserInfoKey, {{"eventID", "1"}}}};
    const Json second = {{kLocalNotificationFireDateKey, now + 120},
                         {kLocalNotificationAlertBodyKey, "second"},
                         {kLocalNotificationSoundNameKey, "chime.caf"}};
    const Json cancelled = {{kLocalNotificationFireDateKey, now + 90},
                            {kLocalNotificationAlertBodyKey, "cancelled"}};
    app->scheduleLocalNotification(second);
    app->scheduleLocalNotification(first);
    app->scheduleLocalNotification(cancelled);
    app->cancelLocalNotification(cancelled);
    EXPECT_EQ(app->scheduledLocalNotifications(), (std::vector<Json>{second, first}));

    env.fastForwardBy(59);
    EXPECT_TRUE(take().empty());
    env.fastForwardBy(1);
    EXPECT_EQ(take(), (Log{"local " + first.dump() + " [active]"}));
    EXPECT_EQ(app->scheduledLocalNotifications(), (std::vector<Json>{second}));

    app->enterBackground();
    take();
    env.fastForwardBy(61);
    EXPECT_TRUE(take().empty());
    ASSERT_EQ(app->presentedNotifications().size(), 1u);
    EXPECT_EQ(app->presentedNotifications()[0].notification, second);
    ASSERT_EQ(playedSounds().size(), 1u);
    EXPECT_EQ(playedSounds()[0].name, "chime.caf");

    EXPECT_TRUE(app->openNotification(app->presentedNotifications()[0].id));
    EXPECT_EQ(take(), (Log{"willEnterForeground [background]",
                           "post UIApplicationWillEnterForegroundNotification",
                           "local " + second.dump() + " [inactive]",
                           "didBecomeActive [active]",
                           "post UIApplicationDidBecomeActiveNotification"}));
    EXPECT_TRUE(app->presentedNotifications().empty());
    EXPECT_FALSE(app->openNotification(1234));
    EXPECT_EQ(app->firedLocalNotifications(), (std::vector<Json>{first, second}));
    env.fastForwardUntilNoTasksRemain();
    EXPECT_TRUE(take().empty());  // the cancelled one never fires

    // One already due fires on the next turn; cancelling all leaves nothing to fire.
    app->scheduleLocalNotification({{kLocalNotificationAlertBodyKey, "now"}});
    app->scheduleLocalNotification({{kLocalNotificationFireDateKey, now + 9999}});
    app->cancelAllLocalNotifications();
    env.fastForwardUntilNoTasksRemain();
    EXPECT_TRUE(take().empty());
    app->scheduleLocalNotification({{kLocalNotificationFireDateKey, now - 5}, {kLocalNotificationAlertBodyKey, "late"}});
    env.runUntilIdle();
    EXPECT_EQ(take(), (Log{"local {\"fireDate\":" + Json(now - 5).dump() + ",\"alertBody\":\"late\"} [active]"}));
}

// A push service that answers each token request from the test.
class ScriptedPushService final : public RemoteNotificationService {
public:
    void requestDeviceToken(TokenHandler done) override { requests.push_back(std::move(done)); }
    std::vector<TokenHandler> requests;
};

// Registering asks the phone's push service for the token; a push reaches the app in the
// foreground, and otherwise shows as a banner (with the badge and sound its "aps" names) whose
// tap opens the app with it; an app that unregistered hears none.
TEST_F(ApplicationTest, PushesComeThroughThePhonesPushService) {
    auto service = std::make_shared<ScriptedPushService>();
    app->setRemoteNotificationService(service);
    app->launch();
    take();
    app->registerForRemoteNotifications();
    ASSERT_EQ(service->requests.size(), 1u);
    service->requests[0](dataFromString("tok"), "");
    app->registerForRemoteNotifications();
    ASSERT_EQ(service->requests.size(), 2u);
    service->requests[1](std::nullopt, "no network");
    EXPECT_EQ(take(), (Log{"token tok [active]", "no token: no network [active]"}));

    const Json chat = {{"aps", {{"alert", "Shop：hello"}, {"badge", 3}, {"sound", "default"}}},
                       {"action", "item:1"}};
    app->receiveRemoteNotification(chat);
    EXPECT_EQ(take(), (Log{"remote " + chat.dump() + " [active]"}));
    EXPECT_TRUE(app->presentedNotifications().empty());

    app->enterBackground();
    take();
    const size_t sounds = playedSounds().size();
    app->receiveRemoteNotification(chat);
    app->receiveRemoteNotification({{"aps", {{"badge", 5}}}});  // a badge alone shows no banner
    EXPECT_TRUE(take().empty());
    ASSERT_EQ(app->presentedNotifications().size(), 1u);
    EXPECT_EQ(app->presentedNotifications()[0].alert(), "Shop：hello");
    EXPECT_EQ(app->applicationIconBadgeNumber, 5);
    EXPECT_EQ(playedSounds().size(), sounds + 1);
    EXPECT_TRUE(app->openNotification(app->presentedNotifications()[0].id));
    EXPECT_EQ(take(), (Log{"willEnterForeground [background]",
                           "post UIApplicationWillEnterForegroundNotification",
                           "remote " + chat.dump() + " [inactive]",
                           "didBecomeActive [active]",
                           "post UIApplicationDidBecomeActiveNotification"}));
    EXPECT_EQ(app->receivedRemoteNotifications().size(), 3u);

    app->unregisterForRemoteNotifications();
    app->receiveRemoteNotification(chat);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(app->receivedRemoteNotifications().size(), 3u);
    app->setRemoteNotificationService(nullptr);
}

TEST(SystemSoundTest, PackageSoundsPlayUnderTheirFileNames) {
    const std::string wav = std::string(::testing::TempDir()) + "/ding.wav";
    const std::string text = std::string(::testing::TempDir()) + "/notes.txt";
    {
        std::ofstream(wav, std::ios::binary) << "RIFF\x24\0\0\0WAVEfmt ";
        std::ofstream(text) << "not a sound";
    }
    const uint32_t ding = createSystemSoundID(wav);
    ASSERT_NE(ding, 0u);
    EXPECT_EQ(createSystemSoundID(text), 0u);
    EXPECT_EQ(createSystemSoundID(wav + ".missing"), 0u);
    playSystemSound(ding);
    playSystemSound(kSystemSoundIDVibrate);
    disposeSystemSoundID(ding);
    const auto played = playedSounds();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].name, "ding.wav");
    EXPECT_EQ(played[1].name, "vibrate");
    EXPECT_EQ(playedSystemSounds(), (std::vector<uint32_t>{ding, kSystemSoundIDVibrate}));
}

}  // namespace
}  // namespace base
