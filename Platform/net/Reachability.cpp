#include "net/Reachability.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "base/DeviceReadings.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "net/HttpEngine.h"

namespace net {

namespace {

struct Registry {
    std::mutex mutex;
    NetworkStatus status = NetworkStatus::ReachableViaWiFi;
    std::vector<std::pair<const Reachability*, std::weak_ptr<Reachability>>> started;
};

Registry& registry() {
    static Registry* shared = new Registry;  // never destroyed: objects may outlive statics
    return *shared;
}

}  // namespace

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
    return std::shared_ptr<Reachability>(new Reachability(""));
}

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(const std::string& hostName) {
    return std::shared_ptr<Reachability>(new Reachability(hostName));
}

std::shared_ptr<Reachability> Reachability::reachabilityWithAddress(const std::string& address) {
    return std::shared_ptr<Reachability>(new Reachability(address));
}

void Reachability::setSimulatedNetwork(NetworkStatus status) {
    std::vector<std::weak_ptr<Reachability>> toNotify;
    {
        Registry& shared = registry();
        std::lock_guard guard(shared.mutex);
        if (shared.status == status)
            return;
        shared.status = status;
        for (const auto& entry : shared.started)
            toNotify.push_back(entry.second);
    }
    // The status bar's data network item and the HTTP client follow the same switch.
    switch (status) {
    case NetworkStatus::ReachableViaWiFi:
        base::DeviceReadings::setDataNetworkItem(base::DataNetworkType::WiFi);
        break;
    case NetworkStatus::ReachableViaWWAN:
        base::DeviceReadings::setDataNetworkItem(base::DataNetworkType::Network3G);
        break;
    case NetworkStatus::NotReachable:
        base::DeviceReadings::setDataNetworkItem(std::nullopt);
        break;
    }
    HttpEngine::shared().setNetworkDown(status == NetworkStatus::NotReachable);
    for (std::weak_ptr<Reachability>& weak : toNotify) {
        base::Receiver receiver = weak;
        base::RunLoop::main().post(receiver, [weak = std::move(weak)] {
            if (auto object = weak.lock(); object && object->isNotifying())
                base::NotificationCenter::defaultCenter().postNotificationName(
                    kReachabilityChangedNotification, object);
        });
    }
}

NetworkStatus Reachability::simulatedNetwork() {
    Registry& shared = registry();
    std::lock_guard guard(shared.mutex);
    return shared.status;
}

Reachability::~Reachability() {
    stopNotifier();
}

bool Reachability::startNotifier() {
    Registry& shared = registry();
    std::lock_guard guard(shared.mutex);
    bool already = std::any_of(shared.started.begin(), shared.started.end(),
                               [&](const auto& entry) { return entry.first == this; });
    if (!already)
        shared.started.emplace_back(this, weak_from_this());
    return true;
}

bool Reachability::isNotifying() const {
    Registry& shared = registry();
    std::lock_guard guard(shared.mutex);
    return std::any_of(shared.started.begin(), shared.started.end(),
                       [&](const auto& entry) { return entry.first == this; });
}

void Reachability::stopNotifier() {
    Registry& shared = registry();
    std::lock_guard guard(shared.mutex);
    std::erase_if(shared.started, [&](const auto& entry) { return entry.first == this; });
}

NetworkStatus Reachability::currentReachabilityStatus() const {
    return simulatedNetwork();
}

uint32_t Reachability::reachabilityFlags() const {
    switch (currentReachabilityStatus()) {
    case NetworkStatus::ReachableViaWiFi:
        return kReachabilityFlagReachable;
    case NetworkStatus::ReachableViaWWAN:
        return kReachabilityFlagReachable | kReachabilityFlagIsWWAN |
               kReachabilityFlagTransientConnection;
    case NetworkStatus::NotReachable:
        break;
    }
    return 0;
}

bool Reachability::isReachable() const {
    return currentReachabilityStatus() != NetworkStatus::NotReachable;
}

bool Reachability::isReachableViaWiFi() const {
    return currentReachabilityStatus() == NetworkStatus::ReachableViaWiFi;
}

bool Reachability::isReachableViaWWAN() const {
    return currentReachabilityStatus() == NetworkStatus::ReachableViaWWAN;
}

bool Reachability::connectionRequired() const {
    return (reachabilityFlags() & kReachabilityFlagConnectionRequired) != 0;
}

}  // namespace net
