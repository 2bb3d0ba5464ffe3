// The app-wide location service as screens reach it: the shell's location manager (the logic
// layer's one instance) seen through ZDShellServices::locationManager(). A screen that wants
// the shopper's city makes itself the delegate, starts the updates and stops them when it goes.
//
// Contract: main thread only. The delegate is not owned; its optional operations default to
// doing nothing. Starting answers false (and the service shows its own message) when location
// services are off or refused to the app.
#pragma once

#include <memory>
#include <optional>

#include "base/Location.h"

class LocationAwareDelegate {
public:
    virtual ~LocationAwareDelegate() = default;
    virtual void locationDidChanged(const base::Location& /*location*/, const base::Placemark& /*placeInfo*/) {}
    virtual void locationDidFail() {}
    virtual void locationDisabled() {}
};

class ZDLocationService {
public:
    virtual ~ZDLocationService() = default;
    virtual void setLocationDelegate(const std::weak_ptr<LocationAwareDelegate>& delegate) = 0;
    // The delegate now set, or null.
    virtual std::shared_ptr<LocationAwareDelegate> locationDelegate() const = 0;
    virtual bool startSignficantChangeUpdate() = 0;
    virtual void stopChangeUpdate() = 0;
    virtual const std::optional<base::Location>& myLocation() const = 0;
    virtual const std::optional<base::Placemark>& myPlace() const = 0;
};
