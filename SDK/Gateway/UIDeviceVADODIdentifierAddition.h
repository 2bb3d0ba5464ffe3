// The device's hardware address and the device identifiers the app sends to its servers.
//
// Contract: any thread; reads the current device facts on every call and keeps nothing.
#pragma once

#include <optional>
#include <string>

namespace UIDeviceVADODIdentifierAddition {

// The primary interface's ("en0") hardware address as six upper-case hexadecimal pairs
// joined by ":"; nullopt (and one console line) when the device has none to read.
std::optional<std::string> macaddress();
// 40 lower-case hexadecimal digits of the SHA-1 of the text's UTF-8 bytes; nullopt for an
// absent or empty text.
std::optional<std::string> sha1ForString(const std::optional<std::string>& text);
// sha1ForString of the hardware address followed directly by the app's bundle identifier.
std::optional<std::string> uniqueDeviceIdentifier();
// From system version 7.0 on (compared number by number): the vendor identifier's UUID text;
// below it, sha1ForString of macaddress().
std::optional<std::string> uniqueGlobalDeviceIdentifier();

}  // namespace UIDeviceVADODIdentifierAddition
