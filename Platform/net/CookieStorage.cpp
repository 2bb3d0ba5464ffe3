#include "net/CookieStorage.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>

#include "base/SharedInstance.h"
#include "base/StringUtil.h"
#include "base/DateFormatter.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "base/TestingReset.h"
#include "net/UrlParts.h"

namespace net {

namespace {

bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool isIpAddress(std::string_view host) {
    return host.find(':') != std::string_view::npos ||
           (!host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
               return std::isdigit(c) || c == '.';
           }));
}

// A cookie domain with a leading "." matches the domain itself and its subdomains; one
// without matches that host only.
bool domainMatches(const std::string& host, const std::string& cookieDomain) {
    std::string domain = base::asciiLowercase(cookieDomain);
    if (domain.empty())
        return false;
    if (domain.front() != '.')
        return host == domain;
    return host == domain.substr(1) || (!isIpAddress(host) && endsWith(host, domain));
}

bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
    if (requestPath.compare(0, cookiePath.size(), cookiePath) != 0)
        return false;
    return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' ||
           requestPath[cookiePath.size()] == '/';
}

// The folder of the request path: up to, not including, its last "/"; "/" at the top.
std::string defaultPath(const std::string& requestPath) {
    if (requestPath.empty() || requestPath.front() != '/')
        return "/";
    size_t last = requestPath.rfind('/');
    return last == 0 ? "/" : requestPath.substr(0, last);
}

std::optional<base::Date> parseCookieDate(std::string_view text) {
    std::string value(base::trimWhitespace(text));
    for (std::string_view pattern : {base::kCookieDatePattern, base::kHttpDatePattern}) {
        if (auto date = base::parseDate(value, pattern, base::TimeZone::utc()))
            return date;
    }
    return std::nullopt;
}

std::optional<long long> parseMaxAge(std::string_view text) {
    std::string_view digits = text;
    bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 12 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    long long value = std::stoll(std::string(digits));
    return negative ? -value : value;
}

bool sameCookie(const Cookie& a, const Cookie& b) {
    return a.name == b.name && a.path == b.path && base::asciiLowercase(a.domain) == base::asciiLowercase(b.domain);
}

bool isExpired(const Cookie& cookie, base::Date now) {
    return cookie.expires && *cookie.expires <= now;
}

base::Json cookieToJson(const Cookie& cookie) {
    base::Json item = base::Json::object();
    item["Name"] = cookie.name;
    item["Value"] = cookie.value;
    item["Domain"] = cookie.domain;
    item["Path"] = cookie.path;
    item["Expires"] = base::jsonFromDate(*cookie.expires);
    item["Secure"] = cookie.secure;
    item["HttpOnly"] = cookie.httpOnly;
    return item;
}

std::optional<Cookie> cookieFromJson(const base::Json& item) {
    if (!item.is_object())
        return std::nullopt;
    auto text = [&](const char* key) {
        auto it = item.find(key);
        return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto flag = [&](const char* key) {
        auto it = item.find(key);
        return it != item.end() && it->is_boolean() && it->get<bool>();
    };
    Cookie cookie;
    cookie.name = text("Name");
    cookie.value = text("Value");
    cookie.domain = text("Domain");
    cookie.path = text("Path");
    if (auto it = item.find("Expires"); it != item.end())
        cookie.expires = base::dateFromJson(*it);
    cookie.secure = flag("Secure");
    cookie.httpOnly = flag("HttpOnly");
    if (cookie.name.empty() || cookie.domain.empty() || cookie.path.empty() || !cookie.expires)
        return std::nullopt;
    return cookie;
}

}  // namespace

struct CookieStorage::State {
    std::mutex mutex;
    std::string path;
    std::vector<Cookie> cookies;  // in order of first setting
    base::Json written;           // what the file holds, to skip rewriting the same list

    // Drops cookies whose time has passed; true when any went.
    bool purgeExpired() {
        base::Date now = base::Date::now();
        size_t before = cookies.size();
        std::erase_if(cookies, [&](const Cookie& cookie) { return isExpired(cookie, now); });
        return cookies.size() != before;
    }

    void save() {
        if (path.empty())
            return;
        base::Json list = base::Json::array();
        for (const Cookie& cookie : cookies) {
            if (!cookie.isSessionOnly())
                list.push_back(cookieToJson(cookie));
        }
        if (list == written)
            return;
        if (base::Plist::writeFile(path, list))
            written = std::move(list);
    }
};

namespace {
base::SharedInstance<CookieStorage>& sharedJar() {
    static auto* slot = new base::SharedInstance<CookieStorage>();
    return *slot;
}
}  // namespace

std::shared_ptr<CookieStorage> CookieStorage::shared() {
    return sharedJar().get([] {
        return std::make_shared<CookieStorage>(
            base::appendPath(base::Sandbox::library(), "Cookies/Cookies.plist"));
    });
}

void resetCookieStorageForTesting() { sharedJar().resetForTesting(); }

CookieStorage::CookieStorage(std::string path) : state_(std::make_shared<State>()) {
    state_->path = std::move(path);
    state_->written = base::Json::array();
    if (state_->path.empty())
        return;
    auto list = base::Plist::readFile(state_->path);
    if (!list || !list->is_array())
        return;
    state_->written = *list;
    base::Date now = base::Date::now();
    for (const base::Json& item : *list) {
        auto cookie = cookieFromJson(item);
        if (!cookie || isExpired(*cookie, now))
            continue;
        std::erase_if(state_->cookies, [&](const Cookie& old) { return sameCookie(old, *cookie); });
        state_->cookies.push_back(std::move(*cookie));
    }
}

