#include "base/JsonRead.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace base {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view skipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.substr(i);
}

// Leading blanks, an optional sign and decimal digits, like strtoll; saturates at the
// int64 limits.
std::int64_t parseLeadingInteger(std::string_view text) {
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    constexpr std::uint64_t kMaxMagnitude = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    bool saturated = false;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        if (!saturated) {
            magnitude = magnitude * 10 + std::uint64_t(c - '0');
            if (magnitude > kMaxMagnitude + 1)
                saturated = true;
        }
    }
    if (negative)
        return (saturated || magnitude > kMaxMagnitude) ? std::numeric_limits<std::int64_t>::min()
                                                        : -std::int64_t(magnitude);
    return (saturated || magnitude > kMaxMagnitude) ? std::numeric_limits<std::int64_t>::max()
                                                    : std::int64_t(magnitude);
}

// Leading blanks and a decimal floating-point prefix, like strtod (no hex, inf or nan).
double parseLeadingDouble(std::string_view text) {
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.'))
        return 0;
    double result = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result,
                                        std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small: strtod gives +-HUGE_VAL or 0.
        bool tiny = false;
        for (const char* p = text.data(); p < end; ++p) {
            if (*p == 'e' || *p == 'E') {
                tiny = p + 1 < end && p[1] == '-';
                break;
            }
        }
        result = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (error != std::errc()) {
        return 0;
    }
    return negative ? -result : result;
}

std::int64_t saturatingInt64(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(value);
}

int clampToInt(std::int64_t value) {
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

bool isAbsent(const Json& value) { return value.is_null() || value.is_structured() || value.is_discarded(); }

std::string formatDouble(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15) {
        return std::to_string(std::int64_t(value));
    }
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return {};
    return std::string(buffer, end);
}

const Json& member(const Json& object, std::string_view key) {
    static const Json kNull;
    if (!object.is_object())
        return kNull;
    auto found = object.find(key);
    return found == object.end() ? kNull : *found;
}

}  // namespace

std::string stringValue(const Json& value, std::string_view fallback) {
    switch (value.type()) {
    case Json::value_t::string:
        return value.get_ref<const std::string&>();
    case Json::value_t::number_integer:
        return std::to_string(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return std::to_string(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return formatDouble(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? "1" : "0";
    default:
        return std::string(fallback);
    }
}

std::int64_t int64Value(const Json& value, std::int64_t fallback) {
    switch (value.type()) {
    case Json::value_t::string:
        return parseLeadingInteger(value.get_ref<const std::string&>());
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        std::uint64_t number = value.get<std::uint64_t>();
        return number > std::uint64_t(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : std::int64_t(number);
    }
    case Json::value_t::number_float:
        return saturatingInt64(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    default:
        return fallback;
    }
}

int intValue(const Json& value, int fallback) {
    if (isAbsent(value) || value.is_binary())
        return fallback;
    return clampToInt(int64Value(value));
}

double doubleValue(const Json& value, double fallback) {
    switch (value.type()) {
    case Json::value_t::string:
        return parseLeadingDouble(value.get_ref<const std::string&>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return value.get<double>();
    case Json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    default:
        return fallback;
    }
}

float floatValue(const Json& value, float fallback) {
    if (isAbsent(value) || value.is_binary())
        return fallback;
    return float(doubleValue(value));
}

bool boolValue(const Json& value, bool fallback) {
    switch (value.type()) {
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return value.get<std::int64_t>() != 0;
    case Json::value_t::number_float:
        return value.get<double>() != 0;
    case Json::value_t::string: {
        std::string_view text = skipBlanks(value.get_ref<const std::string&>());
        if (!text.empty() && (text[0] == '+' || text[0] == '-'))
            text.remove_prefix(1);
        while (!text.empty() && text[0] == '0')
            text.remove_prefix(1);
        if (text.empty())
            return false;
        char c = text[0];
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    default:
        return fallback;
    }
}

std::string jsonString(const Json& object, std::string_view key, std::string_view fallback) {
    return stringValue(member(object, key), fallback);
}
std::optional<std::string> jsonOptionalString(const Json& object, std::string_view key) {
    const Json& value = member(object, key);
    if (value.is_null())
        return std::nullopt;
    return stringValue(value);
}
int jsonInt(const Json& object, std::string_view key, int fallback) {
    return intValue(member(object, key), fallback);
}
std::int64_t jsonInt64(const Json& object, std::string_view key, std::int64_t fallback) {
    return int64Value(member(object, key), fallback);
}
double jsonDouble(const Json& object, std::string_view key, double fallback) {
    return doubleValue(member(object, key), fallback);
}
float jsonFloat(const Json& object, std::string_view key, float fallback) {
    return floatValue(member(object, key), fallback);
}
bool jsonBool(const Json& object, std::string_view key, bool fallback) {
    return boolValue(member(object, key), fallback);
}

const Json& jsonObject(const Json& object, std::string_view key) {
    static const Json kEmptyObject = Json::object();
    const Json& found = member(object, key);
    return found.is_object() ? found : kEmptyObject;
}

const Json& jsonArray(const Json& object, std::string_view key) {
    static const Json kEmptyArray = Json::array();
    const Json& found = member(object, key);
    return found.is_array() ? found : kEmptyArray;
}

bool hasKey(const Json& object, std::string_view key) {
    return object.is_object() && object.find(key) != object.end();
}

}  // namespace base
