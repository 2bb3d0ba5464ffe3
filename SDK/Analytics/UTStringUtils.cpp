#include "SDK/Analytics/UTStringUtils.h"

#include "base/Digest.h"
#include "base/Utf16.h"

bool UTStringUtils::isEmpty(const std::optional<std::string>& text) {
    return !text || text->empty();
}

std::string UTStringUtils::stringValue(const base::Json& value) {
    if (value.is_null())
        return "";
    if (value.is_string())
        return value.get<std::string>();
    return value.type_name();
}

std::string UTStringUtils::textForm(const base::Json& value) {
    if (value.is_string())
        return value.get<std::string>();
    return base::dumpJson(value);
}

std::optional<std::string> UTStringUtils::getDictDescribe(const base::Json& map) {
    if (!map.is_object())
        return std::nullopt;
    std::string out;
    bool wrote = false;
    for (const auto& [key, value] : map.items()) {
        if (key.empty())
            continue;
        if (wrote)
            out += ',';
        out += key + "=" + textForm(value);
        wrote = true;
    }
    if (!wrote)
        return std::nullopt;
    return out;
}

base::Json UTStringUtils::convertCSVToDict(const std::string& text) {
    base::Json result = base::Json::object();
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos
                                                                          : comma - start);
        size_t eq = piece.find('=');
        if (eq != std::string::npos && eq > 0 && eq + 1 < piece.size())
            result[piece.substr(0, eq)] = piece.substr(eq + 1);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return result;
}

std::optional<std::string> UTStringUtils::sha1ForString(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    return base::sha1Hex(text);
}

int32_t UTStringUtils::hashCode(const std::string& text) {
    size_t count = std::min(text.size(), base::utf16Length(text));
    uint32_t h = 0;
    for (size_t i = 0; i < count; ++i)
        h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(text[i])));
    return static_cast<int32_t>(h);
}
