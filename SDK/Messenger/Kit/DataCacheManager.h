// A small persistent object cache: plain entries and a queue of at most 20 entries, kept as
// keyed archives in the user-defaults store. Every change is saved, so what is added survives
// a restart.
//
// Contract: one shared instance, created (and restored) under a lock on first use; the
// cache itself takes no lock, so a caller must not use it from two threads at once. Values
// are property-list values (base::Json); a key is valid when it is not empty.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

namespace messenger {

inline constexpr char kUdKeyDataCacheKeys[] = "UD_KEY_DATA_CACHE_KEYS";
inline constexpr char kUdKeyDataCacheQueueKeys[] = "UD_KEY_DATA_CACHE_QUEUE_KEYS";
inline constexpr char kUdKeyDataCacheObjects[] = "UD_KEY_DATA_CACHE_OBJECTS";
inline constexpr size_t kDataCacheQueueLimit = 20;

class DataCacheManager final {
public:
    static std::shared_ptr<DataCacheManager> sharedManager();

    void addObject(const base::Json& object, const std::optional<std::string>& key);
    void addObjectToQueue(const base::Json& object, const std::optional<std::string>& key);
    std::optional<base::Json> getCachedObjectByKey(const std::optional<std::string>& key) const;
    bool hasObjectInCacheByKey(const std::optional<std::string>& key) const;
    void removeObjectInCacheByKey(const std::optional<std::string>& key);
    void clearAllCache();

    void restore();
    void doSave();
    static bool isValidKey(const std::optional<std::string>& key);
    static void removeKey(const std::string& key, std::vector<std::string>& keyArray);

    const std::vector<std::string>& keys() const { return keys_; }
    const std::vector<std::string>& queueKeys() const { return queueKeys_; }

private:
    DataCacheManager() = default;
    void removeEntry(const std::string& key);

    std::vector<std::string> keys_;
    std::vector<std::string> queueKeys_;
    base::Json cachedObjects_ = base::Json::object();
};

}  // namespace messenger

void resetDataCacheManagerForTesting();
