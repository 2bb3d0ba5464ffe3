// Stand-in for the platform's location services: the device switch for location services,
// the app's authorisation, location managers that watch significant changes, a reverse
// geocoder over a small table of sample places, and the WGS-84 to GCJ-02 datum transform.
// Tests and the device page play the device: they switch services, set the authorisation,
// move the device (setDevicePosition) or make the hardware fail (failWithError).
//
// Contract:
// - Main thread only. Deliveries to a manager's delegate and geocoder answers come on later
//   main-loop turns (posted), as the platform does; a manager or delegate that has gone by
//   then is not called.
// - A manager receives positions and failures only while it monitors. Positions are in the
//   WGS-84 datum, as the hardware gives them; setDevicePosition also sets
//   DeviceReadings::lastKnownLocation.
// - The geocoder answers the sample places within kGeocodeRadiusMeters of a position, nearest
//   first; none is an empty list, not an error.
// - resetForTesting() brings back the start state: services on, not yet determined, no
//   position, no managers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Date.h"
#include "base/DeviceReadings.h"

namespace base {

struct Location {
    Coordinate coordinate;
    double horizontalAccuracy = 0;  // metres
    Date timestamp;
};

// The address parts of a place.
struct Placemark {
    std::string name;
    std::string country;
    std::string administrativeArea;  // province or municipality
    std::string locality;            // city
    std::string subLocality;         // district
    std::string thoroughfare;        // street
    Coordinate coordinate;
};

enum class LocationAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

inline constexpr char kLocationErrorDomain[] = "kCLErrorDomain";
inline constexpr int kLocationErrorLocationUnknown = 0;
inline constexpr int kLocationErrorDenied = 1;

struct LocationError {
    std::string domain;
    int code = 0;
};

class SystemLocationManager;

class SystemLocationManagerDelegate {
public:
    virtual ~SystemLocationManagerDelegate() = default;
    virtual void locationManagerDidUpdateLocations(SystemLocationManager& manager,
                                                   const std::vector<Location>& locations) = 0;
    virtual void locationManagerDidFailWithError(SystemLocationManager& manager, const LocationError& error) = 0;
};

class SystemLocationManager final : public std::enable_shared_from_this<SystemLocationManager> {
public:
    static std::shared_ptr<SystemLocationManager> create();
    ~SystemLocationManager();

    static bool locationServicesEnabled();
    static LocationAuthorizationStatus authorizationStatus();

    void startMonitoringSignificantLocationChanges();
    void stopMonitoringSignificantLocationChanges();
    bool isMonitoring() const { return monitoring_; }

    std::weak_ptr<SystemLocationManagerDelegate> delegate;

private:
    SystemLocationManager() = default;
    bool monitoring_ = false;
};

// One reverse-geocoding answer: the places found (possibly none) or an error.
using GeocodeCompletion = std::function<void(const std::vector<Placemark>&, const std::optional<LocationError>&)>;

class Geocoder final {
public:
    static constexpr double kGeocodeRadiusMeters = 5000;
    void reverseGeocodeLocation(const Location& location, GeocodeCompletion completion);
    // The sample places, in WGS-84 (the datum the platform's geocoder expects).
    static const std::vector<Placemark>& samplePlaces();
};

// The device side.
class LocationSimulator final {
public:
    static void setServicesEnabled(bool enabled);
    static void setAuthorizationStatus(LocationAuthorizationStatus status);
    // The device moved: every monitoring manager hears the position.
    static void setDevicePosition(const Location& location);
    static void failWithError(const LocationError& error);
    static void resetForTesting();
};

// Great-circle distance in metres.
double distanceMeters(Coordinate from, Coordinate to);
// The datum Chinese maps use; points outside China come back unchanged.
Coordinate wgs84ToGcj02(Coordinate wgs);
bool isOutOfChina(Coordinate coordinate);

}  // namespace base
