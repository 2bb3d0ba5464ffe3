// Facts about the device the app runs on: model, system, idiom, screen, memory, identifiers.
//
// Contract:
// - Any thread may read. current() answers a copy taken under a lock, so a reader never sees
//   a half-changed set of facts.
// - The facts are fixed stand-in values that tests (and the local run) may change with
//   update(); resetForTesting() brings back the defaults.
// - Memory figures come from /proc/meminfo unless a test pinned them. The vendor identifier
//   is a random UUID made on first use and kept in the device folder of the sandbox, so it
//   survives the app's data being wiped, as the platform's does.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace base {

// Numbered as the platform numbers them: the app compares against 0 and 1.
enum class UserInterfaceIdiom { Phone = 0, Tablet = 1 };

struct DeviceFacts {
    std::string model = "Phone";
    std::string localizedModel = "Phone";
    std::string machine = "Phone6,1";  // the hardware model string
    std::string name = "Phone";        // the name the owner gave the device
    std::string systemName = "MobileOS";
    std::string systemVersion = "7.0.3";
    std::string localeIdentifier = "zh_CN";  // the current locale (language_COUNTRY)
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
    double screenWidth = 320;  // points
    double screenHeight = 568;
    double screenScale = 2;    // pixels per point
    std::optional<uint64_t> freeMemory;   // bytes; unset: read from the system
    std::optional<uint64_t> totalMemory;  // bytes; unset: read from the system
    std::optional<std::string> vendorIdentifier;  // unset: the stored one
    // The hardware address of the primary network interface ("en0"); unset: the device has
    // none that can be read.
    std::optional<std::array<uint8_t, 6>> macAddress = std::array<uint8_t, 6>{0x02, 0x1A, 0x7D, 0x3C, 0x5E, 0x91};
    // The SIM's provider as the telephony service names it; unset without a SIM provider.
    struct Carrier {
        std::optional<std::string> carrierName;
        std::optional<std::string> isoCountryCode;
    };
    std::optional<Carrier> carrier;
    // The advertising identifier (UUID text; unset: none) and whether the user allows ad
    // tracking.
    std::optional<std::string> advertisingIdentifier;
    bool advertisingTrackingEnabled = true;
};

class Device final {
public:
    // A copy of the current facts.
    static DeviceFacts current();
    // Changes the facts under the lock: Device::update([](DeviceFacts& f) { f.idiom = ...; }).
    static void update(const std::function<void(DeviceFacts&)>& change);
    // Back to the default facts; forgets the vendor identifier read from disk (not the file).
    static void resetForTesting();

    static std::string systemVersion();
    // The integer value of each "."-separated part of the system version ("7.0.3" → 7, 0, 3).
    // A part reads as its leading digits, 0 when it has none.
    static std::vector<int> systemVersionComponents();
    static int systemMajorVersion();  // first part ("7.0.3" → 7)
    static int systemMinorVersion();  // second part ("7.0.3" → 0, "7" → 0)

    static UserInterfaceIdiom userInterfaceIdiom();
    static bool isTablet();

    // Bytes the system can still hand out (MemAvailable), and installed memory (MemTotal);
    // 0 when the figures cannot be read.
    static uint64_t freeMemory();
    static uint64_t totalMemory();

    // Upper-case UUID text, the same on every call and across launches.
    static std::string vendorIdentifier();
};

}  // namespace base
