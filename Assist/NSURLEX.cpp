#include "Assist/NSURLEX.h"

#include "Assist/NSStringEX.h"
#include "base/AppLog.h"
#include "base/JsonRead.h"
#include "base/TextEncoding.h"

namespace NSURLEX {
namespace {

// Characters that may stand in a URL as they are; everything else is escaped.
constexpr std::string_view kLegalUrlCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$&'()*+,-./:;=?@_~";

// The query of a URL text: after the first "?" that comes before any "#", up to "#".
std::optional<std::string_view> queryOf(std::string_view url) {
    size_t hash = url.find('#');
    std::string_view beforeFragment = url.substr(0, hash);
    size_t question = beforeFragment.find('?');
    if (question == std::string_view::npos)
        return std::nullopt;
    return beforeFragment.substr(question + 1);
}

}  // namespace

std::optional<std::string> URLWithStringAddingPercentEscapes(std::string_view string) {
    std::string escaped = base::percentEncode(NSStringEX::trim(string), kLegalUrlCharacters);
    if (escaped.empty())
        return std::nullopt;
    return escaped;
}

std::string urlWith(std::string_view base, const base::Json& queryParams) {
    std::string url(base);
    url += queryOf(base) ? '&' : '?';
    if (!queryParams.is_object())
        return url;
    bool first = true;
    for (const auto& [key, value] : queryParams.items()) {
        if (!value.is_string())
            base::appLogf("warning: %s is not NSString Class", key.c_str());
        std::string text = value.is_object() || value.is_array() ? base::dumpJson(value)
                                                                 : base::stringValue(value);
        if (!first)
            url += '&';
        first = false;
        url += key;
        url += '=';
        url += base::percentEncode(text);
    }
    return url;
}

std::optional<base::Json> queryParams(std::string_view url) {
    std::optional<std::string_view> query = queryOf(url);
    if (!query)
        return std::nullopt;
    base::Json params = base::Json::object();
    size_t start = 0;
    while (start <= query->size()) {
        size_t amp = query->find('&', start);
        std::string_view part = query->substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
        if (!part.empty()) {
            size_t equals = part.find('=');
            std::string key(part.substr(0, equals));
            std::string value;
            if (equals != std::string_view::npos) {
                std::string_view raw = part.substr(equals + 1);
                raw = raw.substr(0, raw.find('='));  // text after a second "=" is dropped
                std::optional<std::string> decoded = base::percentDecode(raw);
                value = decoded ? *decoded : std::string(raw);
            }
            params[key] = value;
        }
        if (amp == std::string_view::npos)
            break;
        start = amp + 1;
    }
    return params;
}

}  // namespace NSURLEX
