#include "SDK/Messenger/Kit/PZDataCache.h"

#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace messenger {

namespace {
constexpr char kDataCacheFolder[] = "PZDataCache";
}

PZDataCache& PZDataCache::sharedCache() {
    static PZDataCache cache;
    return cache;
}

std::string PZDataCache::pathForKey(const std::string& key) {
    return base::appendPath(base::appendPath(base::Sandbox::caches(), kDataCacheFolder), base::sha1Hex(std::string_view(key)));
}

void PZDataCache::storeData(const std::string& key, const base::Data& bytes) {
    if (key.empty()) return;
    std::lock_guard lock(mutex_);
    memory_[key] = bytes;
    const auto path = pathForKey(key);
    base::createDirectories(base::deletingLastPathComponent(path));
    base::writeFileAtomically(path, bytes);
}

std::optional<base::Data> PZDataCache::dataForKey(const std::string& key) {
    if (key.empty()) return std::nullopt;
    std::lock_guard lock(mutex_);
    if (auto found = memory_.find(key); found != memory_.end()) return found->second;
    auto bytes = base::readFile(pathForKey(key));
    if (bytes) memory_[key] = *bytes;
    return bytes;
}

bool PZDataCache::hasDataForKey(const std::string& key) { return dataForKey(key).has_value(); }

bool PZDataCache::moveData(const std::string& fromKey, const std::string& toKey) {
    if (fromKey.empty() || toKey.empty()) return false;
    std::lock_guard lock(mutex_);
    const auto from = pathForKey(fromKey);
    if (!base::fileExists(from)) return false;
    const auto to = pathForKey(toKey);
    base::removeItem(to);
    if (!base::moveItem(from, to)) return false;
    if (auto found = memory_.find(fromKey); found != memory_.end()) {
        memory_[toKey] = std::move(found->second);
        memory_.erase(fromKey);
    } else {
        memory_.erase(toKey);
    }
    return true;
}

void PZDataCache::removeDataForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    memory_.erase(key);
    base::removeItem(pathForKey(key));
}

void PZDataCache::clearMemory() {
    std::lock_guard lock(mutex_);
    memory_.clear();
}

}  // namespace messenger

void resetPZDataCacheForTesting() { messenger::PZDataCache::sharedCache().clearMemory(); }
