// The gateway client's HTTP download cache: the HTTP client's cache with the library's entry
// key, so that two calls of one API with the same business parameters share an entry although
// their "t" and "sign" differ, and with two clearing operations for the app.
//
// Contract: the key rule is pure and runs on any thread; the clearing operations hold the
// class's lock while they walk the session store. An "httpCacheKey" taken as the key is
// percent-encoded into the file names (as VADODCacheFile does), so it cannot leave the store.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "net/DownloadCache.h"

class VADODDownloadCache final : public net::DownloadCache {
public:
    static std::shared_ptr<VADODDownloadCache> sharedCache();

    // The entry key of a URL (see the .cpp); nullopt for an empty URL.
    static std::optional<std::string> entryKeyForURL(const std::string& url);
    // Deletes every file of the session store (the folder stays).
    static void clearCache();
    // Deletes the entries of the key followed by the account's session id, when there is one
    // (compared without regard to case).
    static void clearCacheByKey(const std::string& key);

    std::string keyForURL(const std::string& url) const override;

private:
    VADODDownloadCache() = default;
};
