// The Json conversions behind property setters and archive decoders: JsonRead.h's tolerant
// readers, for the kinds of value that convert at all.
#include "base/PropertyAccess.h"

#include <algorithm>
#include <limits>

#include "base/JsonRead.h"

namespace base::detail {

namespace {

// Strings, numbers and booleans convert to the scalar types; null, containers and binary
// values do not.
bool isScalar(const Json& value) { return value.is_string() || value.is_number() || value.is_boolean(); }

}  // namespace

std::optional<int64_t> jsonToInt64(const Json& value) {
    return isScalar(value) ? std::optional<int64_t>(int64Value(value)) : std::nullopt;
}

std::optional<int32_t> jsonToInt32(const Json& value) {
    return isScalar(value) ? std::optional<int32_t>(intValue(value)) : std::nullopt;
}

std::optional<uint32_t> jsonToUInt32(const Json& value) {
    if (!isScalar(value))
        return std::nullopt;
    const int64_t number = int64Value(value);
    return static_cast<uint32_t>(std::clamp<int64_t>(number, 0, std::numeric_limits<uint32_t>::max()));
}

std::optional<double> jsonToDouble(const Json& value) {
    return isScalar(value) ? std::optional<double>(doubleValue(value)) : std::nullopt;
}

std::optional<bool> jsonToBool(const Json& value) {
    return isScalar(value) ? std::optional<bool>(boolValue(value)) : std::nullopt;
}

std::optional<std::string> jsonToString(const Json& value) {
    return isScalar(value) ? std::optional<std::string>(stringValue(value)) : std::nullopt;
}

std::optional<Date> jsonToDate(const Json& value) {
    if (auto date = dateFromJson(value))
        return date;
    if (value.is_number())
        return Date(value.get<double>());
    return std::nullopt;
}

std::optional<Data> jsonToData(const Json& value) { return dataFromJson(value); }

std::optional<std::vector<std::string>> PropertyTraits<std::vector<std::string>>::fromJson(const Json& value) {
    if (value.is_null())
        return std::vector<std::string>();
    if (!value.is_array())
        return std::nullopt;
    std::vector<std::string> strings;
    strings.reserve(value.size());
    for (const auto& element : value) {
        auto text = jsonToString(element);
        if (!text)
            return std::nullopt;
        strings.push_back(std::move(*text));
    }
    return strings;
}

}  // namespace base::detail
