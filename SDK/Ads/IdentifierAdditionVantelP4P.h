// The ad SDK's readings of the current device: a stable identifier, the hardware address,
// the machine string, memory figures and a few more hardware values. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class IdentifierAdditionVantelP4P final {
public:
    IdentifierAdditionVantelP4P() = delete;

    // MD5 (lower-case hex) of the analytics device id followed by the bundle identifier;
    // "" when both are empty.
    static std::string vantelIdentifier();
    // "%02X:%02X:%02X:%02X:%02X:%02X" of interface "en0"; nullopt (with one error line)
    // when the device has no readable address.
    static std::optional<std::string> macaddress();
    // The hardware machine string ("hw.machine").
    static std::string platform();
    // Installed memory in bytes (32 bits, as the hardware value is read).
    static uint32_t totalMemory();
    // The process's resident memory in bytes; 0 when it cannot be read.
    static uint64_t usedMemory();

    // Readings with no caller in the app, kept for the SDK's interface.
    // Address text of "en0", else "pdp_ip0", else "0.0.0.0".
    static std::string getIPAddress();
    static std::string hwmodel();
    static uint32_t cpuFrequency();  // Hz, 0 when unknown
    static uint32_t busFrequency();  // Hz, 0 when unknown
    static uint32_t cpuCount();
    static uint32_t userMemory();
    static uint32_t maxSocketBufferSize();
    static uint64_t totalDiskSpace();  // of the file system holding the home folder
    static uint64_t freeDiskSpace();
};
