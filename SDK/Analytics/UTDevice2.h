// Assembles the analytics device record (UTDeviceInfo) once per start of the runtime, and
// keeps the device's IMEI and IMSI substitutes with the packed device id in the device
// persistent configuration ("Pelmo": "a", "b", "c", all byte data).
//
// Contract: any thread; reads the device facts, reachability and user defaults of the
// platform stand-in. getDevice writes and commits the configuration when it made or changed
// an identifier.
#pragma once

#include <memory>
#include <optional>
#include <string>

class UTDeviceInfo;
class UTPersistentConf;

class UTDevice2 final {
public:
    UTDevice2() = delete;

    // A new record; conf may be null (then the identifiers stay empty).
    static std::shared_ptr<UTDeviceInfo> getDevice(const std::shared_ptr<UTPersistentConf>& conf);

    static std::optional<std::string> platform();
    static std::optional<std::string> getMachineInfo();
    // "%d*%d" of the screen's long and short side in pixels.
    static std::string resolution();
    // The advertising identifier; asked only from system 6.0 on and while tracking is allowed.
    static std::optional<std::string> uniqueGlobalAdvertisingIdentifier();
    // "%02X:%02X:%02X:%02X:%02X:%02X" of "en0"; nullopt when it cannot be read.
    static std::optional<std::string> macAddress();
    // Base64 of 16 random bytes (24 characters).
    static std::string getUniqueID();
    // SHA-1 hex (40 lower-case digits) of the MAC text, else getUniqueID().
    static std::string uniqueGlobalDeviceIdentifier();
    // Base64 of the MD5 of the upper-case MAC text; "" without a MAC address.
    static std::string debugId();
};
