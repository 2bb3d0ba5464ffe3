// The login cookies: turns the cookie strings of a login reply into cookies of the process's
// shared jar (net::CookieStorage::shared(), which the web views share, so the user is logged
// in on the web pages too), remembers which cookies it set under "KVGWAPLoginCookies" in the
// standard user-defaults store, and removes exactly those again. The remembered list holds
// the session cookie's value: it is sealed as the account store seals the session
// (VADODAccountInfo); a list an earlier version kept in the clear is read once and then
// written sealed.
//
// Cookie strings: "name=value; Domain=example.test; Path=/; Expires=...". Each ";" segment is
// split at its first "=" (so Base64 values keep their "="); a segment with no "=" or an empty
// name is dropped; a later segment of the same name wins.
//
// Properties: a base::Json object keyed "Name", "Value", "Domain", "Path", "Expires" (seconds
// since 1970), "Version", "Max-Age", "OriginURL", "Port", "Secure", "Comment", "CommentURL",
// "Discard". A cookie needs a name, a value and a domain; otherwise none is made and nothing
// is remembered. Max-Age (seconds from now) wins over Expires; neither makes a session cookie.
//
// Contract: class operations only, any thread (the jar and the user-defaults store lock
// themselves). Every change of the remembered list is saved to disk before returning.
#pragma once

#include <optional>
#include <string>

#include "base/Json.h"
#include "net/CookieStorage.h"

class VADODCookieUtility final {
public:
    // Name/value pairs of a cookie string, in order of first appearance.
    static base::Json cookieMapWithCookieString(const std::string& cookieString);
    // Cookie properties of a map. Domains get a leading "." unless they begin with "." or
    // "www"; an unreadable expiry date is left out; the path defaults to "/".
    static base::Json cookiePropertiesWithCookieMap(const base::Json& cookieMap);
    // The cookie the properties describe; nullopt without a name, value or domain.
    static std::optional<net::Cookie> cookieWithProperties(const base::Json& properties);

    // One cookie into the jar (not remembered).
    static void setCookieWithCookieString(const std::string& cookieString);
    static void setCookieWithZOZECookieMap(const base::Json& cookieMap);
    // Empties the jar, whoever set the cookies.
    static void deleteAllCookiesFromCookieStorge();

    // The login cookies: each string (or map) becomes a cookie in the jar and its properties
    // are remembered, replacing the remembered list. Items that are not strings (or objects)
    // and maps that make no cookie are skipped.
    static void setZOZELoginCookiesWithCookieStrings(const base::Json& cookieStrings);
    static void setZOZELoginCookiesWithCookieMaps(const base::Json& cookieMaps);
    // Puts the remembered login cookies into the jar again.
    static void reloadZOZELoginCookiesFromUserDefaults();
    // Deletes from the jar the cookies whose domain, name and path match a remembered one.
    static void deleteZOZELoginCookiesFromCookieStorage();
    // The same, then forgets the remembered list.
    static void deleteZOZELoginCookies();

    VADODCookieUtility() = delete;
};
