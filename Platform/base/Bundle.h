// The app package (Sandbox::bundle()): its information values and localized string tables.
//
// Contract:
// - Any thread may call. Info.plist and each string table are read once, on first use, and
//   kept; a missing or unreadable file counts as empty.
// - Files are cached by their path, so a test that points the sandbox at another package
//   reads that package's files.
// - String tables live at <language>.lproj/<table>.json in the package: one JSON object from
//   key to text. A key is looked up in the current language's table, then in "en"; a key
//   found in neither answers itself, so a missing text shows its key rather than nothing.
#pragma once

#include <string>

#include "base/Json.h"

namespace base {

class Bundle final {
public:
    // The whole of Info.plist (an empty object when it cannot be read).
    static Json infoDictionary();
    // One value of Info.plist; null when it is missing.
    static Json infoValue(const std::string& key);
    // CFBundleIdentifier, CFBundleVersion and CFBundleShortVersionString; "" when missing.
    static std::string identifier();
    static std::string version();
    static std::string shortVersion();

    static std::string localizedString(const std::string& key,
                                       const std::string& table = "Localizable");
    // The language whose tables are read first; "zh-Hans" until changed.
    static std::string language();
    static void setLanguage(const std::string& language);

    // Path of a resource in the package, or "" when it is not there.
    static std::string pathForResource(const std::string& name, const std::string& type = "");
};

}  // namespace base
