#include "SDK/Payment/Vurero_Reachability.h"

#include "SDK/Payment/QuixSettings.h"
#include "net/Reachability.h"

bool Vurero_Reachability::connectedToNetWork() {
    const uint32_t flags = net::Reachability::reachabilityWithAddress("0.0.0.0")->reachabilityFlags();
    return (flags & net::kReachabilityFlagReachable) && !(flags & net::kReachabilityFlagConnectionRequired);
}

Vurero_Reachability::Status Vurero_Reachability::statusForFlags(uint32_t flags) {
    if (!(flags & net::kReachabilityFlagReachable))
        return Status::NotReachable;
    const bool required = flags & net::kReachabilityFlagConnectionRequired;
    if ((flags & net::kReachabilityFlagIsWWAN) && (flags & net::kReachabilityFlagTransientConnection))
        return required ? Status::TwoG : Status::ThreeG;
    // The platform connects on demand or on traffic by itself; neither flag exists here, so a
    // required connection counts as not reachable.
    return required ? Status::NotReachable : Status::WiFi;
}

std::string Vurero_Reachability::checkNetworktype() {
    if (!connectedToNetWork())
        return "";
    const auto host = net::Reachability::reachabilityWithHostName(QuixSettings::publicHost());
    switch (statusForFlags(host->reachabilityFlags())) {
    case Status::WiFi: return "WIFI";
    case Status::ThreeG: return "3G";
    case Status::TwoG: return "2G";
    case Status::NotReachable: break;
    }
    return "";
}
