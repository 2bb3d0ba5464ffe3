#include "base/DeviceReadings.h"

#include <algorithm>
#include <fstream>
#include <mutex>

#include <unistd.h>

namespace base {
namespace {

struct Readings {
    bool batteryMonitoring = false;
    std::optional<double> batteryLevel = 1.0;
    std::optional<uint64_t> residentMemory;
    std::optional<Coordinate> location;
    std::optional<DataNetworkType> dataNetwork = DataNetworkType::WiFi;
};

struct State {
    std::mutex lock;
    Readings readings;
};

State& state() {
    static State s;
    return s;
}

// The second figure of /proc/self/statm is the resident set in pages.
uint64_t systemResidentMemory() {
    std::ifstream in("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    if (!(in >> size >> resident))
        return 0;
    long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? resident * static_cast<uint64_t>(page) : 0;
}

}  // namespace

void DeviceReadings::setBatteryMonitoringEnabled(bool enabled) {
    std::lock_guard<std::mutex> guard(state().lock);
    state().readings.batteryMonitoring = enabled;
}

bool DeviceReadings::isBatteryMonitoringEnabled() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().readings.batteryMonitoring;
}

double DeviceReadings::batteryLevel() {
    std::lock_guard<std::mutex> guard(state().lock);
    const Readings& r = state().readings;
    return r.batteryMonitoring && r.batteryLevel ? *r.batteryLevel : -1.0;
}

void DeviceReadings::setBatteryLevel(std::optional<double> level) {
    std::lock_guard<std::mutex> guard(state().lock);
    if (level)
        level = std::clamp(*level, 0.0, 1.0);
    state().readings.batteryLevel = level;
}

uint64_t DeviceReadings::residentMemory() {
    {
        std::lock_guard<std::mutex> guard(state().lock);
        if (state().readings.residentMemory)
            return *state().readings.residentMemory;
    }
    return systemResidentMemory();
}

void DeviceReadings::setResidentMemory(std::optional<uint64_t> bytes) {
    std::lock_guard<std::mutex> guard(state().lock);
    state().readings.residentMemory = bytes;
}

std::optional<Coordinate> DeviceReadings::lastKnownLocation() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().readings.location;
}

void DeviceReadings::setLastKnownLocation(std::optional<Coordinate> location) {
    std::lock_guard<std::mutex> guard(state().lock);
    state().readings.location = location;
}

std::optional<DataNetworkType> DeviceReadings::dataNetworkItem() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().readings.dataNetwork;
}

void DeviceReadings::setDataNetworkItem(std::optional<DataNetworkType> type) {
    std::lock_guard<std::mutex> guard(state().lock);
    state().readings.dataNetwork = type;
}

void DeviceReadings::resetForTesting() {
    std::lock_guard<std::mutex> guard(state().lock);
    state().readings = Readings{};
}

}  // namespace base
