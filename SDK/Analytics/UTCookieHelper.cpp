#include "SDK/Analytics/UTCookieHelper.h"

#include "SDK/Analytics/UTBuiltInSettings.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSession.h"
#include "SDK/Analytics/UTStringUtils.h"
#include "SDK/Analytics/UTUtils.h"
#include "base/Date.h"
#include "net/UrlParts.h"

namespace {

constexpr char kSessionCookie[] = "utsid";
constexpr char kPairsCookie[] = "utkey";

}  // namespace

std::string UTCookieHelper::sessionId() const {
    auto runtime = mRuntime();
    auto session = runtime ? runtime->mSession() : nullptr;
    return session ? session->mSessionId() : std::string();
}

void UTCookieHelper::onStart() {
    auto jar = net::CookieStorage::shared();
    for (const auto& cookie : jar->cookies())
        if (cookie.name == kPairsCookie || cookie.name == kSessionCookie)
            jar->deleteCookie(cookie);
    applyDefaultDomainsCookie();
}

void UTCookieHelper::applyDefaultDomainsCookie() {
    const std::string sid = sessionId();
    if (sid.empty()) {
        UTLogger::i(1, "ApplyDefaultDomainsCookie", "Fail");
        return;
    }
    for (const auto& url : UTBuiltInSettings::cookieUrls())
        applayCookie(url, sid, kSessionCookie, kCookieLifetime);
    UTLogger::i(1, "ApplyDefaultDomainsCookie", "Success");
}

void UTCookieHelper::updateUTSIDToCookie(const std::string& url) {
    const std::string sid = sessionId();
    if (sid.empty()) return;
    applayCookie(url, sid, kSessionCookie, kCookieLifetime);
    const auto& sites = UTBuiltInSettings::cookieUrls();
    if (!sites.empty()) applayCookie(sites.back(), sid, kSessionCookie, kCookieLifetime);
    UTLogger::i(1, "updateUTSIDToCookie", "%s", sid.c_str());
}

void UTCookieHelper::updateUTCookie(const std::string& url, const base::Json& dict) {
    base::Json pairs = urlEncodedDict(dict);
    if (pairs.empty()) return;
    if (auto old = oldCookie(url, kPairsCookie); old && !old->value.empty()) {
        base::Json merged = UTStringUtils::convertCSVToDict(old->value);
        for (const auto& [key, value] : pairs.items()) merged[key] = value;
        pairs = std::move(merged);
    }
    const auto text = UTStringUtils::getDictDescribe(pairs);
    if (text) applayCookie(url, *text, kPairsCookie, kCookieLifetime);
    UTLogger::i(1, "UpdateUTCookie", "%s", text.value_or("").c_str());
}

std::optional<net::Cookie> UTCookieHelper::oldCookie(const std::string& url, const std::string&) {
    // The jar is asked for the pairs cookie whatever name is passed, as the callers expect.
    for (auto& cookie : net::CookieStorage::shared()->cookiesForURL(url))
        if (cookie.name == kPairsCookie) return std::move(cookie);
    return std::nullopt;
}

void UTCookieHelper::applayCookie(const std::string& url, const std::string& value,
                                  const std::string& key, double lifetime) {
    if (url.empty()) return;
    applayCookie(net::splitUrl(url).host, value, key, "/", url, lifetime);
}

void UTCookieHelper::applayCookie(const std::string& domain, const std::string& value,
                                  const std::string& key, const std::string& path,
                                  const std::string& /*url*/, double lifetime) {
    if (domain.empty() || value.empty() || key.empty()) return;
    net::Cookie cookie;
    cookie.name = key;
    cookie.value = value;
    cookie.domain = domain;
    cookie.path = path;
    cookie.expires = base::Date::now().addingSeconds(lifetime);
    net::CookieStorage::shared()->setCookie(cookie);
}

base::Json UTCookieHelper::urlEncodedDict(const base::Json& dict) {
    base::Json out = base::Json::object();
    if (!dict.is_object()) return out;
    for (const auto& [key, value] : dict.items()) {
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        out[UTURLUtils::encodeURL(key)] = UTURLUtils::encodeURL(text);
    }
    return out;
}
