// Network reachability. This system has no radio to watch: the network state is one
// process-wide setting (Wi-Fi by default) that tests and the local run change with
// setSimulatedNetwork(). Every object reads that setting; the host or address an object was
// made for does not change its answer. The rest of the phone follows the same switch: the
// status bar's data network item (base::DeviceReadings) shows Wi-Fi, 3G or nothing, and while
// the network is down no HTTP request leaves the phone (each fails with ConnectionFailure, as
// an unreachable network makes it; the transfers under way fail the same way).
//
// Contract:
// - Objects are made by the factories and shared; any thread may read them.
// - startNotifier(): from then on, each change of the simulated network posts
//   kReachabilityChangedNotification on base::NotificationCenter::defaultCenter() with the
//   object as sender, on the main run loop (a task per started object, in order of starting).
//   A change that leaves the status as it was posts nothing. stopNotifier() or the object's
//   end stops it; a post still queued for an object that has stopped or gone is dropped.
// - A change also sets the status bar's data network item (base::DeviceReadings), as the
//   phone's bar follows its network: Wi-Fi, 3G for cellular, none without a network.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace net {

// The status numbers the app stores and compares: 0 none, 1 cellular, 2 Wi-Fi.
enum class NetworkStatus { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

// Reachability flags as the platform reports them.
inline constexpr uint32_t kReachabilityFlagTransientConnection = 1u << 0;
inline constexpr uint32_t kReachabilityFlagReachable = 1u << 1;
inline constexpr uint32_t kReachabilityFlagConnectionRequired = 1u << 2;
inline constexpr uint32_t kReachabilityFlagIsWWAN = 1u << 18;

inline constexpr char kReachabilityChangedNotification[] = "NetworkReachabilityChangedNotification";

class Reachability final : public std::enable_shared_from_this<Reachability> {
public:
    static std::shared_ptr<Reachability> reachabilityForInternetConnection();
    static std::shared_ptr<Reachability> reachabilityWithHostName(const std::string& hostName);
    static std::shared_ptr<Reachability> reachabilityWithAddress(const std::string& address);

    // The process-wide state; a change notifies the started objects.
    static void setSimulatedNetwork(NetworkStatus status);
    static NetworkStatus simulatedNetwork();

    ~Reachability();

    bool startNotifier();
    void stopNotifier();

    NetworkStatus currentReachabilityStatus() const;
    uint32_t reachabilityFlags() const;
    bool isReachable() const;
    bool isReachableViaWiFi() const;
    bool isReachableViaWWAN() const;
    bool connectionRequired() const;
    // The host name or address it was made for ("" for the internet connection).
    const std::string& target() const { return target_; }

    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

private:
    explicit Reachability(std::string target) : target_(std::move(target)) {}
    bool isNotifying() const;
    std::string target_;
};

}  // namespace net
