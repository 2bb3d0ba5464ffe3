// The device page's location control: services off, the app denied, or the phone at a
// sample place or a point; a monitoring location manager hears the position. Its
// notifications: banners of what came while the app was away, opened from the page.
#include "device/Controls.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/Application.h"
#include "base/Clock.h"
#include "base/Location.h"
#include "device/HostLog.h"
#include "device/PageServer.h"
#include "support/TestEnvironment.h"

namespace {

class Listener final : public base::SystemLocationManagerDelegate {
public:
    void locationManagerDidUpdateLocations(base::SystemLocationManager&,
                                           const std::vector<base::Location>& locations) override {
        heard.insert(heard.end(), locations.begin(), locations.end());
    }
    void locationManagerDidFailWithError(base::SystemLocationManager&, const base::LocationError&) override {}
    std::vector<base::Location> heard;
};

TEST(ControlsLocationTest, SwitchesServicesAuthorisationAndPosition) {
    test::TestEnvironment env;
    base::LocationSimulator::resetForTesting();
    std::vector<std::string> log;
    device::Controls controls([&](const std::string& line) { log.push_back(line); }, nullptr);
    auto manager = base::SystemLocationManager::create();
    auto listener = std::make_shared<Listener>();
    manager->delegate = listener;
    manager->startMonitoringSignificantLocationChanges();

    ASSERT_TRUE(controls.apply({{"type", "location"}, {"location", "off"}}));
    EXPECT_FALSE(base::SystemLocationManager::locationServicesEnabled());

    ASSERT_TRUE(controls.apply({{"type", "location"}, {"location", "denied"}}));
    EXPECT_TRUE(base::SystemLocationManager::locationServicesEnabled());
    EXPECT_EQ(base::SystemLocationManager::authorizationStatus(), base::LocationAuthorizationStatus::Denied);

    ASSERT_TRUE(controls.apply({{"type", "location"}, {"location", "point"}, {"place", "人民广场"}}));
    EXPECT_EQ(base::SystemLocationManager::authorizationStatus(), base::LocationAuthorizationStatus::Authorized);
    ASSERT_TRUE(controls.apply({{"type", "location"}, {"location", "point"}, {"latitude", 22.5}, {"longitude", 114.1}}));
    ASSERT_TRUE(env.runUntil([&] { return listener->heard.size() == 2; }));
    EXPECT_NEAR(listener->heard[0].coordinate.latitude, 31.2304, 1e-9);
    EXPECT_NEAR(listener->heard[1].coordinate.longitude, 114.1, 1e-9);
    EXPECT_EQ(log.size(), 4u);

    // What the page cannot mean is refused and changes nothing.
    const base::Json refused[] = {
        {{"type", "location"}, {"location", "moon"}},
        {{"type", "location"}, {"location", "point"}, {"place", "月球"}},
        {{"type", "location"}, {"location", "point"}, {"latitude", 91}, {"longitude", 0}},
        {{"type", "location"}, {"location", "point"}, {"latitude", "31"}},
    };
    for (const auto& event : refused) {
        std::string error;
        EXPECT_FALSE(controls.apply(event, &error)) << event.dump();
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(log.size(), 4u);
    manager->stopMonitoringSignificantLocationChanges();
    base::LocationSimulator::resetForTesting();
}

}  // namespace

namespace {

// A banner of a notification that fired in the background opens the app with it; one that
// is gone, or no banner at all, is refused.
TEST(ControlsNotificationTest, ABannerTapOpensTheAppWithItsNotification) {
    test::TestEnvironment env;
    struct Heard final : base::ApplicationDelegate {
        void didReceiveLocalNotification(const base::Json& notification) override { heard.push_back(notification); }
        std::vector<base::Json> heard;
    };
    auto delegate = std::make_shared<Heard>();
    auto app = base::Application::shared();
    app->setDelegate(delegate);
    app->launch();
    std::vector<std::string> log;
    device::Controls controls([&](const std::string& line) { log.push_back(line); }, nullptr);
    app->enterBackground();
    app->scheduleLocalNotification({{base::kLocalNotificationFireDateKey, base::Clock::now() + 5},
                                    {base::kLocalNotificationAlertBodyKey, "Sale"}});
    env.fastForwardBy(5);
    ASSERT_EQ(app->presentedNotifications().size(), 1u);
    const uint64_t id = app->presentedNotifications()[0].id;

    std::string error;
    EXPECT_FALSE(controls.apply({{"type", "open-notification"}}, &error));
    EXPECT_FALSE(controls.apply({{"type", "open-notification"}, {"id", id + 1}}, &error));
    EXPECT_EQ(error, "that banner is no longer shown");
    ASSERT_TRUE(controls.apply({{"type", "open-notification"}, {"id", id}}, &error)) << error;
    EXPECT_EQ(app->applicationState(), base::ApplicationState::Active);
    ASSERT_EQ(delegate->heard.size(), 1u);
    EXPECT_EQ(delegate->heard[0]["alertBody"], "Sale");
    EXPECT_EQ(log, (std::vector<std::string>{"opened the notification #" + std::to_string(id)}));
    EXPECT_FALSE(controls.apply({{"type", "open-notification"}, {"id", id}}));
    app->setDelegate(nullptr);
}

}  // namespace

namespace {

// A push the page sends while the app is away comes through the phone's push service: the
// app hears nothing yet, the page's log (which feeds its Notifications box) gets the banner,
// and the page's click on it, posted over HTTP as the page does, opens the app with the push.
// A push without alert text shows no banner; in the foreground a push goes to the app at once.
TEST(ControlsNotificationTest, ABackgroundPushIsABannerOnThePageThatOpensTheApp) {
    test::TestEnvironment env;
    struct Heard final : base::ApplicationDelegate {
        void didReceiveRemoteNotification(const base::Json& payload) override { heard.push_back(payload); }
        std::vector<base::Json> heard;
    };
    auto delegate = std::make_shared<Heard>();
    auto app = base::Application::shared();
    app->setDelegate(delegate);
    app->launch();
    app->becomeActive();
    app->registerForRemoteNotifications();
    std::vector<std::string> log;
    device::Controls controls([&](const std::string& line) { log.push_back(line); }, nullptr);
    device::PageServer page([&](const base::Json& event) { controls.apply(event); });
    ASSERT_TRUE(page.start(0));
    device::NotificationsLog notifications(*app);
    httplib::Client browser("127.0.0.1", page.port());
    browser.set_read_timeout(5, 0);
    // The page's log until an entry holding `text` came.
    const auto logUntil = [&](const std::string& text) {
        std::string stream;
        browser.Get("/log", [&](const char* data, size_t length) {
            stream.append(data, length);
            return stream.find(text) == std::string::npos;
        });
        return stream;
    };

    const base::Json payload = {{"aps", {{"alert", "青瓷坊：您的宝贝已发货"}, {"sound", "default"}}},
                                {"action", "item:id=41000003812"}};
    ASSERT_TRUE(controls.apply({{"type", "push"}, {"payload", payload}, {"background", true}}));
    EXPECT_EQ(app->applicationState(), base::ApplicationState::Background);
    EXPECT_TRUE(delegate->heard.empty()) << "the app is away: only the banner shows";
    ASSERT_EQ(app->presentedNotifications().size(), 1u);
    const uint64_t id = app->presentedNotifications()[0].id;
    notifications.publish(page, *app);
    const std::string banner = "#" + std::to_string(id) + " 青瓷坊：您的宝贝已发货";
    EXPECT_NE(logUntil(banner).find("\"kind\":\"banner\",\"text\":\"" + banner + "\""), std::string::npos);

    // The person clicks the banner on the page.
    auto clicked = browser.Post("/input", {{"X-Device-Token", page.inputToken()}},
                                base::Json::array({{{"type", "open-notification"}, {"id", id}}}).dump(),
                                "application/json");
    ASSERT_TRUE(clicked);
    EXPECT_EQ(clicked->status, 202);
    ASSERT_TRUE(env.runUntil([&] { return !delegate->heard.empty(); }));
    EXPECT_EQ(delegate->heard[0], payload);
    EXPECT_EQ(app->applicationState(), base::ApplicationState::Active);
    notifications.publish(page, *app);
    EXPECT_NE(logUntil("banner-gone").find("\"kind\":\"banner-gone\",\"text\":\"#" + std::to_string(id) + "\""),
              std::string::npos);

    // Without alert text nothing shows, and the page's log says why; in the foreground the app
    // hears the push at once.
    ASSERT_TRUE(controls.apply({{"type", "push"}, {"payload", {{"action", "item:id=1"}}}, {"background", true}}));
    EXPECT_TRUE(app->presentedNotifications().empty());
    EXPECT_NE(log.back().find("no banner"), std::string::npos) << log.back();
    ASSERT_TRUE(controls.apply({{"type", "push"}, {"payload", payload}}));
    EXPECT_EQ(app->applicationState(), base::ApplicationState::Active);
    EXPECT_EQ(delegate->heard.size(), 2u);
    page.stop();
    app->setDelegate(nullptr);
}

}  // namespace
