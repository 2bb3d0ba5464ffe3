// The shared cookie jar: cookies set by replies are sent with later requests (and, later, by
// the web view). Cookies with an expiry date are kept in the sandbox (Library/Cookies) and
// survive a restart; session cookies last for the process. The jar accepts every cookie.
//
// Set-Cookie: the first "name=value" (split at the first "=", name not empty) then
// attributes: Expires (cookie date or RFC 1123, in GMT; an unreadable one is ignored),
// Max-Age (wins over Expires; 0 or less expires the cookie), Domain (stored with a leading
// "."; a domain that is not the host or one of its parents, or is a bare top-level name,
// rejects the cookie), Path (default: the folder of the request path), Secure, HttpOnly.
// A cookie is sent to hosts its domain matches, on paths below its path, over https only
// when Secure, until its expiry; cookies whose time has passed are dropped when next read.
// The file is an XML property list of the cookies that have an expiry, rewritten atomically
// whenever that list changes.
//
// Thread-safety: every operation locks; the network thread and the main thread share it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Date.h"
#include "net/HttpTypes.h"

namespace net {

struct Cookie {
    std::string name;
    std::string value;
    std::string domain;  // a leading "." matches subdomains
    std::string path = "/";
    std::optional<base::Date> expires;  // none: a session cookie
    bool secure = false;
    bool httpOnly = false;
    bool isSessionOnly() const { return !expires.has_value(); }
};

class CookieStorage final {
public:
    static std::shared_ptr<CookieStorage> shared();
    // A jar kept in the given file ("" keeps it in memory only).
    explicit CookieStorage(std::string path);

    // Adds or replaces (same name, domain and path); an expired cookie deletes instead.
    void setCookie(const Cookie& cookie);
    void deleteCookie(const Cookie& cookie);
    void deleteAllCookies();
    std::vector<Cookie> cookies() const;
    // The unexpired cookies to send to a URL (domain, path and secure rules), longest path
    // first.
    std::vector<Cookie> cookiesForURL(const std::string& url) const;
    // "name=value; name2=value2" for a request to the URL, or "" when there is none.
    std::string cookieHeaderForURL(const std::string& url) const;
    // Stores the Set-Cookie fields of a reply from the URL.
    void setCookiesFromResponseHeaders(const Headers& headers, const std::string& url);
    // Parses one Set-Cookie value as sent by `url`; nullopt when it is not a cookie.
    static std::optional<Cookie> parseSetCookie(const std::string& value, const std::string& url);

    CookieStorage(const CookieStorage&) = delete;
    CookieStorage& operator=(const CookieStorage&) = delete;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace net
