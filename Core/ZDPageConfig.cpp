#include "Core/ZDPageConfig.h"

#include <cerrno>
#include <cstdlib>

namespace {

// The leading integer of a text as strtoll reads it (white space, a sign, digits); 0 when
// there is none. Out-of-range values clamp.
long long leadingInteger(const std::string& text) {
    errno = 0;
    return std::strtoll(text.c_str(), nullptr, 10);
}

double leadingReal(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace

std::optional<base::Json> ZDPageParamConfig::convert(const std::string& text) const {
    switch (valueType) {
    case ZDPageValueTypeString:
        return base::Json(text);
    case ZDPageValueTypeInt: {
        // The 32-bit value of the text, as the platform's intValue gives it: clamped.
        long long value = leadingInteger(text);
        if (value > INT32_MAX)
            value = INT32_MAX;
        if (value < INT32_MIN)
            value = INT32_MIN;
        return base::Json(static_cast<int32_t>(value));
    }
    case ZDPageValueTypeLong:
        return base::Json(static_cast<int64_t>(leadingInteger(text)));
    case ZDPageValueTypeFloat:
        return base::Json(static_cast<double>(static_cast<float>(leadingReal(text))));
    case ZDPageValueTypeDouble:
        return base::Json(leadingReal(text));
    case ZDPageValueTypeJSONArray:
    case ZDPageValueTypeJSONObject: {
        auto parsed = base::parseJson(text);
        return parsed ? *parsed : base::Json();
    }
    default:
        return std::nullopt;
    }
}
