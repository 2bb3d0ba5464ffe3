#include "Assist/NSStringHTMLEntities.h"

#include <optional>
#include <utility>

#include "Assist/Utf8Chars.h"
#include "base/StringUtil.h"
#include "base/AppLog.h"
#include "base/Utf16.h"

namespace NSStringKVSDKHTMLEntities {
namespace {

int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the number of a numeric entity at `at`; answers the code point of a character, or
// nullopt when there are no digits or they name no character (0, a surrogate, too large).
std::optional<char32_t> scanCodePoint(std::string_view text, size_t& at, bool hex) {
    size_t start = at;
    char32_t code = 0;
    bool tooLarge = false;
    while (at < text.size()) {
        int digit = digitValue(text[at], hex);
        if (digit < 0)
            break;
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        if (code > 0x10FFFF) {
            tooLarge = true;
            code = 0x110000;
        }
        ++at;
    }
    if (at == start || tooLarge || code == 0 || (code >= 0xD800 && code <= 0xDFFF)) {
        at = start;
        return std::nullopt;
    }
    return code;
}

// At most this many bytes of a malformed entity are quoted in the log.
constexpr size_t kMostQuotedBytes = 32;

const std::pair<std::string_view, std::string_view> kNamedEntities[] = {
    {"&amp;", "&"},  {"&apos;", "'"}, {"&quot;", "\""},    {"&lt;", "<"},
    {"&gt;", ">"},   {"&nbsp;", " "}, {"&cap;", "\u2229"}, {"&middot;", "\u00B7"},
};

}  // namespace

std::string stringByDecodingHTMLEntities(std::string_view self) {
    size_t amp = self.find('&');
    if (amp == std::string_view::npos)
        return std::string(self);
    std::string result;
    result.reserve(self.size() + self.size() / 4);
    // Malformed numeric entities are logged once per text: the first, quoted short, and how
    // many there were, so hostile input cannot flood the log.
    size_t malformed = 0;
    std::string firstMalformed;
    size_t at = 0;
    while (at < self.size()) {
        amp = self.find('&', at);
        result.append(self.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at));
        if (amp == std::string_view::npos)
            break;
        at = amp;
        std::string_view rest = self.substr(at);
        bool named = false;
        for (const auto& [entity, character] : kNamedEntities) {
            if (rest.starts_with(entity)) {
                result.append(character);
                at += entity.size();
                named = true;
                break;
            }
        }
        if (named)
            continue;
        if (!rest.starts_with("&#")) {
            result += '&';
            ++at;
            continue;
        }
        at += 2;
        bool hex = at < self.size() && self[at] == 'x';
        if (hex)
            ++at;
        if (std::optional<char32_t> code = scanCodePoint(self, at, hex)) {
            base::appendUtf8(result, *code);
            if (at < self.size() && self[at] == ';')
                ++at;
            continue;
        }
        size_t end = self.find_first_of(" \t\n\r;", at);
        std::string_view unread = self.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        result.append(hex ? "&#x" : "&#");
        result.append(unread);
        if (malformed++ == 0) {
            firstMalformed = std::string(hex ? "x" : "") + std::string(base::utf8Prefix(unread, kMostQuotedBytes));
            if (firstMalformed.size() < (hex ? 1 : 0) + unread.size())
                firstMalformed += "...";
        }
        at += unread.size();
    }
    if (malformed == 1)
        base::appLogf("Expected numeric character entity but got &#%s;", firstMalformed.c_str());
    else if (malformed > 1)
        base::appLogf("Expected numeric character entity but got &#%s; (%zu malformed entities in the text)",
                      firstMalformed.c_str(), malformed);
    return result;
}

}  // namespace NSStringKVSDKHTMLEntities
