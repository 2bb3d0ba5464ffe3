#include "base/DeviceReadings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include <unistd.h>

namespace base {
namespace {

struct Readings {
    bool batteryMonitoring = false;
    std::optional<double> batteryLevel = 1.0;
    std::optional<uint64_t> residentMemory;
    std::optional<std::vector<ThreadUsage>> threadUsages;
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

// Seconds since boot; 0 when unreadable.
double systemUptime() {
    std::ifstream in("/proc/uptime");
    double uptime = 0;
    return (in >> uptime) ? uptime : 0;
}

// A thread's state, CPU ticks (user + system) and start tick from its stat line; false when
// the line cannot be read. The command name (field 2) is in parentheses and may hold spaces.
bool readThreadStat(const std::filesystem::path& stat, char& stateCode, double& ticks, double& startTick) {
    std::ifstream in(stat);
    std::string line;
    if (!std::getline(in, line))
        return false;
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    std::vector<std::string> rest;  // fields from 3 on
    while (fields >> field)
        rest.push_back(field);
    if (rest.size() < 20)
        return false;
    stateCode = rest[0].empty() ? '?' : rest[0][0];
    try {
        ticks = std::stod(rest[11]) + std::stod(rest[12]);  // fields 14 and 15
        startTick = std::stod(rest[19]);                    // field 22
    } catch (...) {
        return false;
    }
    return true;
}

std::optional<std::vector<ThreadUsage>> systemThreadUsages() {
    const long hertz = ::sysconf(_SC_CLK_TCK);
    const double uptime = systemUptime();
    if (hertz <= 0 || uptime <= 0)
        return std::nullopt;
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/self/task", error);
    if (error)
        return std::nullopt;
    std::vector<ThreadUsage> usages;
    for (const auto& task : tasks) {
        char stateCode = '?';
        double ticks = 0, startTick = 0;
        if (!readThreadStat(task.path() / "stat", stateCode, ticks, startTick))
            continue;  // the thread ended while the list was read
        const double lived = uptime - startTick / static_cast<double>(hertz);
        ThreadUsage usage;
        usage.cpuUsage = lived > 0 ? std::clamp(ticks / static_cast<double>(hertz) / lived, 0.0, 1.0) : 0;
        usage.idle = stateCode == 'I';
        usages.push_back(usage);
    }
    return usages;
}

}  // namespace

std::optional<std::vector<ThreadUsage>> DeviceReadings::threadUsages() {
    {
        std::lock_guard<std::mutex> guard(state().lock);
        if (state().readings.threadUsages)
            return state().readings.threadUsages;
    }
    return systemThreadUsages();
}

void DeviceReadings::setThreadUsages(std::optional<std::vector<ThreadUsage>> usages) {
    std::lock_guard<std::mutex> guard(state().lock);
    state().readings.threadUsages = std::move(usages);
}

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

std::optional<double> DeviceReadings::batteryCharge() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().readings.batteryLevel;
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
