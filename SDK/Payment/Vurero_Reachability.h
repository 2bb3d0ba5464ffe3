// The network checks of the payment library: whether any network is reachable, and the kind
// of network ("WIFI", "3G", "2G" or "") that reaches the payment service's public web host.
#pragma once

#include <cstdint>
#include <string>

class Vurero_Reachability final {
public:
    enum class Status { NotReachable, WiFi, ThreeG, TwoG };

    Vurero_Reachability() = delete;
    static bool connectedToNetWork();
    static std::string checkNetworktype();
    // The status the platform's reachability flags stand for.
    static Status statusForFlags(uint32_t flags);
};
