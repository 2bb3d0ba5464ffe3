// Puts the analytics session id ("utsid") and the app's analytics pairs ("utkey") into the
// shared cookie jar, so that the marketplace's pages shown in the app's web views carry them.
// Both cookies live 365 days, on the host of the URL they were made for, path "/".
//
// - Start deletes every "utsid" and "utkey" cookie in the jar, whatever its domain, and sets
//   "utsid" afresh on the default cookie sites (UTBuiltInSettings::cookieUrls); an empty
//   session id sets none.
// - "utkey" holds "k=v" pairs joined by ","; keys and values are percent-encoded, and an
//   update merges its pairs into the URL's existing value (a pair's new value replaces the
//   old one).
//
// Contract: the executor makes, pre-starts and starts it and owns it. Operations run on the
// caller's thread; the jar locks for itself. The session is reached through the runtime.
#pragma once

#include <optional>
#include <string>

#include "SDK/Analytics/UTModule.h"
#include "base/Json.h"
#include "net/CookieStorage.h"

class UTCookieHelper : public UTRuntimeModule {
public:
    static constexpr double kCookieLifetime = 31536000;  // seconds (365 days)

    // "utsid" on every default cookie site.
    void applyDefaultDomainsCookie();
    // "utsid" on the URL and on the log site (the last default site).
    void updateUTSIDToCookie(const std::string& url);
    // Merges the pairs into the URL's "utkey" cookie.
    void updateUTCookie(const std::string& url, const base::Json& dict);

    // The first "utkey" cookie the jar holds for the URL.
    static std::optional<net::Cookie> oldCookie(const std::string& url, const std::string& key);
    // A cookie on the URL's host, path "/"; nothing for an empty URL.
    static void applayCookie(const std::string& url, const std::string& value,
                             const std::string& key, double lifetime);
    // Stores the cookie; nothing unless domain, value and name are all given.
    static void applayCookie(const std::string& domain, const std::string& value,
                             const std::string& key, const std::string& path,
                             const std::string& url, double lifetime);
    // Every key and value percent-encoded (UTURLUtils::encodeURL); values that are not texts
    // are written as their JSON text first.
    static base::Json urlEncodedDict(const base::Json& dict);

protected:
    void onStart() override;

private:
    std::string sessionId() const;
};
