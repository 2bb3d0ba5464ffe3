// Integers read from values that came from outside (the collector's replies, stored
// settings): a number that the target type cannot hold is refused like any other malformed
// value, never converted (a conversion out of range is undefined behaviour).
//
// Stateless; any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "base/Json.h"

class UTNumberUtils final {
public:
    UTNumberUtils() = delete;

    // An integer, a finite real number (cut toward zero) or a text that starts with a decimal
    // integer, when the result fits; nullopt otherwise.
    static std::optional<int64_t> int64Of(const base::Json& value);
    static std::optional<int32_t> int32Of(const base::Json& value);
};
