#include "net/UrlParts.h"

#include <algorithm>
#include <cctype>

#include "base/StringUtil.h"

namespace net {

UrlParts splitUrl(std::string_view url) {
    UrlParts parts;
    std::string_view rest = url;
    if (size_t fragment = rest.find('#'); fragment != std::string_view::npos)
        rest = rest.substr(0, fragment);

    if (size_t schemeEnd = rest.find("://"); schemeEnd != std::string_view::npos) {
        parts.scheme = base::asciiLowercase(rest.substr(0, schemeEnd));
        rest.remove_prefix(schemeEnd + 3);
        size_t authorityEnd = rest.find_first_of("/?");
        std::string_view authority = rest.substr(0, authorityEnd);
        rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
        if (size_t at = authority.rfind('@'); at != std::string_view::npos)
            authority.remove_prefix(at + 1);
        if (!authority.empty() && authority.front() == '[') {
            size_t close = authority.find(']');
            authority = authority.substr(1, close == std::string_view::npos ? close : close - 1);
        } else if (size_t colon = authority.find(':'); colon != std::string_view::npos) {
            authority = authority.substr(0, colon);
        }
        parts.host = base::asciiLowercase(authority);
    }

    size_t queryStart = rest.find('?');
    parts.path = std::string(rest.substr(0, queryStart));
    if (queryStart != std::string_view::npos)
        parts.query = std::string(rest.substr(queryStart + 1));
    return parts;
}

bool isLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1")
        return true;
    // 127.x.x.x as numbers only: "127.example.com" is a name anyone may register.
    if (!host.starts_with("127."))
        return false;
    for (std::string_view part : base::split(host, ".")) {
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) ||
            std::stoi(std::string(part)) > 255)
            return false;
    }
    return std::count(host.begin(), host.end(), '.') == 3;
}

}  // namespace net
