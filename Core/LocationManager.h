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

#include "base/Location.h"

class LocationAwareDelegate {
public:
    virtual ~LocationAwareDelegate() = default;
    virtual void locationDidChanged(const base::Location& /*location*/, const base::Placemark& /*placeInfo*/) {}
    virtual void locationDidFail() {}
    virtual void locationDisabled() {}
};

class LocationManager final : public base::SystemLocationManagerDelegate,
                              public std::enable_shared_from_this<LocationManager> {
public:
    static std::shared_ptr<LocationManager> create();

    bool startSignficantChangeUpdate();
    void stopChangeUpdate();

    const std::optional<base::Location>& myLocation() const { return myLocation_; }
    void setMyLocation(const std::optional<base::Location>& location) { myLocation_ = location; }
    const std::optional<base::Placemark>& myPlace() const { return myPlace_; }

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
