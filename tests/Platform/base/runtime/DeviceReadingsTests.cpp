#include "base/DeviceReadings.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace base {
namespace {

class DeviceReadingsTest : public testing::Test {
protected:
    void TearDown() override { DeviceReadings::resetForTesting(); }
};

TEST_F(DeviceReadingsTest, BatteryAnswersOnlyWhileMonitored) {
    EXPECT_EQ(DeviceReadings::batteryLevel(), -1);
    DeviceReadings::setBatteryMonitoringEnabled(true);
    EXPECT_EQ(DeviceReadings::batteryLevel(), 1.0);
    DeviceReadings::setBatteryLevel(1.7);
    EXPECT_EQ(DeviceReadings::batteryLevel(), 1.0);
    DeviceReadings::setBatteryLevel(0.3);
    EXPECT_EQ(DeviceReadings::batteryLevel(), 0.3);
    DeviceReadings::setBatteryLevel(std::nullopt);
    EXPECT_EQ(DeviceReadings::batteryLevel(), -1);
}

TEST_F(DeviceReadingsTest, ResidentMemoryIsReadUnlessPinned) {
    EXPECT_GT(DeviceReadings::residentMemory(), 0u);
    DeviceReadings::setResidentMemory(7);
    EXPECT_EQ(DeviceReadings::residentMemory(), 7u);
    DeviceReadings::setResidentMemory(std::nullopt);
    EXPECT_GT(DeviceReadings::residentMemory(), 7u);
}

TEST_F(DeviceReadingsTest, ThreadUsagesListEveryThreadOfTheProcessUnlessPinned) {
    // A busy second thread: its share of a processor shows beside the main thread's.
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        while (!stop.load()) {
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < deadline) {
    }
    auto usages = DeviceReadings::threadUsages();
    stop = true;
    busy.join();
    ASSERT_TRUE(usages);
    ASSERT_GE(usages->size(), 2u);
    double total = 0;
    for (const auto& usage : *usages) {
        EXPECT_GE(usage.cpuUsage, 0.0);
        EXPECT_LE(usage.cpuUsage, 1.0);
        total += usage.cpuUsage;
    }
    EXPECT_GT(total, 0.0);

    DeviceReadings::setThreadUsages(std::vector<ThreadUsage>{{0.25, false}, {0.5, true}});
    ASSERT_TRUE(DeviceReadings::threadUsages());
    EXPECT_EQ(DeviceReadings::threadUsages()->size(), 2u);
    EXPECT_TRUE(DeviceReadings::threadUsages()->at(1).idle);
}

TEST_F(DeviceReadingsTest, LocationAndNetworkItemStartAsTheDeviceStarts) {
    EXPECT_FALSE(DeviceReadings::lastKnownLocation());
    EXPECT_EQ(DeviceReadings::dataNetworkItem(), DataNetworkType::WiFi);
    DeviceReadings::setLastKnownLocation(Coordinate{30.25, 120.5});
    ASSERT_TRUE(DeviceReadings::lastKnownLocation());
    EXPECT_EQ(DeviceReadings::lastKnownLocation()->longitude, 120.5);
    DeviceReadings::setDataNetworkItem(std::nullopt);
    EXPECT_FALSE(DeviceReadings::dataNetworkItem());
    DeviceReadings::resetForTesting();
    EXPECT_FALSE(DeviceReadings::lastKnownLocation());
}

}  // namespace
}  // namespace base
