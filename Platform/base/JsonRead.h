// Tolerant reads of server JSON, the way the app's models read replies.
//
// Servers send numbers as strings and strings as numbers, and leave keys out or set them
// to null. These readers accept all of that:
// - null, a missing key, or a value that is an object or array gives the default;
// - a string read as a number takes its leading number like C strtol/strtod
//   ("12abc" -> 12, "abc" -> 0, " -3" -> -3); integers saturate instead of overflowing;
// - a number read as a string prints integers without ".0" and other doubles in their
//   shortest round-trip form; a bool reads as "1" / "0";
// - a double read as an integer truncates toward zero (saturating, NaN -> 0);
// - a bool from a number is "nonzero"; from a string it is true when, after leading
//   blanks, an optional sign and leading zeros, the next char is Y, y, T, t or 1-9.
// The keyed forms read `object[key]` and treat a non-object `object` as "missing".
// All functions are pure and may be called from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Json.h"

namespace base {

// Reads of a single value.
std::string stringValue(const Json& value, std::string_view fallback = {});
int intValue(const Json& value, int fallback = 0);
std::int64_t int64Value(const Json& value, std::int64_t fallback = 0);
double doubleValue(const Json& value, double fallback = 0);
float floatValue(const Json& value, float fallback = 0);
bool boolValue(const Json& value, bool fallback = false);

// Reads of `object[key]`.
std::string jsonString(const Json& object, std::string_view key, std::string_view fallback = {});
int jsonInt(const Json& object, std::string_view key, int fallback = 0);
std::int64_t jsonInt64(const Json& object, std::string_view key, std::int64_t fallback = 0);
double jsonDouble(const Json& object, std::string_view key, double fallback = 0);
float jsonFloat(const Json& object, std::string_view key, float fallback = 0);
bool jsonBool(const Json& object, std::string_view key, bool fallback = false);

// `object[key]` as a text as jsonString reads it; nullopt when the key is missing or null.
std::optional<std::string> jsonOptionalString(const Json& object, std::string_view key);

// `object[key]` when it is an object (array); otherwise a shared empty object (array).
const Json& jsonObject(const Json& object, std::string_view key);
const Json& jsonArray(const Json& object, std::string_view key);
// True when `object` is an object holding `key` (even when its value is null).
bool hasKey(const Json& object, std::string_view key);

}  // namespace base
