// The device page's location control: services off, the app denied, or the phone at a
// sample place or a point; a monitoring location manager hears the position.
#include "device/Controls.h"

#include <gtest/gtest.h>

#include "base/Application.h"
#include "base/Clock.h"
#include "base/Location.h"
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
