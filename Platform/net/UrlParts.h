// The parts of an absolute URL that the cache and the cookie jar need: scheme, host and
// path. Pure functions, any thread; nothing is decoded or normalised beyond lower-casing the
// scheme and the host.
#pragma once

#include <string>
#include <string_view>

namespace net {

struct UrlParts {
    std::string scheme;  // lower case, "" when the text has no "scheme://"
    std::string host;    // lower case, without port, user info or IPv6 brackets
    std::string path;    // from the first "/" after the host up to "?" or "#"; may be ""
    std::string query;   // after "?" up to "#", without the "?"
};

UrlParts splitUrl(std::string_view url);

// Whether a host (as splitUrl gives it) is this machine: "localhost", "::1" or a numeric
// 127.x.x.x address.
bool isLoopbackHost(std::string_view host);

}  // namespace net
