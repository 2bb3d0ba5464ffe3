// The dynamic page engine's package cache: a small process-wide memory cache (at most
// maxCacheEntry + 1 packages, the oldest inserted evicted first) in front of the package
// store in the main database (ZDBrowserDataManager). A lookup that reads a package from the
// store records the use (its index row's modifyDate), so the start-up trim keeps it longer.
//
// Contract: any thread. The memory cache and every store access it makes are serialised by
// the store's one lock (ZDBrowserDataManager::storeLock); packages handed out are never
// changed afterwards, so they may be read on any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"

class ZDBrowserDataManager;

// Test-only: drops the shared cache (UI/TestingReset.h).
void resetBrowserCacheForTesting();

// A cached layout, content or library package: its id, the server's version (0 for
// libraries and when none was stored) and its decoded JSON document.
struct ZDBrowserPackage {
    std::string packageId;
    uint64_t version = 0;
    base::Json data;
};

class ZDBrowserCache final {
public:
    static constexpr int kDefaultMaxCacheEntry = 15;

    // The one instance. Its store is ZDSQLiteHelper's main database as it is at each use.
    static std::shared_ptr<ZDBrowserCache> sharedInstance();

    std::shared_ptr<const ZDBrowserPackage> getLayout(const std::string& packageId);
    std::shared_ptr<const ZDBrowserPackage> getContent(const std::string& packageId);
    std::shared_ptr<const ZDBrowserPackage> getLib(const std::string& packageId);

    // Evicts the oldest inserted package first when more than maxCacheEntry are held.
    void setObject(std::shared_ptr<const ZDBrowserPackage> package, const std::string& key);
    void removeObjectForKey(const std::string& key);
    std::shared_ptr<const ZDBrowserPackage> objectForKey(const std::string& key) const;
    size_t count() const;

    int maxCacheEntry() const;
    void setMaxCacheEntry(int value);

    // A data manager over the main database as it is now.
    std::shared_ptr<ZDBrowserDataManager> dataManager() const;

private:
    enum class Kind { Layout, Content, Lib };
    ZDBrowserCache() = default;
    friend void resetBrowserCacheForTesting();
    std::shared_ptr<const ZDBrowserPackage> lookUp(Kind kind, const std::string& packageId);

    std::map<std::string, std::shared_ptr<const ZDBrowserPackage>> cacheDict_;
    std::vector<std::shared_ptr<const ZDBrowserPackage>> cacheArray_;
    int maxCacheEntry_ = kDefaultMaxCacheEntry;
};
