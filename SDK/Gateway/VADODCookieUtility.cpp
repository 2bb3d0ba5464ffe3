#include "SDK/Gateway/VADODCookieUtility.h"

#include <cerrno>
#include <cstdlib>
#include <set>

#include "SDK/Gateway/VADODAccountInfo.h"
#include "base/DateFormatter.h"
#include "base/StringUtil.h"
#include "base/UserDefaults.h"

namespace {

constexpr char kLoginCookiesKey[] = "KVGWAPLoginCookies";

std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool startsWithIgnoringCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && base::equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// A map value as text; containers and null give nothing.
std::optional<std::string> textOf(const base::Json& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "TRUE" : "FALSE";
    if (value.is_number())
        return base::dumpJson(value);
    return std::nullopt;
}

std::optional<std::string> stringProperty(const base::Json& properties, const char* key) {
    auto it = properties.find(key);
    if (it == properties.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::optional<long long> integerText(const std::string& text) {
    std::string trimmed(base::trimWhitespace(text));
    if (trimmed.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(trimmed.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    return value;
}

std::string matchText(const std::string& domain, const std::string& name, const std::string& path) {
    return domain + "_" + name + "_" + path;
}

void storeInJar(const base::Json& properties) {
    if (auto cookie = VADODCookieUtility::cookieWithProperties(properties))
        net::CookieStorage::shared()->setCookie(*cookie);
}

// The remembered list is sealed as the account store seals the session: it holds the session
// cookie's value. Saved to disk before returning.
void rememberLoginCookies(const base::Json& list) {
    VADODAccountInfo::shareInstance()->setString(base::dumpJson(list), kLoginCookiesKey);
}

// The remembered list; nullopt when none is kept (or it does not open). A list that an
// earlier version kept in the clear is read once and written sealed at once.
std::optional<base::Json> rememberedLoginCookies() {
    const base::Json stored = base::UserDefaults::standard()->objectForKey(kLoginCookiesKey);
    if (stored.is_array()) {
        rememberLoginCookies(stored);
        return stored;
    }
    auto text = VADODAccountInfo::shareInstance()->stringForKey(kLoginCookiesKey);
    if (!text)
        return std::nullopt;
    auto list = base::parseJson(*text);
    if (!list || !list->is_array())
        return std::nullopt;
    return list;
}

}  // namespace

base::Json VADODCookieUtility::cookieMapWithCookieString(const std::string& cookieString) {
    base::Json map = base::Json::object();
    size_t start = 0;
    while (start <= cookieString.size()) {
        size_t end = cookieString.find(';', start);
        if (end == std::string::npos)
            end = cookieString.size();
        std::string_view segment(cookieString.data() + start, end - start);
        size_t equals = segment.find('=');
        if (equals != std::string_view::npos) {
            std::string name(base::trimWhitespace(segment.substr(0, equals)));
            std::string value(base::trimWhitespace(segment.substr(equals + 1)));
            if (!name.empty())
                map[name] = value;
        }
        start = end + 1;
    }
    return map;
}

base::Json VADODCookieUtility::cookiePropertiesWithCookieMap(const base::Json& cookieMap) {
    base::Json properties = base::Json::object();
    if (!cookieMap.is_object())
        return properties;
    for (const auto& [key, rawValue] : cookieMap.items()) {
        auto value = textOf(rawValue);
        if (!value)
            continue;
        const std::string name = upper(key);
        if (name == "DOMAIN") {
            const std::string& domain = *value;
            if (!domain.empty() && domain.front() != '.' && !startsWithIgnoringCase(domain, "www"))
                properties["Domain"] = "." + domain;
            else
                properties["Domain"] = domain;
        } else if (name == "VERSION") {
            properties["Version"] = *value;
        } else if (name == "MAX-AGE" || name == "MAXAGE") {
            properties["Max-Age"] = *value;
        } else if (name == "PATH") {
            properties["Path"] = *value;
        } else if (name == "ORIGINURL") {
            properties["OriginURL"] = *value;
        } else if (name == "PORT") {
            properties["Port"] = *value;
        } else if (name == "SECURE" || name == "ISSECURE") {
            properties["Secure"] = *value;
        } else if (name == "COMMENT") {
            properties["Comment"] = *value;
        } else if (name == "COMMENTURL") {
            properties["CommentURL"] = *value;
        } else if (name == "EXPIRES") {
            // An unreadable date leaves a session cookie.
            static const base::DateFormatter formatter(base::kCookieDatePattern, base::TimeZone::utc(), "en_US");
            if (auto date = formatter.parse(*value))
                properties["Expires"] = date->timeIntervalSince1970();
            else
                properties.erase("Expires");
        } else if (name == "DISCARD") {
            properties["Discard"] = *value;
        } else if (name == "NAME") {
            properties["Name"] = *value;
        } else if (name == "VALUE") {
            properties["Value"] = *value;
        } else {
            properties["Name"] = key;
            properties["Value"] = *value;
        }
    }
    // An empty path is no path: the remembered properties must name the path the jar keeps.
    if (auto path = properties.find("Path"); path == properties.end() || *path == "")
        properties["Path"] = "/";
    return properties;
}

std::optional<net::Cookie> VADODCookieUtility::cookieWithProperties(const base::Json& properties) {
    if (!properties.is_object())
        return std::nullopt;
    auto name = stringProperty(properties, "Name");
    auto value = stringProperty(properties, "Value");
    auto domain = stringProperty(properties, "Domain");
    if (!name || name->empty() || !value || !domain || domain->empty())
        return std::nullopt;
    net::Cookie cookie;
    cookie.name = *name;
    cookie.value = *value;
    cookie.domain = *domain;
    auto path = stringProperty(properties, "Path");
    cookie.path = path && !path->empty() ? *path : "/";
    std::optional<long long> maxAge;
    if (auto text = stringProperty(properties, "Max-Age"))
        maxAge = integerText(*text);
    if (maxAge) {
        cookie.expires = base::Date::now().addingSeconds(static_cast<double>(*maxAge));
    } else if (auto it = properties.find("Expires"); it != properties.end() && it->is_number()) {
        cookie.expires = base::Date(it->get<double>());
    }
    if (auto secure = stringProperty(properties, "Secure")) {
        std::string flag = base::asciiLowercase(base::trimWhitespace(*secure));
        cookie.secure = flag != "false" && flag != "no" && flag != "0";
    }
    return cookie;
}

void VADODCookieUtility::setCookieWithCookieString(const std::string& cookieString) {
    setCookieWithZOZECookieMap(cookieMapWithCookieString(cookieString));
}

void VADODCookieUtility::setCookieWithZOZECookieMap(const base::Json& cookieMap) {
    storeInJar(cookiePropertiesWithCookieMap(cookieMap));
}

void VADODCookieUtility::deleteAllCookiesFromCookieStorge() {
    net::CookieStorage::shared()->deleteAllCookies();
}

void VADODCookieUtility::setZOZELoginCookiesWithCookieStrings(const base::Json& cookieStrings) {
    base::Json maps = base::Json::array();
    if (cookieStrings.is_array()) {
        for (const auto& item : cookieStrings) {
            if (item.is_string())
                maps.push_back(cookieMapWithCookieString(item.get<std::string>()));
        }
    }
    setZOZELoginCookiesWithCookieMaps(maps);
}

void VADODCookieUtility::setZOZELoginCookiesWithCookieMaps(const base::Json& cookieMaps) {
    base::Json remembered = base::Json::array();
    if (cookieMaps.is_array()) {
        auto jar = net::CookieStorage::shared();
        for (const auto& map : cookieMaps) {
            base::Json properties = cookiePropertiesWithCookieMap(map);
            auto cookie = cookieWithProperties(properties);
            if (!cookie)
                continue;
            jar->setCookie(*cookie);
            remembered.push_back(std::move(properties));
        }
    }
    rememberLoginCookies(remembered);
}

void VADODCookieUtility::reloadZOZELoginCookiesFromUserDefaults() {
    auto remembered = rememberedLoginCookies();
    if (!remembered)
        return;
    for (const auto& properties : *remembered)
        storeInJar(properties);
}

void VADODCookieUtility::deleteZOZELoginCookiesFromCookieStorage() {
    auto remembered = rememberedLoginCookies();
    if (!remembered)
        return;
    std::set<std::string> loginCookies;
    for (const auto& properties : *remembered) {
        if (!properties.is_object())
            continue;
        loginCookies.insert(matchText(stringProperty(properties, "Domain").value_or(""),
                                      stringProperty(properties, "Name").value_or(""),
                                      stringProperty(properties, "Path").value_or("")));
    }
    auto jar = net::CookieStorage::shared();
    for (const auto& cookie : jar->cookies()) {
        if (loginCookies.count(matchText(cookie.domain, cookie.name, cookie.path)))
            jar->deleteCookie(cookie);
    }
}

void VADODCookieUtility::deleteZOZELoginCookies() {
    deleteZOZELoginCookiesFromCookieStorage();
    auto defaults = base::UserDefaults::standard();
    defaults->removeObjectForKey(kLoginCookiesKey);
    defaults->synchronize();
}
