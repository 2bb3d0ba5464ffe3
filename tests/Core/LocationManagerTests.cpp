// The location service on the platform's location stand-in: refusals, converted positions
// with their places, and failures.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/LocationManager.h"
#include "base/Bundle.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Window.h"

namespace {

struct Listener : LocationAwareDelegate {
    void locationDidChanged(const base::Location&, const base::Placemark& place) override {
        log.push_back("changed " + place.name);
    }
    void locationDidFail() override { log.push_back("fail"); }
    void locationDisabled() override { log.push_back("disabled"); }
    std::vector<std::string> log;
};

class LocationManagerTest : public testing::Test {
protected:
    LocationManagerTest() {
        base::LocationSimulator::resetForTesting();
        window->makeKeyAndVisible();
        service->delegate = listener;
    }
    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<LocationManager> service = LocationManager::create();
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(LocationManagerTest, StartingIsRefusedWithAMessageWhenServicesAreOffOrDenied) {
    struct Case {
        bool enabled;
        base::LocationAuthorizationStatus status;
        const char* message;  // nullptr: starts
    };
    const Case cases[] = {
        {false, base::LocationAuthorizationStatus::Authorized, "location_need_enabled"},
        {true, base::LocationAuthorizationStatus::Denied, "location_need_enabled_for_app"},
        {true, base::LocationAuthorizationStatus::Restricted, nullptr},
        {true, base::LocationAuthorizationStatus::NotDetermined, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "starts");
        base::LocationSimulator::setServicesEnabled(c.enabled);
        base::LocationSimulator::setAuthorizationStatus(c.status);
        EXPECT_EQ(service->startSignficantChangeUpdate(), c.message == nullptr);
        auto alert = ui::AlertView::visibleAlert();
        if (c.message) {
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->title(), "");
            EXPECT_EQ(alert->message(), base::Bundle::localizedString(c.message));
            EXPECT_EQ(alert->numberOfButtons(), 1);
            alert->dismissWithClickedButtonIndex(0, false);
            env.fastForwardBy(1);
        } else {
            EXPECT_EQ(alert, nullptr);
        }
    }
}

TEST_F(LocationManagerTest, PositionsAreConvertedAndReportedWithTheirPlace) {
    base::LocationSimulator::setAuthorizationStatus(base::LocationAuthorizationStatus::Authorized);
    ASSERT_TRUE(service->startSignficantChangeUpdate());

    // A known point of Hangzhou: GCJ-02 lies a few hundred metres off WGS-84.
    const base::Coordinate wgs{30.2789, 120.1658};
    base::LocationSimulator::setDevicePosition({wgs, 50, base::Date(1000)});
    ASSERT_TRUE(env.runUntil([&] { return !listener->log.empty(); }));
    EXPECT_EQ(listener->log, std::vector<std::string>{"changed 西湖文化广场"});
    ASSERT_TRUE(service->myLocation());
    const auto gcj = service->myLocation()->coordinate;
    EXPECT_NEAR(gcj.latitude, 30.27646, 1e-4);
    EXPECT_NEAR(gcj.longitude, 120.17050, 1e-4);
    const double shift = base::distanceMeters(wgs, gcj);
    EXPECT_GT(shift, 300);
    EXPECT_LT(shift, 700);
    ASSERT_TRUE(service->myPlace());

    // Nowhere near a known place: the position changes, nobody is told.
    base::LocationSimulator::setDevicePosition({{35.0, 100.0}, 50, base::Date(2000)});
    env.runUntilIdle();
    EXPECT_EQ(listener->log.size(), 1u);
    EXPECT_NEAR(service->myLocation()->coordinate.latitude, 35.0, 0.01);
    EXPECT_EQ(service->myPlace()->name, "西湖文化广场");

    // Failures: access denied first says so.
    base::LocationSimulator::failWithError({base::kLocationErrorDomain, base::kLocationErrorDenied});
    base::LocationSimulator::failWithError({base::kLocationErrorDomain, base::kLocationErrorLocationUnknown});
    env.runUntilIdle();
    EXPECT_EQ(listener->log, (std::vector<std::string>{"changed 西湖文化广场", "disabled", "fail", "fail"}));

    // Stopping while access is withdrawn does nothing; once allowed it stops the reports.
    base::LocationSimulator::setAuthorizationStatus(base::LocationAuthorizationStatus::Denied);
    service->stopChangeUpdate();
    base::LocationSimulator::failWithError({"other", 5});
    env.runUntilIdle();
    EXPECT_EQ(listener->log.size(), 5u);
    base::LocationSimulator::setAuthorizationStatus(base::LocationAuthorizationStatus::Authorized);
    service->stopChangeUpdate();
    base::LocationSimulator::failWithError({"other", 5});
    env.runUntilIdle();
    EXPECT_EQ(listener->log.size(), 5u);
    EXPECT_EQ(base::wgs84ToGcj02({48.85, 2.35}).latitude, 48.85) << "outside China nothing moves";
}

}  // namespace
