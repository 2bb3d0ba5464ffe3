// Readings the device gives on request that change while the app runs: the battery, the
// process's resident memory, the last location the location service knew, and the kind of
// data network the status bar shows.
//
// Contract:
// - Any thread may read or set; every reading is taken under one lock.
// - The battery answers a level only while monitoring is on, as the platform does: -1
//   otherwise, and -1 when the battery cannot say. The level is a stand-in value (1.0 at
//   start) that tests and the local run set.
// - Resident memory is read from /proc/self/statm unless pinned.
// - Per-thread processor use is read from /proc/self/task unless pinned: for each thread its
//   share of one processor (0…1) over its life so far, and whether it is idle.
// - The last known location is none until one is set (the location service or a test).
// - The status bar's data network item names the network kind the bar shows (Wi-Fi at
//   start); none means the bar shows no such item. Whether the bar itself shows is
//   ui::StatusBar's.
// - resetForTesting() brings back the start values.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace base {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
};

// Numbered as the platform's status bar numbers its data network item.
// One thread of the process as the processor-use reading sees it.
struct ThreadUsage {
    double cpuUsage = 0;  // share of one processor, 0…1
    bool idle = false;
};

enum class DataNetworkType { None = 0, Network2G = 1, Network3G = 2, Network4G = 3, LTE = 4, WiFi = 5 };

class DeviceReadings final {
public:
    static void setBatteryMonitoringEnabled(bool enabled);
    static bool isBatteryMonitoringEnabled();
    // 0…1 while monitoring is on and the level is known; -1 otherwise.
    static double batteryLevel();
    // The level the battery reports (clamped to 0…1); nullopt: it cannot say.
    static void setBatteryLevel(std::optional<double> level);
    // The level the battery has, monitored or not (the status bar shows it); nullopt: unknown.
    static std::optional<double> batteryCharge();

    // Bytes of the process's memory in RAM; 0 when it cannot be read.
    static uint64_t residentMemory();
    // Pins the reading (nullopt: read the system again).
    static void setResidentMemory(std::optional<uint64_t> bytes);

    // The process's threads; nullopt when the task or its thread list cannot be read.
    static std::optional<std::vector<ThreadUsage>> threadUsages();
    // Pins the reading (nullopt: read the system again).
    static void setThreadUsages(std::optional<std::vector<ThreadUsage>> usages);

    static std::optional<Coordinate> lastKnownLocation();
    static void setLastKnownLocation(std::optional<Coordinate> location);

    // The status bar's data network item; nullopt when the bar shows none.
    static std::optional<DataNetworkType> dataNetworkItem();
    static void setDataNetworkItem(std::optional<DataNetworkType> type);

    static void resetForTesting();
};

}  // namespace base
