#include "SDK/Payment/QuixPayResult.h"

#include "base/Json.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"

namespace {

constexpr char kSignTypeMarker[] = "&sign_type=\"";
constexpr char kSignMarker[] = "sign=\"";
constexpr char kFullSignMarker[] = "&sign=\"";

// The text between `from` and the next quotation mark; nullopt when there is none or it
// follows at once. `end` receives the quotation mark's position.
std::optional<std::string> quoted(const std::string& text, size_t from, size_t& end) {
    end = text.find('"', from);
    if (end == std::string::npos || end == from)
        return std::nullopt;
    return text.substr(from, end - from);
}

// The leading integer of a text (C atoi): 0 for an empty or non-numeric text.
int32_t leadingInt(const std::string& text) {
    return base::intValue(base::Json(text));
}

}  // namespace

QuixPayResult::QuixPayResult(const std::string& text) {
    std::optional<base::Json> json = base::parseJson(text);
    if (!json) {
        parseFormStr(text);
        return;
    }
    // A top level or "memo" that is not an object reads as a result without "memo".
    if (!json->is_object())
        return;
    const base::Json& memo = base::jsonObject(*json, "memo");
    if (!json->contains("memo") || !(*json)["memo"].is_object())
        return;
    statusCode_ = base::jsonInt(memo, "ResultStatus");
    statusMessage_ = base::jsonOptionalString(memo, "memo");
    if (statusCode_ != kPaid)
        return;

    const std::string content = base::jsonString(memo, "result");
    const size_t typeMarker = content.find(kSignTypeMarker);
    if (typeMarker == std::string::npos)
        return;
    resultString_ = content.substr(0, typeMarker);
    size_t typeEnd = 0;
    signType_ = quoted(content, typeMarker + std::char_traits<char>::length(kSignTypeMarker), typeEnd);
    if (!signType_)
        return;
    const size_t signMarker = base::asciiLowercase(content).find(kSignMarker, typeEnd);
    if (signMarker == std::string::npos)
        return;
    size_t signEnd = 0;
    signString_ = quoted(content, signMarker + std::char_traits<char>::length(kSignMarker), signEnd);
}

void QuixPayResult::parseFormStr(const std::string& text) {
    std::string key, value, status, memo, result;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const bool last = i + 1 == text.size();
        if (c == '}' && (last || text[i + 1] == ';')) {
            if (key == "resultStatus")
                status += value;
            else if (key == "memo")
                memo += value;
            else if (key == "result")
                result += value;
            key.clear();
            value.clear();
            i += 2;
        } else if (c == '=' && !last && text[i + 1] == '{') {
            key += value;
            value.clear();
            i += 2;
        } else if (c == '=' && last) {
            i += 1;
        } else {
            value += c;
            i += 1;
        }
    }

    const size_t typeMarker = result.find(kSignTypeMarker);
    if (typeMarker != std::string::npos) {
        size_t typeEnd = 0;
        signType_ = quoted(result, typeMarker + std::char_traits<char>::length(kSignTypeMarker), typeEnd);
        const size_t signMarker = result.find(kSignMarker);
        // The signature must come first, after an "&": the full marker at least one
        // character in, ahead of the sign-type marker. Any other order is left unsplit.
        if (signType_ && signMarker != std::string::npos && signMarker >= 2 &&
            result[signMarker - 1] == '&' && signMarker < typeMarker) {
            const size_t signStart = signMarker - 1 + std::char_traits<char>::length(kFullSignMarker);
            if (typeMarker >= signStart + 1) {
                resultString_ = result.substr(0, signMarker - 1);
                signString_ = result.substr(signStart, typeMarker - 1 - signStart);
            }
        }
    }
    statusCode_ = leadingInt(status);
    statusMessage_ = memo;
}

std::string QuixPayResult::description() const {
    std::string out = "result = {\n";
    out += "\tstatusCode=" + std::to_string(statusCode_) + "\n";
    out += "\tstatusMessage=" + statusMessage_.value_or("(null)") + "\n";
    out += "\tsignType=" + signType_.value_or("(null)") + "\n";
    out += "\tsignString=" + signString_.value_or("(null)") + "\n";
    out += "}\n";
    return out;
}
