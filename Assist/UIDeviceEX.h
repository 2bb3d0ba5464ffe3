// Device facts the screens ask for: the system version numbers that choose between the old
// and the new look of the toolkit, free memory, and the screen scale.
//
// Contract: any thread may call. The two version numbers are computed on first use (the first
// to finish wins when threads race) and kept for the life of the process (a system update while the app runs
// is not seen). The others read the device's facts at each call.
#pragma once

// The first "."-separated part of the system version as an integer ("7.0.3" → 7).
int DeviceSystemMajorVersion();
// The LAST part of the system version ("7.0.3" → 3, "7.1" → 1, "8" → 8).
int DeviceSystemMinorVersion();

namespace UIDeviceEX {

// Megabytes the system can still hand out; 0 when that cannot be read.
double availableMemory();
// True when the main screen's scale is 2.
bool isRetinaScreen();
// The main screen's scale (pixels per point).
double screenScale();

}  // namespace UIDeviceEX
