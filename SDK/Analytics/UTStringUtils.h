// Text helpers of the analytics SDK: emptiness, text forms, "k=v" lists, SHA-1 and the
// 31-multiplier text hash that names the device-id storage places. Stateless; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/Json.h"

class UTStringUtils final {
public:
    UTStringUtils() = delete;

    // True for a missing text or one of length 0.
    static bool isEmpty(const std::optional<std::string>& text);
    // "" for null, the text itself for a text, else the value's type name.
    static std::string stringValue(const base::Json& value);
    // "k=v,k=v" in the map's own key order; empty keys are skipped. nullopt for a missing
    // (non-object) map and when no pair was written.
    static std::optional<std::string> getDictDescribe(const base::Json& map);
    // Splits at "," and keeps each piece "key=value" whose key and value are non-empty
    // (further "=" stay in the value); a later key replaces an earlier one.
    static base::Json convertCSVToDict(const std::string& text);
    // 40 lower-case hexadecimal digits; nullopt for an empty text.
    static std::optional<std::string> sha1ForString(const std::string& text);
    // h = h * 31 + b over the UTF-8 bytes as signed 8-bit values, 32-bit wrap-around; it runs
    // over as many bytes as the text has characters (all hashed texts are ASCII).
    static int32_t hashCode(const std::string& text);
};
