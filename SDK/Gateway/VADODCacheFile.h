// The gateway client's reply-text cache: one file per cache key in the app's caches folder,
// holding the reply text as UTF-8 bytes, aged by its modification time.
//
// File names: "VADODNetworkSDK_Cache_" twice, then the key. Characters of the key that are
// not letters, digits, "-", "_" or "." are percent-encoded (so is a leading "."), so a key
// can never name a path outside the caches folder; ordinary keys keep their name.
//
// Contract: class operations only, no lock; file-system errors are not reported (a failed
// write answers false, an unreadable file reads as no text).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/Data.h"

class VADODCacheFile final {
public:
    VADODCacheFile() = delete;

    // Replaces the key's file; true when the file was written.
    static bool cacheFileSet(const std::string& key, const std::string& contents);
    static bool cacheFileSetNsdata(const std::string& key, const base::Data& contents);
    // "" when there is no file.
    static std::string cacheFileGet(const std::string& key);
    static std::optional<base::Data> cacheFileGetNSdata(const std::string& key);
    // True when there is no file, or when it was modified more than `seconds` ago.
    static bool cacheFileExpired(const std::string& key, int32_t seconds);
    static bool cacheFileExists(const std::string& key);
    // True when there was no file; otherwise whether removing it succeeded.
    static bool cacheFileDelete(const std::string& key);
    // caches folder + "/" + "VADODNetworkSDK_Cache_" + name.
    static std::string cacheFilePath(const std::string& name);
    // "VADODNetworkSDK_Cache_" + the key (encoded as above).
    static std::string fileNameByKey(const std::string& key);
};