void CookieStorage::setCookie(const Cookie& cookie) {
    if (cookie.name.empty() || cookie.domain.empty())
        return;
    std::lock_guard guard(state_->mutex);
    state_->purgeExpired();
    auto& cookies = state_->cookies;
    auto existing = std::find_if(cookies.begin(), cookies.end(),
                                 [&](const Cookie& old) { return sameCookie(old, cookie); });
    Cookie stored = cookie;
    if (stored.path.empty())
        stored.path = "/";
    if (isExpired(stored, base::Date::now())) {
        if (existing != cookies.end())
            cookies.erase(existing);
    } else if (existing != cookies.end()) {
        *existing = std::move(stored);
    } else {
        cookies.push_back(std::move(stored));
    }
    state_->save();
}

void CookieStorage::deleteCookie(const Cookie& cookie) {
    std::lock_guard guard(state_->mutex);
    state_->purgeExpired();
    std::erase_if(state_->cookies, [&](const Cookie& old) { return sameCookie(old, cookie); });
    state_->save();
}

void CookieStorage::deleteAllCookies() {
    std::lock_guard guard(state_->mutex);
    state_->cookies.clear();
    state_->save();
}

std::vector<Cookie> CookieStorage::cookies() const {
    std::lock_guard guard(state_->mutex);
    if (state_->purgeExpired())
        state_->save();
    return state_->cookies;
}

std::vector<Cookie> CookieStorage::cookiesForURL(const std::string& url) const {
    std::lock_guard guard(state_->mutex);
    if (state_->cookies.empty())
        return {};  // nothing to match or purge: the URL need not be read
    UrlParts parts = splitUrl(url);
    if (parts.host.empty())
        return {};
    std::string path = parts.path.empty() ? "/" : parts.path;
    bool secureScheme = parts.scheme == "https";

    if (state_->purgeExpired())
        state_->save();
    std::vector<Cookie> matching;
    for (const Cookie& cookie : state_->cookies) {
        if ((!cookie.secure || secureScheme) && domainMatches(parts.host, cookie.domain) &&
            pathMatches(path, cookie.path))
            matching.push_back(cookie);
    }
    std::stable_sort(matching.begin(), matching.end(), [](const Cookie& a, const Cookie& b) {
        return a.path.size() > b.path.size();
    });
    return matching;
}

std::string CookieStorage::cookieHeaderForURL(const std::string& url) const {
    std::string header;
    for (const Cookie& cookie : cookiesForURL(url)) {
        if (!header.empty())
            header += "; ";
        header += cookie.name + "=" + cookie.value;
    }
    return header;
}

void CookieStorage::setCookiesFromResponseHeaders(const Headers& headers, const std::string& url) {
    for (const std::string& field : headers.getAll("Set-Cookie")) {
        if (auto cookie = parseSetCookie(field, url))
            setCookie(*cookie);
    }
}

std::optional<Cookie> CookieStorage::parseSetCookie(const std::string& value,
                                                    const std::string& url) {
    UrlParts parts = splitUrl(url);
    if (parts.host.empty() || hasControlCharacter(value))
        return std::nullopt;

    std::string_view rest = value;
    size_t end = rest.find(';');
    std::string_view pair = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    size_t equals = pair.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    Cookie cookie;
    cookie.name = std::string(base::trimWhitespace(pair.substr(0, equals)));
    cookie.value = std::string(base::trimWhitespace(pair.substr(equals + 1)));
    if (cookie.name.empty())
        return std::nullopt;
    cookie.domain = parts.host;
    cookie.path = defaultPath(parts.path);

    std::optional<base::Date> expires;
    std::optional<long long> maxAge;
    while (!rest.empty()) {
        end = rest.find(';');
        std::string_view item = base::trimWhitespace(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        equals = item.find('=');
        std::string key = base::asciiLowercase(base::trimWhitespace(item.substr(0, equals)));
        std::string_view attribute =
            equals == std::string_view::npos ? std::string_view() : base::trimWhitespace(item.substr(equals + 1));
        if (key == "expires") {
            if (auto date = parseCookieDate(attribute))
                expires = date;
        } else if (key == "max-age") {
            if (auto seconds = parseMaxAge(attribute))
                maxAge = seconds;
        } else if (key == "domain") {
            std::string domain = base::asciiLowercase(attribute);
            while (!domain.empty() && domain.front() == '.')
                domain.erase(0, 1);
            if (domain.empty())
                continue;
            // A host may set its own domain or a parent of it, never another site's, and
            // never a bare top-level name or a neighbour of an address.
            bool ownOrParent =
                parts.host == domain ||
                (!isIpAddress(parts.host) && domain.find('.') != std::string::npos &&
                 endsWith(parts.host, "." + domain));
            if (!ownOrParent)
                return std::nullopt;
            cookie.domain = "." + domain;
        } else if (key == "path") {
            if (!attribute.empty() && attribute.front() == '/')
                cookie.path = std::string(attribute);
        } else if (key == "secure") {
            cookie.secure = true;
        } else if (key == "httponly") {
            cookie.httpOnly = true;
        }
    }
    if (maxAge)
        cookie.expires = base::Date::now().addingSeconds(static_cast<double>(*maxAge));
    else
        cookie.expires = expires;
    return cookie;
}

}  // namespace net
