// MD5 helpers of the analytics SDK. Empty input answers nullopt. Stateless; any thread.
#pragma once

#include <optional>
#include <string>

#include "base/Data.h"

class UTMd5 final {
public:
    UTMd5() = delete;

    // 32 lower-case hexadecimal digits.
    static std::optional<std::string> md5StrForData(const base::Data& bytes);
    static std::optional<std::string> md5StrForNSString(const std::string& text);
    // The 16 raw digest bytes.
    static std::optional<base::Data> md5ForData(const base::Data& bytes);
};
