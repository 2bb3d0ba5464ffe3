// Reading the shop info's fields as the shop screens show them.
//
// Contract: plain functions.
#pragma once

#include <optional>
#include <string>

#include "base/Json.h"
#include "base/JsonRead.h"

// A field as text: a number as its decimal text; "" when the reply has none.
inline std::string shopInfoText(const std::optional<base::Json>& value) {
    return value ? base::stringValue(*value) : std::string();
}
