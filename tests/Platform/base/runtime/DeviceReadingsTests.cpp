#include "base/DeviceReadings.h"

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
