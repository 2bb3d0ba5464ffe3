// The simulated network: status and flags, and change notifications from started notifiers.
#include "net/Reachability.h"

#include <gtest/gtest.h>

#include "base/DeviceReadings.h"
#include "base/NotificationCenter.h"
#include "support/TestEnvironment.h"

namespace {

using net::NetworkStatus;
using net::Reachability;

class ReachabilityTest : public testing::Test {
protected:
    ReachabilityTest() {
        Reachability::setSimulatedNetwork(NetworkStatus::ReachableViaWiFi);
        env.runUntilIdle();
        token = base::NotificationCenter::defaultCenter().addObserverForName(
            net::kReachabilityChangedNotification, nullptr, [this](const base::Notification& n) {
                senders.push_back(n.object.get());
                statuses.push_back(static_cast<const Reachability*>(n.object.get())
                                       ->currentReachabilityStatus());
            });
    }
    ~ReachabilityTest() override { base::NotificationCenter::defaultCenter().removeObserver(token); }

    test::TestEnvironment env;
    base::NotificationCenter::Token token = 0;
    std::vector<const void*> senders;
    std::vector<NetworkStatus> statuses;
};

TEST_F(ReachabilityTest, StatusFlagsAndTheStatusBarItemFollowTheSimulatedNetwork) {
    using base::DataNetworkType;
    struct Case {
        NetworkStatus status;
        uint32_t flags;
        bool reachable, wifi, wwan;
        std::optional<base::DataNetworkType> statusBarItem;
    } cases[] = {
        {NetworkStatus::NotReachable, 0, false, false, false, std::nullopt},
        {NetworkStatus::ReachableViaWWAN,
         net::kReachabilityFlagReachable | net::kReachabilityFlagIsWWAN |
             net::kReachabilityFlagTransientConnection,
         true, false, true, base::DataNetworkType::Network3G},
        {NetworkStatus::ReachableViaWiFi, net::kReachabilityFlagReachable, true, true, false,
         base::DataNetworkType::WiFi},
    };
    auto internet = Reachability::reachabilityForInternetConnection();
    auto host = Reachability::reachabilityWithHostName("pay.example.com");
    auto address = Reachability::reachabilityWithAddress("0.0.0.0");
    EXPECT_EQ(host->target(), "pay.example.com");
    for (const Case& c : cases) {
        Reachability::setSimulatedNetwork(c.status);
        for (const auto& object : {internet, host, address}) {
            SCOPED_TRACE(static_cast<int>(c.status));
            EXPECT_EQ(object->currentReachabilityStatus(), c.status);
            EXPECT_EQ(object->reachabilityFlags(), c.flags);
            EXPECT_EQ(object->isReachable(), c.reachable);
            EXPECT_EQ(object->isReachableViaWiFi(), c.wifi);
            EXPECT_EQ(object->isReachableViaWWAN(), c.wwan);
            EXPECT_FALSE(object->connectionRequired());
        }
        EXPECT_EQ(base::DeviceReadings::dataNetworkItem(), c.statusBarItem);
    }
    EXPECT_EQ(static_cast<int>(NetworkStatus::ReachableViaWWAN), 1);
    EXPECT_EQ(static_cast<int>(NetworkStatus::ReachableViaWiFi), 2);
}

TEST_F(ReachabilityTest, OnlyStartedNotifiersPostOnTheMainLoopWhenTheNetworkChanges) {
    auto started = Reachability::reachabilityForInternetConnection();
    auto idle = Reachability::reachabilityForInternetConnection();
    auto stopped = Reachability::reachabilityWithHostName("shop.example.com");
    auto later = Reachability::reachabilityForInternetConnection();
    EXPECT_TRUE(started->startNotifier());
    EXPECT_TRUE(started->startNotifier());  // a second start does not post twice
    stopped->startNotifier();
    stopped->stopNotifier();
    later->startNotifier();

    Reachability::setSimulatedNetwork(NetworkStatus::ReachableViaWWAN);
    EXPECT_TRUE(senders.empty());  // posted, not delivered in the setter
    env.runUntilIdle();
    EXPECT_EQ(senders, (std::vector<const void*>{started.get(), later.get()}));
    EXPECT_EQ(statuses, (std::vector<NetworkStatus>{NetworkStatus::ReachableViaWWAN,
                                                    NetworkStatus::ReachableViaWWAN}));

    senders.clear();
    Reachability::setSimulatedNetwork(NetworkStatus::ReachableViaWWAN);  // no change
    env.runUntilIdle();
    EXPECT_TRUE(senders.empty());

    // A post still queued for an object that has stopped or gone is dropped.
    Reachability::setSimulatedNetwork(NetworkStatus::NotReachable);
    later->stopNotifier();
    const void* startedId = started.get();
    env.runUntilIdle();
    EXPECT_EQ(senders, std::vector<const void*>{startedId});
    senders.clear();
    Reachability::setSimulatedNetwork(NetworkStatus::ReachableViaWiFi);
    started.reset();
    env.runUntilIdle();
    EXPECT_TRUE(senders.empty());
}

}  // namespace
