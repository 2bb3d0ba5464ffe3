#include "Core/LocationManager.h"

#include "base/Bundle.h"
#include "ui/AlertView.h"

std::shared_ptr<LocationManager> LocationManager::create() {
    return std::shared_ptr<LocationManager>(new LocationManager());
}

void LocationManager::showRefusal(const char* messageKey) {
    ui::AlertView::create("", base::Bundle::localizedString(messageKey), nullptr,
                          base::Bundle::localizedString("I_KNOW"))
        ->show();
}

bool LocationManager::startSignficantChangeUpdate() {
    if (!base::SystemLocationManager::locationServicesEnabled()) {
        showRefusal("location_need_enabled");
        return false;
    }
    if (base::SystemLocationManager::authorizationStatus() == base::LocationAuthorizationStatus::Denied) {
        showRefusal("location_need_enabled_for_app");
        return false;
    }
    if (!locationManager_)
        locationManager_ = base::SystemLocationManager::create();
    locationManager_->delegate = weak_from_this();
    locationManager_->startMonitoringSignificantLocationChanges();
    return true;
}

void LocationManager::stopChangeUpdate() {
    if (!base::SystemLocationManager::locationServicesEnabled() ||
        base::SystemLocationManager::authorizationStatus() != base::LocationAuthorizationStatus::Authorized)
        return;
    if (locationManager_)
        locationManager_->stopMonitoringSignificantLocationChanges();
}

void LocationManager::locationManagerDidUpdateLocations(base::SystemLocationManager&,
                                                        const std::vector<base::Location>& locations) {
    if (locations.empty())
        return;
    base::Location converted = locations.back();
    converted.coordinate = base::wgs84ToGcj02(converted.coordinate);
    myLocation_ = converted;
    if (!geocoder_)
        geocoder_ = std::make_shared<base::Geocoder>();
    geocoder_->reverseGeocodeLocation(
        converted, [weak = weak_from_this(), converted](const std::vector<base::Placemark>& places,
                                                        const std::optional<base::LocationError>& error) {
            auto self = weak.lock();
            if (!self || error || places.empty())
                return;
            self->myPlace_ = places.front();
            if (auto delegate = self->delegate.lock())
                delegate->locationDidChanged(converted, places.front());
        });
}

void LocationManager::locationManagerDidFailWithError(base::SystemLocationManager&, const base::LocationError& error) {
    auto listener = delegate.lock();
    if (!listener)
        return;
    if (error.domain == base::kLocationErrorDomain && error.code == base::kLocationErrorDenied)
        listener->locationDisabled();
    listener->locationDidFail();
}
