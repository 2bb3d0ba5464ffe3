// The assist layer against the sandbox's gateway over real HTTP, on a virtual clock: the
// 900-second server-time beat and its notification, and the network watch with its image
// quality, tips and observers.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../SDK/Gateway/GatewaySandbox.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Core/AssistLayer.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "UI/MyCenter/ZDSettingManager.h"
#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "net/Reachability.h"
#include "support/TestEnvironment.h"
#include "ui/ProgressHUD.h"

namespace {

constexpr char kApi[] = "zoze.common.getTimestamp";

class BeatTest : public testing::Test {
protected:
    BeatTest() {
        // The server runs an hour ahead of the device.
        sandbox.road().setClock([] { return base::Clock::now() + 3600; });
        sandbox.road().setMaxClockSkew(7200);
        token = base::NotificationCenter::defaultCenter().addObserverForName(
            _ZDServerTimeNotification_, nullptr, [this](const base::Notification& n) {
                if (auto value = std::static_pointer_cast<const int64_t>(n.object)) times.push_back(*value);
            });
    }
    ~BeatTest() override { base::NotificationCenter::defaultCenter().removeObserver(token); }

    size_t calls() { return sandbox.road().calls(kApi).size(); }
    int64_t deviceNow() const { return static_cast<int64_t>(std::floor(base::Clock::now())); }

    test::TestEnvironment env;
    test::GatewaySandbox sandbox;
    std::vector<int64_t> times;
    base::NotificationCenter::Token token = 0;
};

TEST_F(BeatTest, BeatsEvery900SecondsAndKeepsTheBias) {
    auto layer = AssistLayer::create();
    ASSERT_TRUE(env.runUntil([&] { return times.size() == 1; }));
    EXPECT_EQ(calls(), 1u);
    EXPECT_NEAR(static_cast<double>(layer->timeBias), 3600, 2);
    EXPECT_NEAR(static_cast<double>(times[0]), static_cast<double>(deviceNow() + 3600), 2);
    EXPECT_EQ(layer->serverTimeSince1970(), deviceNow() + layer->timeBias);

    env.fastForwardBy(899);
    EXPECT_EQ(calls(), 1u);
    env.fastForwardBy(1);
    ASSERT_TRUE(env.runUntil([&] { return times.size() == 2; }));
    EXPECT_EQ(calls(), 2u);
    ASSERT_TRUE(layer->beatTimer);

    // Back in the foreground: the estimate, with no request.
    base::NotificationCenter::defaultCenter().postNotificationName(
        base::kApplicationWillEnterForegroundNotification);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_EQ(times[2], deviceNow() + layer->timeBias);
    EXPECT_EQ(calls(), 2u);
}

TEST_F(BeatTest, AReplyWithoutTimeIsAFailure) {
    sandbox.road().script(kApi, {200, R"({"api":"zoze.common.getTimestamp","v":"*","ret":["SUCCESS::ok"],"data":{}})"});
    auto layer = AssistLayer::create();
    ASSERT_TRUE(env.runUntil([&] { return times.size() == 1; }));
    EXPECT_EQ(layer->timeBias, 0);
    EXPECT_EQ(times[0], deviceNow());

    // A refused call posts the estimate too, with the bias of the last good answer.
    env.fastForwardBy(900);
    ASSERT_TRUE(env.runUntil([&] { return times.size() == 2; }));
    ASSERT_NEAR(static_cast<double>(layer->timeBias), 3600, 2);
    sandbox.road().script(kApi, {500, "oops"});
    env.fastForwardBy(900);
    ASSERT_TRUE(env.runUntil([&] { return times.size() == 3; }));
    EXPECT_EQ(times[2], deviceNow() + layer->timeBias);
}

TEST_F(BeatTest, TestDateReplacesTheServerTime) {
    const double testDate = 1400000000;
    base::UserDefaults::standard()->setObject(base::jsonFromDate(base::Date(testDate)), AssistLayer::kTestDateKey);
    ASSERT_TRUE(base::UserDefaults::standard()->dateForKey(AssistLayer::kTestDateKey));
    auto layer = AssistLayer::create();
    ASSERT_TRUE(env.runUntil([&] { return times.size() == 1; }));
    EXPECT_EQ(times[0], 1400000000);
    EXPECT_EQ(layer->serverTimeSince1970(), 1400000000);
    EXPECT_NEAR(static_cast<double>(layer->timeBias), 3600, 2);
}

TEST_F(BeatTest, BeatStopsOnlyPastAConfiguredSaleDay) {
    {
        auto layer = AssistLayer::create();  // the package names no sale day
        ASSERT_TRUE(env.runUntil([&] { return times.size() == 1; }));
        EXPECT_TRUE(layer->beatTimer);
    }
    base::AppSettings::setOverrides({{"galaDay", "2013-11-11"}});
    auto layer = AssistLayer::create();
    ASSERT_TRUE(env.runUntil([&] { return times.size() == 2; }));
    EXPECT_FALSE(layer->beatTimer);
    env.fastForwardBy(1800);
    EXPECT_EQ(calls(), 2u);
    // The clock still answers, and the notification still comes on return to the foreground.
    base::NotificationCenter::defaultCenter().postNotificationName(
        base::kApplicationWillEnterForegroundNotification);
    EXPECT_EQ(times.size(), 3u);
    base::AppSettings::setOverrides(nullptr);
}

class Observer final : public AssistLayerDelegate {
public:
    bool onNetworkChange(uint32_t status, const std::optional<std::string>& detail) override {
        heard.push_back(status);
        EXPECT_FALSE(detail);
        return true;
    }
    std::vector<uint32_t> heard;
};

class NetworkTest : public testing::Test {
protected:
    NetworkTest() {
        net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi);
        sandbox.road().setClock([] { return base::Clock::now(); });
    }
    // Moves to `status` and lets the delayed choice run; answers the tip shown, if any.
    std::string moveTo(net::NetworkStatus status, double settle = AssistLayer::kImageQualityDelay) {
        auto tips = ZDTipsManager::sharedManager();
        tips->HUD->setLabelText("");
        net::Reachability::setSimulatedNetwork(status);
        env.fastForwardBy(settle);
        return tips->HUD->labelText();
    }
    bool webp() const { return ZDURLCache::sharedCache()->imageQualityStrategy() != nullptr; }

