#include "Logic/Engine/FrontPageJson.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/Device.h"
#include "base/JsonRead.h"

namespace FrontPageJson {

uint64_t uint64Value(const base::Json& value) {
    if (value.is_number_unsigned()) return value.get<uint64_t>();
    if (value.is_number_integer()) return static_cast<uint64_t>(value.get<int64_t>());
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number) || number <= -1) return 0;
        if (number >= 18446744073709551615.0) return UINT64_MAX;
        return static_cast<uint64_t>(number);
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        size_t at = 0;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        uint64_t number = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            const uint64_t digit = static_cast<uint64_t>(text[at] - '0');
            if (number > (UINT64_MAX - digit) / 10) return UINT64_MAX;
            number = number * 10 + digit;
        }
        return number;
    }
    return 0;
}

uint64_t jsonUInt64(const base::Json& object, std::string_view key) {
    if (!object.is_object()) return 0;
    auto found = object.find(key);
    return found == object.end() ? 0 : uint64Value(*found);
}

std::optional<std::string> jsonText(const base::Json& object, std::string_view key) {
    if (base::hasKey(object, key) && object[key].is_structured()) return std::nullopt;
    return base::jsonOptionalString(object, key);
}

bool isHighDensityScreen() {
    return base::Device::current().screenScale > 1;
}

}  // namespace FrontPageJson
