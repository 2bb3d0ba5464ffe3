#include "SDK/Gateway/VADODErrorResponse.h"

#include <cmath>

namespace {

std::optional<std::string> textMember(const base::Json& dictionary, const char* key) {
    if (!dictionary.is_object()) return std::nullopt;
    auto it = dictionary.find(key);
    if (it == dictionary.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::shared_ptr<VADODErrorResponse> VADODErrorResponse::modelWithJSON(
    const base::Json& dictionary) {
    return std::make_shared<VADODErrorResponse>(dictionary);
}

VADODErrorResponse::VADODErrorResponse(const base::Json& dictionary) {
    const bool isObject = dictionary.is_object();
    raw = isObject && dictionary.contains("raw") ? dictionary["raw"] : dictionary;
    if (isObject && dictionary.contains("code")) setErrorCode(dictionary["code"]);
    msg = textMember(dictionary, "msg");
    sub_msg = textMember(dictionary, "sub_msg");
    sub_code = textMember(dictionary, "sub_code");
    if (isObject && dictionary.contains("args")) args = dictionary["args"];
}

void VADODErrorResponse::setErrorCode(const base::Json& code) {
    if (code.is_string()) {
        errorCode = code.get<std::string>();
    } else if (code.is_number_integer()) {
        errorCode = code.is_number_unsigned() ? std::to_string(code.get<uint64_t>())
                                              : std::to_string(code.get<int64_t>());
    } else if (code.is_number_float()) {
        // A whole number written with a fraction keeps its integer text.
        const double value = code.get<double>();
        // Only a value the integer holds is converted (anything else would be undefined).
        constexpr double kLimit = 9223372036854775808.0;  // 2^63, exact as a double
        const bool fits = std::isfinite(value) && value < kLimit && value >= -kLimit;
        const auto whole = fits ? static_cast<long long>(value) : 0;
        errorCode = fits && static_cast<double>(whole) == value ? std::to_string(whole) : base::dumpJson(code);
    }
}

std::string VADODErrorResponse::description() const {
    auto line = [](const char* name, const std::optional<std::string>& value) {
        return std::string("\n") + name + value.value_or("(null)");
    };
    return line("errorLocation:", errorLocation) + line("msg:", msg) +
           line("errorCode:", errorCode) + line("sub_msg:", sub_msg) + line("sub_code:", sub_code);
}

bool VADODErrorResponse::isTransportFailure() const {
    const std::string code = errorCode.value_or("");
    return code == kTimeoutCode || code == kNoNetworkCode || code == kJSONParseCode;
}
