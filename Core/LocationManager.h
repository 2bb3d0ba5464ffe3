// The app-wide location service: watches significant location changes, converts each position
// to the GCJ-02 datum that Chinese maps use, looks up its place and tells its delegate both.
// The logic layer holds the one instance; a screen that needs the shopper's position makes
// itself the delegate and starts or stops the updates.
//
// Contract:
// - Main thread only; the platform reports positions, failures and places there.
// - Starting with location services off, or with the app's access denied, shows a message
//   ("location_need_enabled" / "location_need_enabled_for_app", one "I_KNOW" button) and
//   answers false; otherwise monitoring starts and the answer is true. Stopping does something
//   only while services are on and the app is authorised.
// - A position whose place lookup finds nothing (or fails) updates myLocation only. A failure
//   tells the delegate locationDisabled first when it is the platform's access-denied error,
//   then locationDidFail for every failure.
// - The delegate is not owned; its optional operations default to doing nothing.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "UI/Kit/ZDLocationService.h"
#include "base/Location.h"

class LocationManager final : public ZDLocationService,
                              public base::SystemLocationManagerDelegate,
                              public std::enable_shared_from_this<LocationManager> {
public:
    static std::shared_ptr<LocationManager> create();

    bool startSignficantChangeUpdate() override;
    void stopChangeUpdate() override;

    const std::optional<base::Location>& myLocation() const override { return myLocation_; }
    void setMyLocation(const std::optional<base::Location>& location) { myLocation_ = location; }
    const std::optional<base::Placemark>& myPlace() const override { return myPlace_; }
    void setLocationDelegate(const std::weak_ptr<LocationAwareDelegate>& target) override { delegate = target; }
    std::shared_ptr<LocationAwareDelegate> locationDelegate() const override { return delegate.lock(); }

    std::weak_ptr<LocationAwareDelegate> delegate;

    void locationManagerDidUpdateLocations(base::SystemLocationManager& manager,
                                           const std::vector<base::Location>& locations) override;
    void locationManagerDidFailWithError(base::SystemLocationManager& manager,
                                         const base::LocationError& error) override;

private:
    LocationManager() = default;
    static void showRefusal(const char* messageKey);

    std::shared_ptr<base::SystemLocationManager> locationManager_;
    std::shared_ptr<base::Geocoder> geocoder_;
    std::optional<base::Location> myLocation_;
    std::optional<base::Placemark> myPlace_;
};
