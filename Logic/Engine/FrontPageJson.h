// Reads of server JSON that the home page's models need beyond base/JsonRead.h.
//
// Contract: pure functions, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Json.h"

namespace FrontPageJson {

// An unsigned 64-bit number: a JSON integer (a negative one wraps, as an unsigned read of it
// does), a JSON fraction cut toward zero, or a text's leading decimal digits; else 0.
uint64_t uint64Value(const base::Json& value);
uint64_t jsonUInt64(const base::Json& object, std::string_view key);

// The member as text (a number as its decimal text); nullopt when it is missing, null, an
// object or a list.
std::optional<std::string> jsonText(const base::Json& object, std::string_view key);

// True when the device's screen has more than one pixel per point.
bool isHighDensityScreen();

}  // namespace FrontPageJson
