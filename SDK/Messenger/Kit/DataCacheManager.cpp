#include "SDK/Messenger/Kit/DataCacheManager.h"

#include <algorithm>
#include <mutex>

#include "base/KeyedArchive.h"
#include "base/UserDefaults.h"

namespace messenger {

namespace {

std::mutex g_dataCacheLock;
std::shared_ptr<DataCacheManager> g_dataCacheShared;

base::Json restoredCacheValue(const char* key, base::Json empty) {
    auto stored = base::UserDefaults::standard()->dataForKey(key);
    if (!stored)
        return empty;
    auto value = base::KeyedArchive::unarchiveValue(*stored);
    if (!value || value->type() != empty.type())
        return empty;
    return *value;
}

std::vector<std::string> cacheKeyList(const base::Json& array) {
    std::vector<std::string> keys;
    for (const base::Json& key : array)
        if (key.is_string())
            keys.push_back(key.get<std::string>());
    return keys;
}

void storeCacheValue(const char* key, const base::Json& value) {
    if (auto data = base::KeyedArchive::archivedValueData(value))
        base::UserDefaults::standard()->setObject(base::jsonFromData(*data), key);
}

}  // namespace

std::shared_ptr<DataCacheManager> DataCacheManager::sharedManager() {
    std::lock_guard guard(g_dataCacheLock);
    if (!g_dataCacheShared) {
        g_dataCacheShared.reset(new DataCacheManager());
        g_dataCacheShared->restore();
    }
    return g_dataCacheShared;
}

bool DataCacheManager::isValidKey(const std::optional<std::string>& key) { return key && !key->empty(); }

void DataCacheManager::removeKey(const std::string& key, std::vector<std::string>& keyArray) {
    auto found = std::find(keyArray.begin(), keyArray.end(), key);
    if (found != keyArray.end())
        keyArray.erase(found);
}

void DataCacheManager::removeEntry(const std::string& key) {
    cachedObjects_.erase(key);
    removeKey(key, keys_);
    removeKey(key, queueKeys_);
}

void DataCacheManager::addObject(const base::Json& object, const std::optional<std::string>& key) {
    if (!isValidKey(key) || object.is_null())
        return;
    if (cachedObjects_.contains(*key))
        removeEntry(*key);
    keys_.push_back(*key);
    cachedObjects_[*key] = object;
    doSave();
}

void DataCacheManager::addObjectToQueue(const base::Json& object, const std::optional<std::string>& key) {
    if (!isValidKey(key) || object.is_null())
        return;
    if (cachedObjects_.contains(*key))
        removeEntry(*key);
    queueKeys_.push_back(*key);
    cachedObjects_[*key] = object;
    if (queueKeys_.size() > kDataCacheQueueLimit)
        removeEntry(queueKeys_.front());
    doSave();
}

std::optional<base::Json> DataCacheManager::getCachedObjectByKey(const std::optional<std::string>& key) const {
    if (!isValidKey(key))
        return std::nullopt;
    auto found = cachedObjects_.find(*key);
    if (found == cachedObjects_.end())
        return std::nullopt;
    return *found;
}

bool DataCacheManager::hasObjectInCacheByKey(const std::optional<std::string>& key) const {
    return getCachedObjectByKey(key).has_value();
}

void DataCacheManager::removeObjectInCacheByKey(const std::optional<std::string>& key) {
    if (!isValidKey(key))
        return;
    removeEntry(*key);
    doSave();
}

void DataCacheManager::clearAllCache() {
    keys_.clear();
    queueKeys_.clear();
    cachedObjects_ = base::Json::object();
    doSave();
}

void DataCacheManager::restore() {
    keys_ = cacheKeyList(restoredCacheValue(kUdKeyDataCacheKeys, base::Json::array()));
    queueKeys_ = cacheKeyList(restoredCacheValue(kUdKeyDataCacheQueueKeys, base::Json::array()));
    cachedObjects_ = restoredCacheValue(kUdKeyDataCacheObjects, base::Json::object());
}

void DataCacheManager::doSave() {
    storeCacheValue(kUdKeyDataCacheKeys, base::Json(keys_));
    storeCacheValue(kUdKeyDataCacheQueueKeys, base::Json(queueKeys_));
    storeCacheValue(kUdKeyDataCacheObjects, cachedObjects_);
    base::UserDefaults::standard()->synchronize();
}

}  // namespace messenger

void resetDataCacheManagerForTesting() {
    std::lock_guard guard(messenger::g_dataCacheLock);
    messenger::g_dataCacheShared.reset();
}
