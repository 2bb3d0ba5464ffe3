// Small shared utilities of the analytics SDK: time, random numbers, the system-version
// test, URL encoding, text sorting and the network status. Stateless; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/Json.h"

class UTUtils final {
public:
    UTUtils() = delete;

    static int64_t timestamp();     // whole seconds since 1970
    static int64_t millseconds();   // milliseconds since 1970
    static uint32_t nextInt();      // from the cryptographic random source
    // -1, 0 or 1: the system version against the version encoded in decimal digits
    // (60000 is "6.0", 70100 "7.1"). Compared as versions, part by part.
    static int compareSystemVersion(uint32_t encoded);
    // The version text of an encoded version ("6.0" for 60000).
    static std::string versionText(uint32_t encoded);
};

class UTURLUtils final {
public:
    UTURLUtils() = delete;
    // Every byte but ASCII letters, digits, "-", "_" and "." as %XX (upper-case hex).
    static std::string encodeURL(const std::string& text);
};

class UTArrayUtils final {
public:
    UTArrayUtils() = delete;
    // A new array sorted by plain, case-sensitive text comparison (descending inverts every
    // unequal comparison); pairs with a non-text element compare equal. Nullopt for a value
    // that is not an array.
    static std::optional<base::Json> sortNSArrayForNSString(const base::Json& array,
                                                           bool ascending);
};

class UTTelephony final {
public:
    UTTelephony() = delete;
    enum NetworkStatus { kNotReachable = 0, kReachableViaWWAN = 1, kReachableViaWiFi = 2 };

    // The reachability flags for the address 0.0.0.0.
    static uint32_t reachabilityFlags();
    static bool isReachableViaWifi();
    static int networkStatus();
};
