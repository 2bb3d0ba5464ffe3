// Base64 of the analytics SDK: the standard alphabet with "=" padding, optionally with a
// CR LF after every 64 output characters (none at the very end). Stateless; any thread.
#pragma once

#include <optional>
#include <string>

#include "base/Data.h"

class UTTypeConvert final {
public:
    UTTypeConvert() = delete;

    static std::string newBase64Encode(const base::Data& bytes, bool lineBreaks);
    // With line breaks; nullopt for empty input.
    static std::optional<std::string> NSData2Base64(const base::Data& bytes);
};
