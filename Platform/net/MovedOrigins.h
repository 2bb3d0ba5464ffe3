// Addresses that moved: a request for a URL on one of these origins ("http://127.0.0.1:40411":
// scheme, host and port, as a URL writes them) goes out to the origin it maps to instead.
// net::HttpRequest keeps the URL it was given (its download-cache entry, its joining, what
// observers hear); only its transfer goes elsewhere. A host whose servers came back at another
// address sets the map, so that the addresses kept from the old one keep working.
//
// Contract: any thread. setMovedOrigins replaces the whole map (an empty one ends it); origins
// are matched without regard to case, and only whole (":90" is not ":9").
#pragma once

#include <map>
#include <string>

namespace net {

void setMovedOrigins(std::map<std::string, std::string> moved);
// `url` with its origin replaced when that moved, else `url` itself.
std::string reachableURL(const std::string& url);

}  // namespace net
