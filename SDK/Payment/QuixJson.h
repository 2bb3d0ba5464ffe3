// The payment library's JSON writer and reader. Failures are logged and answer nothing.
#pragma once

#include <optional>
#include <string>

#include "base/Json.h"

class QuixJson final {
public:
    QuixJson() = delete;
    static std::optional<std::string> jsonRepresentation(const base::Json& object);
    // Keys sorted at every level.
    static std::optional<std::string> jsonSortRepresentation(const base::Json& object);
    static std::optional<base::Json> jsonValue(const std::string& text);
};
