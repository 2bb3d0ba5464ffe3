// JSON and property-list values. Objects keep their key order (replies are read in order).
//
// Property lists also hold binary data and dates, which JSON has no type for. Both travel as
// nlohmann binary values: data with no subtype, a date as the 8 bytes of its double with
// subtype kDateSubtype. Use the helpers below rather than building them by hand.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "base/Data.h"
#include "base/Date.h"

namespace base {

using Json = nlohmann::ordered_json;

inline constexpr std::uint8_t kDateSubtype = 0xD8;

Json jsonFromData(const Data& data);
Json jsonFromDate(Date date);
bool isJsonData(const Json& value);
bool isJsonDate(const Json& value);
std::optional<Data> dataFromJson(const Json& value);
std::optional<Date> dateFromJson(const Json& value);

// Parses JSON text; nullopt on a syntax error (never throws).
std::optional<Json> parseJson(std::string_view text);
// Compact text; binary values (data, dates) come out as null.
std::string dumpJson(const Json& value, int indent = -1);

}  // namespace base
