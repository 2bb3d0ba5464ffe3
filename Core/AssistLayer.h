// The shell's watcher of the device and the clock: it follows network reachability and tells
// its observers of every change, chooses the image quality (high-resolution or WebP pictures)
// from the shopper's setting and the kind of network, with a short tip when the network kind
// flips, and keeps the estimate of the server clock, refreshed by a repeating 900-second beat
// that asks the gateway for the time and announced as "_ZDServerTimeNotification_".
//
// Contract:
// - Main thread only. Made once by the application delegate with create() (objAssistLayer).
// - Observers are not owned (a gone observer is skipped); an observer added twice is kept
//   once. They hear onNetworkChange(status, nullopt) in the order they were added.
// - "_ZDServerTimeNotification_" carries, as its object, a std::shared_ptr<const int64_t>:
//   the server time in seconds since 1970 (the "TEST_DATE_KEY" date when that default is set).
//   It is posted at each answer or failure of the beat's request and on every return to the
//   foreground. A reply without a usable "t" counts as a failure: the estimate is kept.
// - The beat stops for good only when the server's day lies after the sale day of the package
//   settings ("galaDay"); without a configured sale day it never stops.
// - The image-quality choice runs 5 seconds after the last of a burst of network changes.
// - Tips: at most 2 while they keep coming less than 86,400 seconds apart ("Tip_Last_Count",
//   "Tip_Last_Time" in the user defaults).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/VADODServerDelegate.h"

namespace base {
class Timer;
}
namespace net {
class Reachability;
}
class ZOZEGetServerTimeRequest;

inline constexpr char _ZDServerTimeNotification_[] = "_ZDServerTimeNotification_";

class AssistLayerDelegate {
public:
    virtual ~AssistLayerDelegate() = default;
    // Optional: answers false when not implemented.
    virtual bool onNetworkChange(uint32_t /*status*/, const std::optional<std::string>& /*detail*/) {
        return false;
    }
};

class AssistLayer final : public VADODServerDelegate,
                          public std::enable_shared_from_this<AssistLayer> {
public:
    static constexpr double kBeatInterval = 900;
    static constexpr double kImageQualityDelay = 5;
    static constexpr double kTipWindow = 86400;
    static constexpr double kTipSeconds = 3;
    static constexpr char kTipCountKey[] = "Tip_Last_Count";
    static constexpr char kTipTimeKey[] = "Tip_Last_Time";
    static constexpr char kTestDateKey[] = "TEST_DATE_KEY";

    // Observes reachability and the return to the foreground, registers the WebP image
    // helper, reads the network, chooses the image quality and starts the beat (firing once).
    static std::shared_ptr<AssistLayer> create();
    ~AssistLayer() override;

    // System version below 4, or an iPod of the first two generations.
    static bool isSingleTask();

    uint32_t getNetworkStatus() const;
    void addNetworkObserver(const std::shared_ptr<AssistLayerDelegate>& observer);
    void removeNetworkObserver(const AssistLayerDelegate* observer);

    void handleNetworkChange();
    void setImageQuality();
    bool needNetworkTip();
    void beatCallback();
    void zozeServerTimeSuccess(ZOZEGetServerTimeRequest& request);
    void zozeServerTimeFailed(ZOZEGetServerTimeRequest& request);
    void handleApplicationEnter();

    // The test date when set, else the device time plus the bias.
    int64_t serverTimeSince1970() const;

    int64_t timeBias = 0;
    uint32_t lastNetworkStatus = 0;
    uint32_t currentNetworkStaus = 0;
    // Null once the beat has stopped.
    std::shared_ptr<base::Timer> beatTimer;

private:
    AssistLayer() = default;
    void init();
    void postServerTime(int64_t seconds);
    std::optional<int64_t> testDate() const;

    std::shared_ptr<net::Reachability> reachability_;
    std::vector<std::weak_ptr<AssistLayerDelegate>> networkObservers_;
    std::vector<const AssistLayerDelegate*> observerIds_;
};
