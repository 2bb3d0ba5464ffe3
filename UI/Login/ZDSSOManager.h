// The user names that have signed in through single sign-on, kept in "SSO.plist" in the
// app's Library folder: {"users": [names, newest first], "version": "1.0"}.
//
// Contract: class operations only, main thread. Every write replaces the whole file
// atomically; failures show only in the boolean results.
#pragma once

#include <optional>
#include <string>

class ZDSSOManager final {
public:
    ZDSSOManager() = delete;

    // <Library>/SSO.plist.
    static std::string filePath();
    // Writes a fresh file with no users, replacing any existing one.
    static bool installSSO();
    // Puts the name at the front of "users" (installing the file first when missing; a name
    // already listed is added again; none adds nothing but still rewrites the file).
    static bool add(const std::optional<std::string>& userName);
    // Whether "users" holds exactly this name; false for none without reading the file.
    static bool recorded(const std::optional<std::string>& userName);
};
