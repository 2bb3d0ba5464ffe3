#include "SDK/Analytics/UTNumberUtils.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

std::optional<int64_t> UTNumberUtils::int64Of(const base::Json& value) {
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (value.is_number_float()) {
        const double number = std::trunc(value.get<double>());
        // 2^63 is exactly representable; every finite double below it and at or above -2^63
        // converts.
        constexpr double kLimit = 9223372036854775808.0;
        if (!std::isfinite(number) || number >= kLimit || number < -kLimit)
            return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        char* end = nullptr;
        errno = 0;
        const long long parsed = std::strtoll(text.c_str(), &end, 10);
        if (end == text.c_str() || errno == ERANGE)
            return std::nullopt;
        return static_cast<int64_t>(parsed);
    }
    return std::nullopt;
}

std::optional<int32_t> UTNumberUtils::int32Of(const base::Json& value) {
    const std::optional<int64_t> number = int64Of(value);
    if (!number || *number < std::numeric_limits<int32_t>::min() ||
        *number > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*number);
}
