// The device identifiers the gateway client library sends, derived from the analytics SDK's
// durable device id, and the hardware model.
//
// Contract: any thread. Nothing is kept but the display answer, computed on the first call.
#pragma once

#include <optional>
#include <string>

class VADODDevice final {
public:
    // The durable device id; despite the name, no hardware address is read.
    static std::optional<std::string> vadodMacaddress();
    // 40 lower-case hexadecimal digits of the SHA-1 of the text's UTF-8 bytes; nullopt for an
    // absent or empty text.
    static std::optional<std::string> vadodSha1ForString(const std::optional<std::string>& text);
    // SHA-1 of the durable device id (sent as "imei").
    static std::optional<std::string> vadodUniqueGlobalDeviceIdentifier();
    // SHA-1 of the durable device id followed directly by the app's bundle identifier.
    static std::optional<std::string> vadodUniqueDeviceIdentifier();
    // The hardware machine text ("vEdoru3,1" and the like).
    static std::string vadodPlatform();
    // The display name of the machine text; an unknown machine answers the text itself.
    static std::string vadodPlatformString();
    // False below system version 4, else whether the main screen's scale is above 1.
    static bool vadodIsRetinaDisplay();
};
