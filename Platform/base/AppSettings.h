// Settings of the app package: the JSON object in its "app_config.json". Values the app
// reads at run time instead of building them into the program live here (the key material
// of the stored-secret routines, the page registry, ...).
//
// Contract: any thread may call. The file is read once per package path and kept; a missing
// or malformed file reads as an empty object, so every key is then missing. A host may set
// overrides at start, before the app reads its settings: each top-level key given replaces
// (for objects: is merged key by key into) the file's value of that key.
#pragma once

#include <string>

#include "base/Json.h"

namespace base {

class AppSettings final {
public:
    AppSettings() = delete;

    // The whole settings object (empty when the file is missing or malformed).
    static base::Json all();
    // One top-level value; null when missing.
    static base::Json value(const std::string& key);
    // Replaces the overrides (an object; anything else clears them).
    static void setOverrides(const base::Json& overrides);
};

}  // namespace base
