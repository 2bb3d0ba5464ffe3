// Text helpers of the analytics SDK: emptiness, text forms, "k=v" lists, SHA-1 and the
// 31-multiplier text hash that names the device-id storage places. Stateless; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
    // Appends what getDictDescribe gives to `out`, each text passed through `append`
    // (out, text) rather than copied; whether a pair was written.
    template <typename Append>
    static bool appendDictDescribe(std::string& out, const base::Json& map, Append&& append);
    // Calls `visit` with each key and value text of the description (not the separators);
    // stops and answers false as soon as `visit` does.
    template <typename Visit>
    static bool allDictDescribeTexts(const base::Json& map, Visit&& visit);
    // A value's text form in the description: a text as it is, anything else as JSON.
    static std::string textForm(const base::Json& value);
    // Splits at "," and keeps each piece "key=value" whose key and value are non-empty
    // (further "=" stay in the value); a later key replaces an earlier one.
    static base::Json convertCSVToDict(const std::string& text);
    // 40 lower-case hexadecimal digits; nullopt for an empty text.
    static std::optional<std::string> sha1ForString(const std::string& text);
    // h = h * 31 + b over the UTF-8 bytes as signed 8-bit values, 32-bit wrap-around; it runs
    // over as many bytes as the text has characters (all hashed texts are ASCII).
    static int32_t hashCode(const std::string& text);
};

template <typename Append>
bool UTStringUtils::appendDictDescribe(std::string& out, const base::Json& map, Append&& append) {
    if (!map.is_object())
        return false;
    bool wrote = false;
    for (const auto& item : map.items()) {
        const std::string& key = item.key();
        const base::Json& value = item.value();
        if (key.empty())
            continue;
        if (wrote)
            out += ',';
        append(out, std::string_view(key));
        out += '=';
        if (value.is_string())
            append(out, std::string_view(value.get_ref<const std::string&>()));
        else
            append(out, std::string_view(textForm(value)));
        wrote = true;
    }
    return wrote;
}

template <typename Visit>
bool UTStringUtils::allDictDescribeTexts(const base::Json& map, Visit&& visit) {
    if (!map.is_object())
        return true;
    for (const auto& item : map.items()) {
        const std::string& key = item.key();
        const base::Json& value = item.value();
        if (key.empty())
            continue;
        if (!visit(std::string_view(key)))
            return false;
        if (value.is_string() ? !visit(std::string_view(value.get_ref<const std::string&>()))
                              : !visit(std::string_view(textForm(value))))
            return false;
    }
    return true;
}
