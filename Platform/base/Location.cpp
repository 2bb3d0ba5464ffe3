#include "base/Location.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/RunLoop.h"

namespace base {

namespace {

struct LocationState {
    bool servicesEnabled = true;
    LocationAuthorizationStatus status = LocationAuthorizationStatus::NotDetermined;
    std::vector<std::weak_ptr<SystemLocationManager>> managers;
};

LocationState& locationState() {
    static LocationState shared;
    return shared;
}

// Each monitoring manager alive now hears `deliver` on a later main-loop turn.
void toMonitoringManagers(const std::function<void(SystemLocationManager&, SystemLocationManagerDelegate&)>& deliver) {
    auto& managers = locationState().managers;
    std::erase_if(managers, [](const auto& weak) { return weak.expired(); });
    for (const std::weak_ptr<SystemLocationManager>& weak : managers) {
        auto manager = weak.lock();
        if (!manager || !manager->isMonitoring())
            continue;
        RunLoop::main().post([weak, deliver] {
            auto alive = weak.lock();
            if (!alive || !alive->isMonitoring())
                return;
            if (auto delegate = alive->delegate.lock())
                deliver(*alive, *delegate);
        });
    }
}

constexpr double kEarthRadius = 6378245.0;  // the GCJ-02 ellipsoid's semi-major axis
constexpr double kEccentricitySquared = 0.00669342162296594323;

double transformLatitude(double x, double y) {
    const double pi = std::numbers::pi;
    double result = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::abs(x));
    result += (20.0 * std::sin(6.0 * x * pi) + 20.0 * std::sin(2.0 * x * pi)) * 2.0 / 3.0;
    result += (20.0 * std::sin(y * pi) + 40.0 * std::sin(y / 3.0 * pi)) * 2.0 / 3.0;
    result += (160.0 * std::sin(y / 12.0 * pi) + 320 * std::sin(y * pi / 30.0)) * 2.0 / 3.0;
    return result;
}

double transformLongitude(double x, double y) {
    const double pi = std::numbers::pi;
    double result = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::abs(x));
    result += (20.0 * std::sin(6.0 * x * pi) + 20.0 * std::sin(2.0 * x * pi)) * 2.0 / 3.0;
    result += (20.0 * std::sin(x * pi) + 40.0 * std::sin(x / 3.0 * pi)) * 2.0 / 3.0;
    result += (150.0 * std::sin(x / 12.0 * pi) + 300.0 * std::sin(x / 30.0 * pi)) * 2.0 / 3.0;
    return result;
}

}  // namespace

std::shared_ptr<SystemLocationManager> SystemLocationManager::create() {
    auto manager = std::shared_ptr<SystemLocationManager>(new SystemLocationManager());
    locationState().managers.push_back(manager);
    return manager;
}

SystemLocationManager::~SystemLocationManager() = default;

bool SystemLocationManager::locationServicesEnabled() { return locationState().servicesEnabled; }

LocationAuthorizationStatus SystemLocationManager::authorizationStatus() { return locationState().status; }

void SystemLocationManager::startMonitoringSignificantLocationChanges() {
    monitoring_ = true;
    // Asking while undetermined: this device's user always answers yes.
    if (locationState().status == LocationAuthorizationStatus::NotDetermined && locationState().servicesEnabled)
        locationState().status = LocationAuthorizationStatus::Authorized;
}

void SystemLocationManager::stopMonitoringSignificantLocationChanges() { monitoring_ = false; }

const std::vector<Placemark>& Geocoder::samplePlaces() {
    static const std::vector<Placemark> places = {
        {"西湖文化广场", "中国", "浙江省", "杭州市", "下城区", "中山北路", {30.2789, 120.1658}},
        {"文一西路科技园", "中国", "浙江省", "杭州市", "余杭区", "文一西路", {30.2810, 120.0257}},
        {"人民广场", "中国", "上海市", "上海市", "黄浦区", "人民大道", {31.2304, 121.4737}},
        {"天安门广场", "中国", "北京市", "北京市", "东城区", "东长安街", {39.9042, 116.3974}},
        {"天河城", "中国", "广东省", "广州市", "天河区", "天河路", {23.1322, 113.3225}},
        {"华强北", "中国", "广东省", "深圳市", "福田区", "华强北路", {22.5431, 114.0858}},
    };
    return places;
}

void Geocoder::reverseGeocodeLocation(const Location& location, GeocodeCompletion completion) {
    std::vector<Placemark> found;
    for (const Placemark& place : samplePlaces())
        if (distanceMeters(place.coordinate, location.coordinate) <= kGeocodeRadiusMeters)
            found.push_back(place);
    std::sort(found.begin(), found.end(), [&](const Placemark& a, const Placemark& b) {
        return distanceMeters(a.coordinate, location.coordinate) < distanceMeters(b.coordinate, location.coordinate);
    });
    RunLoop::main().post([found = std::move(found), completion = std::move(completion)] {
        if (completion)
            completion(found, std::nullopt);
    });
}

void LocationSimulator::setServicesEnabled(bool enabled) { locationState().servicesEnabled = enabled; }

void LocationSimulator::setAuthorizationStatus(LocationAuthorizationStatus status) { locationState().status = status; }

void LocationSimulator::setDevicePosition(const Location& location) {
    DeviceReadings::setLastKnownLocation(location.coordinate);
    toMonitoringManagers([location](SystemLocationManager& manager, SystemLocationManagerDelegate& delegate) {
        delegate.locationManagerDidUpdateLocations(manager, {location});
    });
}

void LocationSimulator::failWithError(const LocationError& error) {
    toMonitoringManagers([error](SystemLocationManager& manager, SystemLocationManagerDelegate& delegate) {
        delegate.locationManagerDidFailWithError(manager, error);
    });
}

void LocationSimulator::resetForTesting() { locationState() = LocationState(); }

double distanceMeters(Coordinate from, Coordinate to) {
    constexpr double kMeanRadius = 6371000.0;
    const double toRadians = std::numbers::pi / 180.0;
    const double dLat = (to.latitude - from.latitude) * toRadians;
    const double dLon = (to.longitude - from.longitude) * toRadians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(from.latitude * toRadians) *
                                                                    std::cos(to.latitude * toRadians) *
                                                                    std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kMeanRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

bool isOutOfChina(Coordinate c) {
    return c.longitude < 72.004 || c.longitude > 137.8347 || c.latitude < 0.8293 || c.latitude > 55.8271;
}

Coordinate wgs84ToGcj02(Coordinate wgs) {
    if (isOutOfChina(wgs))
        return wgs;
    const double pi = std::numbers::pi;
    double dLat = transformLatitude(wgs.longitude - 105.0, wgs.latitude - 35.0);
    double dLon = transformLongitude(wgs.longitude - 105.0, wgs.latitude - 35.0);
    const double radLat = wgs.latitude / 180.0 * pi;
    double magic = std::sin(radLat);
    magic = 1 - kEccentricitySquared * magic * magic;
    const double sqrtMagic = std::sqrt(magic);
    dLat = (dLat * 180.0) / ((kEarthRadius * (1 - kEccentricitySquared)) / (magic * sqrtMagic) * pi);
    dLon = (dLon * 180.0) / (kEarthRadius / sqrtMagic * std::cos(radLat) * pi);
    return {wgs.latitude + dLat, wgs.longitude + dLon};
}

}  // namespace base
