// The ad SDK's value sources: click ids, the location text and its two-byte fields, the
// network type, screen, battery and system readings, and the time. Class operations only;
// any thread (the screen and status-bar readings are plain facts of the platform).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/Data.h"

class VPSDKUtil final {
public:
    VPSDKUtil() = delete;

    // 4 identifier characters, the wall-clock seconds and a random number below 1000, all
    // decimal with nothing between; stored in the fingerprint before it is returned.
    static std::string getClickId();
    // The first 4 characters of the device's ad identifier; "0000" when it is shorter.
    static std::string newUUIDString();

    // "<longitude>, <latitude>" with six decimals each, of the last known location; 0 for
    // each when there is none.
    static std::string getLocation();
    // The (longitude, latitude) two-byte fields of getLocation(); nullopt unless both encode.
    static std::optional<std::pair<base::Data, base::Data>> getLocationData();
    // One coordinate text ("120.500000") as its two-byte field: ((degrees + 180) << 6) |
    // (minutes & 0x3F), big-endian; nullopt unless the text splits at "." into two pieces.
    static std::optional<base::Data> locationToData(const std::string& coordinate);

    // The analytics SDK's durable device id ("" when there is none).
    static std::string deviceIdentifierForAdvertising();
    // Switches battery monitoring on; the level times 100, 100 when the level is unknown.
    static float getBatteryLevel();
    // Entries listed in "/var/mobile/Applications/"; 0 when it cannot be listed.
    static int getAppNums();
    static int64_t currentTimeInMilliseconds();
    static int32_t currentTimeInseconds();
    // -1 no data network shown, 0 4G or LTE, 1 Wi-Fi, 2 2G, 3 3G.
    static int newtworkType();
    // Screen size in pixels.
    static std::pair<float, float> getResolution();
    // 132 on a tablet, 163 on a phone.
    static float getDpi();
    // Screen brightness times 100 on systems above 5.0, else 0.
    static float getBrightness();
    // The system version's number value times 10, truncated ("7.0.4" gives 70).
    static int getSystemVersion();
    // The bundle identifier, "" when none.
    static std::string appPackageNameString();
    static uint32_t CRC32Value(const base::Data& data);
};
