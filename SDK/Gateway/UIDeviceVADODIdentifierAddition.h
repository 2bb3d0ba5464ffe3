// The device's hardware address and the device identifiers the app sends to its servers.
//
// Contract: any thread; reads the current device facts on every call. Only the install
// identifier is kept (in the user defaults), made once.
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
// A random identifier made once per installation and kept: what names a phone whose device
// gives no identifier, so such a phone is still told apart from every other one instead of
// sharing one fixed placeholder with them all.
std::string installIdentifier();
// uniqueGlobalDeviceIdentifier, or installIdentifier when the device gives none.
std::string deviceIdentifierOrInstallId();

}  // namespace UIDeviceVADODIdentifierAddition