    test::TestEnvironment env;
    test::GatewaySandbox sandbox;  // the beat's requests go somewhere real
};

TEST_F(NetworkTest, AutomaticQualityFollowsTheNetworkWithAtMostTwoTipsADay) {
    auto layer = AssistLayer::create();
    EXPECT_TRUE(KVSDKEX::isHighResolutionMode());
    EXPECT_FALSE(webp());
    const std::string toCellular = base::Bundle::localizedString("network_wifi2edge");
    const std::string toWifi = base::Bundle::localizedString("network_edge2wifi");

    EXPECT_EQ(moveTo(net::NetworkStatus::ReachableViaWWAN), toCellular);
    EXPECT_FALSE(KVSDKEX::isHighResolutionMode());
    EXPECT_TRUE(webp());
    EXPECT_EQ(moveTo(net::NetworkStatus::ReachableViaWiFi), toWifi);
    EXPECT_TRUE(KVSDKEX::isHighResolutionMode());
    EXPECT_FALSE(webp());
    EXPECT_EQ(moveTo(net::NetworkStatus::ReachableViaWWAN), "");  // a third tip: not today
    EXPECT_TRUE(webp());
    // Losing the network changes nothing.
    EXPECT_EQ(moveTo(net::NetworkStatus::NotReachable), "");
    EXPECT_TRUE(webp());
    EXPECT_EQ(layer->lastNetworkStatus, 0u);

    // A full quiet day later the tips come back.
    EXPECT_EQ(moveTo(net::NetworkStatus::ReachableViaWiFi), "");  // from none: no tip
    env.advanceClock(AssistLayer::kTipWindow + 1);
    EXPECT_EQ(moveTo(net::NetworkStatus::ReachableViaWWAN), toCellular);
}

TEST_F(NetworkTest, ABurstOfChangesIsAppliedOnceForTheLastStatus) {
    auto layer = AssistLayer::create();
    moveTo(net::NetworkStatus::ReachableViaWWAN, 1);
    moveTo(net::NetworkStatus::ReachableViaWiFi, 1);
    moveTo(net::NetworkStatus::ReachableViaWWAN, 1);
    EXPECT_FALSE(webp());  // nothing applied yet
    env.fastForwardBy(AssistLayer::kImageQualityDelay);
    EXPECT_TRUE(webp());
    EXPECT_EQ(base::UserDefaults::standard()->integerForKey(AssistLayer::kTipCountKey), 1);
}

TEST_F(NetworkTest, ChosenQualityWinsOverTheNetwork) {
    ZDSettingManager::setImageQuality(1);
    auto layer = AssistLayer::create();
    EXPECT_EQ(moveTo(net::NetworkStatus::ReachableViaWWAN), "");
    EXPECT_TRUE(KVSDKEX::isHighResolutionMode());
    EXPECT_FALSE(webp());
    ZDSettingManager::setImageQuality(2);
    EXPECT_EQ(moveTo(net::NetworkStatus::ReachableViaWiFi), "");
    EXPECT_FALSE(KVSDKEX::isHighResolutionMode());
    EXPECT_TRUE(webp());
}

TEST_F(NetworkTest, ObserversAreToldOnceEachAndNotOwned) {
    auto layer = AssistLayer::create();
    auto first = std::make_shared<Observer>();
    auto second = std::make_shared<Observer>();
    layer->addNetworkObserver(first);
    layer->addNetworkObserver(first);
    layer->addNetworkObserver(second);
    moveTo(net::NetworkStatus::ReachableViaWWAN, 0);
    EXPECT_EQ(first->heard, std::vector<uint32_t>{1});
    EXPECT_EQ(second->heard, std::vector<uint32_t>{1});
    layer->removeNetworkObserver(first.get());
    second.reset();  // gone without removing itself: skipped
    moveTo(net::NetworkStatus::ReachableViaWiFi, 0);
    EXPECT_EQ(first->heard, std::vector<uint32_t>{1});
    EXPECT_EQ(layer->getNetworkStatus(), 2u);
}

}  // namespace
