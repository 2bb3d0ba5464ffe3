// JSON and property-list values. Objects keep their key order (replies are read in order) and
// find a key in constant time however many they hold (base/JsonObjectMap.h).
//
// Property lists also hold binary data and dates, which JSON has no type for. Both travel as
// nlohmann binary values: data with no subtype, a date as the 8 bytes of its double with
// subtype kDateSubtype. Use the helpers below rather than building them by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/Data.h"
#include "base/Date.h"
#include "base/JsonObjectMap.h"

namespace base {

using Json = nlohmann::basic_json<JsonObjectMap>;

inline constexpr std::uint8_t kDateSubtype = 0xD8;

Json jsonFromData(const Data& data);
Json jsonFromDate(Date date);
bool isJsonData(const Json& value);
bool isJsonDate(const Json& value);
std::optional<Data> dataFromJson(const Json& value);
std::optional<Date> dateFromJson(const Json& value);

// The deepest nesting of arrays and objects parseJson accepts. Values are copied, compared
// and written out recursively, so a document from outside nested thousands deep would
// overflow the stack of whoever handles it; no document of ours comes near this.
inline constexpr std::size_t kMaxJsonDepth = 512;

// Parses JSON text; nullopt on a syntax error or when arrays and objects nest deeper than
// kMaxJsonDepth (never throws).
std::optional<Json> parseJson(std::string_view text);
// The deepest nesting of arrays and objects in JSON text (brackets inside strings do not
// count), stopping early once it passes `limit`; linear in the text.
std::size_t jsonNestingDepth(std::string_view text, std::size_t limit = SIZE_MAX);
// Compact text; binary values (data, dates) come out as null.
std::string dumpJson(const Json& value, int indent = -1);

}  // namespace base
