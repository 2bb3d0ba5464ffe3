#include "Assist/NSStringEX.h"

#include <algorithm>
#include <cstdio>

#include "Assist/Utf8Chars.h"
#include "base/StringUtil.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/Digest.h"
#include "base/Random.h"
#include "base/Regex.h"

namespace NSStringEX {
namespace {

const char kLongDatePattern[] = "yyyy-MM-dd HH:mm:ss";

// White space and line ends, as the platform's set: Unicode spaces, tab, line feed,
// vertical tab, form feed, carriage return and next-line.
const base::Regex& trimPattern() {
    // Never destroyed, as every pattern here: threads still at work during exit may match.
    static const base::Regex& pattern = *new base::Regex("^[\\s\\x{0B}\\x{85}]+|[\\s\\x{0B}\\x{85}]+$");
    return pattern;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

std::vector<std::string_view> splitAtDots(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t dot = text.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

bool isValidUtf8(std::string_view text) {
    return base::utf16ToUtf8(base::utf8ToUtf16(text)) == text;
}

}  // namespace

std::string stringWithInt(int value) { return std::to_string(value); }

std::string UUID() { return base::Random::uuidString(); }

std::optional<std::string> zdDateString(std::string_view self) {
    static const base::DateFormatter reader(kLongDatePattern);
    static const base::DateFormatter writer("yyyy-MM-dd");
    std::optional<base::Date> date = reader.parse(self);
    if (!date)
        return std::nullopt;
    return writer.format(*date);
}

std::string normalDateString() {
    static const base::DateFormatter writer(kLongDatePattern);
    return writer.format(base::Date::now());
}

std::string md5Value(std::string_view self) {
    // The text ends at its first zero byte, as a C string would.
    return base::md5Hex(self.substr(0, self.find('\0')));
}

std::string trim(std::string_view self) {
    // An ASCII text that starts and ends with a visible character has nothing to trim and
    // comes back as it is: a URL, mostly, trimmed for every look-up of the caches.
    auto visible = [](char c) { return c > 0x20 && c < 0x7F; };
    if (!self.empty() && visible(self.front()) && visible(self.back()) &&
        std::all_of(self.begin(), self.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(self);
    return trimPattern().replaceAll(self, "");
}

std::string decodeHtmlUnicodeCharacters(std::string_view self) {
    static const base::Regex& pattern = *new base::Regex("\\&#([\\d]+);");
    std::vector<base::RegexMatch> matches = pattern.allMatches(self);
    if (matches.empty())
        return std::string(self);
    std::string result;
    size_t copied = 0;  // bytes of `self` already handled
    for (const base::RegexMatch& match : matches) {
        base::Utf16Range bytes = match.utf8Range();
        std::string digits = match.text(self, 1);
        // The whole code point, so characters beyond the basic plane survive; a number that
        // names no character keeps its entity text.
        char32_t code = 0;
        bool valid = !digits.empty();
        for (char d : digits) {
            if (d < '0' || d > '9' || code > 0x10FFFF) {
                valid = false;
                break;
            }
            code = code * 10 + static_cast<char32_t>(d - '0');
        }
        valid = valid && code != 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        result.append(self.substr(copied, bytes.location - copied));
        if (valid)
            base::appendUtf8(result, code);
        else
            result.append(self.substr(bytes.location, bytes.length));
        copied = bytes.end();
    }
    result.append(self.substr(copied));
    return result;
}

std::optional<std::string> formatVaziri(std::string_view self) {
    size_t start = self.find("vv_");
    if (start == std::string_view::npos)
        return std::nullopt;
    start += 3;
    if (start >= self.size())
        return std::nullopt;
    size_t end = self.find('_', start);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(self.substr(start, end - start));
}

bool hasPrefixCaseInsensitive(std::string_view self, std::string_view prefix) {
    if (prefix.empty())
        return false;
    // The prefix as literal code points, so no character of it acts as a pattern.
    std::string pattern = "\\A";
    std::u16string units = base::utf8ToUtf16(prefix);
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size()) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        char escaped[16];
        std::snprintf(escaped, sizeof escaped, "\\x{%X}", static_cast<unsigned>(code));
        pattern += escaped;
    }
    base::Regex regex(pattern, base::Regex::CaseInsensitive);
    std::optional<base::RegexMatch> match = regex.firstMatch(self);
    return match && match->range().location == 0;
}

std::optional<base::Utf16Range> rangeOfKFSSuffix(std::string_view self) {
    static const base::Regex& sized = *new base::Regex("_\\d+[xX]\\d+\\.(jpg|png|jpeg)$");
    static const base::Regex& summary = *new base::Regex("_sum.(jpg|png|jpeg)$");
    for (const base::Regex* regex : {&sized, &summary}) {
        if (std::optional<base::RegexMatch> match = regex->firstMatch(self))
            return match->range();
    }
    return std::nullopt;
}

std::string escapedURLString(std::string_view self) {
    static constexpr std::string_view kEscaped = " #%/:;@";
    std::string result;
    result.reserve(self.size());
    for (char c : self) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || kEscaped.find(c) != std::string_view::npos) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%X", byte);
            result += escaped;
        } else {
            result += c;
        }
    }
    return result;
}

std::optional<std::string> originalURLString(std::string_view self) {
    std::string result;
    result.reserve(self.size());
    for (size_t i = 0; i < self.size(); ++i) {
        if (self[i] == '%' && i + 2 < self.size() && isHexDigit(self[i + 1]) && isHexDigit(self[i + 2])) {
            result += static_cast<char>(hexValue(self[i + 1]) * 16 + hexValue(self[i + 2]));
            i += 2;
        } else {
            result += self[i];
        }
    }
    if (!isValidUtf8(result))
        return std::nullopt;
    return result;
}

std::string majorVersion(std::string_view self) {
    std::vector<std::string_view> parts = splitAtDots(self);
    return parts.size() == 3 ? std::string(parts[0]) : std::string();
}

std::string minorVersion(std::string_view self) {
    std::vector<std::string_view> parts = splitAtDots(self);
    if (parts.size() != 3)
        return {};
    return std::string(parts[1]) + "." + std::string(parts[2]);
}

bool isPureNumber(std::string_view self) {
    // Found anywhere, not anchored: any text holding a digit answers true.
    static const base::Regex& pattern = *new base::Regex("\\d+\\.*\\d*");
    return pattern.firstMatch(self).has_value();
}

std::optional<std::string> floatValueExceptChar(std::string_view self) {
    static const base::Regex& pattern = *new base::Regex("\\d+\\.?\\d*");
    std::optional<base::RegexMatch> match = pattern.firstMatch(self);
    if (!match)
        return std::nullopt;
    return match->text(self);
}

std::string graceWeightValue(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    std::string text = buffer;
    size_t point = text.find('.');
    if (point == std::string::npos)
        return text;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string stringByRemovingControlCharacters(std::string_view self) {
    static const base::Regex& pattern = *new base::Regex("[\\p{Cc}\\p{Cf}]");
    return pattern.replaceAll(self, "");
}

bool containsString(std::string_view self, std::string_view other) {
    return !other.empty() && self.find(other) != std::string_view::npos;
}

}  // namespace NSStringEX
