#include "base/Json.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace base {

namespace {

bool containsBinary(const Json& value) {
    if (value.is_binary())
        return true;
    if (value.is_structured()) {
        for (const auto& item : value)
            if (containsBinary(item))
                return true;
    }
    return false;
}

// Replaces every binary value in place by null.
void nullBinaries(Json& value) {
    if (value.is_binary()) {
        value = nullptr;
        return;
    }
    if (value.is_structured()) {
        for (auto& item : value)
            nullBinaries(item);
    }
}

}  // namespace

Json jsonFromData(const Data& data) { return Json::binary(data); }

Json jsonFromDate(Date date) {
    Data bytes(sizeof(double));
    std::memcpy(bytes.data(), &date.seconds, sizeof(double));
    return Json::binary(std::move(bytes), kDateSubtype);
}

bool isJsonDate(const Json& value) {
    if (!value.is_binary())
        return false;
    const auto& binary = value.get_binary();
    return binary.has_subtype() && binary.subtype() == kDateSubtype && binary.size() == sizeof(double);
}

bool isJsonData(const Json& value) {
    return value.is_binary() && !value.get_binary().has_subtype();
}

std::optional<Data> dataFromJson(const Json& value) {
    if (!isJsonData(value))
        return std::nullopt;
    const auto& binary = value.get_binary();
    return Data(binary.begin(), binary.end());
}

std::optional<Date> dateFromJson(const Json& value) {
    if (!isJsonDate(value))
        return std::nullopt;
    double seconds = 0;
    std::memcpy(&seconds, value.get_binary().data(), sizeof(double));
    return Date(seconds);
}

std::size_t jsonNestingDepth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit)
                return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::optional<Json> parseJson(std::string_view text) {
    // Nesting deeper than the limit takes more opening brackets than a shorter text holds.
    if (text.size() > kMaxJsonDepth && jsonNestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth)
        return std::nullopt;
    try {
        Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (parsed.is_discarded())
            return std::nullopt;
        return parsed;
    } catch (...) {
        return std::nullopt;
    }
}

std::string dumpJson(const Json& value, int indent) {
    try {
        constexpr auto kOnBadUtf8 = Json::error_handler_t::replace;
        if (!containsBinary(value))
            return value.dump(indent, ' ', false, kOnBadUtf8);
        Json copy = value;
        nullBinaries(copy);
        return copy.dump(indent, ' ', false, kOnBadUtf8);
    } catch (...) {
        return "null";
    }
}

}  // namespace base
