#include "UI/Web/Browser/ZDBrowserCache.h"

#include <algorithm>
#include <mutex>

#include "Logic/Database/ZDBrowserEntities.h"
#include "Logic/Database/ZDSQLiteHelper.h"
#include "UI/Web/Browser/ZDBrowserDataManager.h"
#include "base/Clock.h"

namespace {

std::mutex& browserCacheInstanceLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<ZDBrowserCache>& browserCacheInstance() {
    static std::shared_ptr<ZDBrowserCache> instance;
    return instance;
}

}  // namespace

std::shared_ptr<ZDBrowserCache> ZDBrowserCache::sharedInstance() {
    std::lock_guard guard(browserCacheInstanceLock());
    auto& instance = browserCacheInstance();
    if (!instance) instance.reset(new ZDBrowserCache());
    return instance;
}

void resetBrowserCacheForTesting() {
    std::lock_guard guard(browserCacheInstanceLock());
    browserCacheInstance().reset();
}

std::shared_ptr<ZDBrowserDataManager> ZDBrowserCache::dataManager() const {
    return std::make_shared<ZDBrowserDataManager>(ZDSQLiteHelper::sharedDB());
}

std::shared_ptr<const ZDBrowserPackage> ZDBrowserCache::getLayout(const std::string& packageId) {
    return lookUp(Kind::Layout, packageId);
}

std::shared_ptr<const ZDBrowserPackage> ZDBrowserCache::getContent(const std::string& packageId) {
    return lookUp(Kind::Content, packageId);
}

std::shared_ptr<const ZDBrowserPackage> ZDBrowserCache::getLib(const std::string& packageId) {
    return lookUp(Kind::Lib, packageId);
}

std::shared_ptr<const ZDBrowserPackage> ZDBrowserCache::lookUp(Kind kind, const std::string& packageId) {
    std::lock_guard guard(ZDBrowserDataManager::storeLock());
    if (auto cached = objectForKey(packageId)) return cached;
    auto store = dataManager();
    auto package = std::make_shared<ZDBrowserPackage>();
    const double now = base::Clock::now();
    // Records the use, so the start-up trim keeps the package longer.
    auto touch = [&](const auto& row, auto write) {
        if (!row) return false;
        row->modifyDate = now;
        package->packageId = row->dataId;
        if constexpr (requires { row->version; }) package->version = static_cast<uint64_t>(row->version);
        ((*store).*write)(*row);
        return true;
    };
    bool found = false;
    switch (kind) {
        case Kind::Layout:
            found = touch(store->queryLayoutEntityByDataId(packageId), &ZDBrowserDataManager::insertOrUpdateLayoutIndex);
            break;
        case Kind::Content:
            found = touch(store->queryContentEntityByDataId(packageId), &ZDBrowserDataManager::insertOrUpdateContentIndex);
            break;
        case Kind::Lib:
            found = touch(store->queryLibEntityByDataId(packageId), &ZDBrowserDataManager::insertOrUpdateLibIndex);
            break;
    }
    if (!found) return nullptr;
    if (auto data = store->queryDataEntityByDataId(package->packageId)) {
        base::Json decoded = base::Json::parse(data->data, nullptr, false);
        if (!decoded.is_discarded()) package->data = std::move(decoded);
    }
    setObject(package, package->packageId);
    return package;
}

void ZDBrowserCache::setObject(std::shared_ptr<const ZDBrowserPackage> package, const std::string& key) {
    if (!package) return;
    std::lock_guard guard(ZDBrowserDataManager::storeLock());
    if (static_cast<int>(cacheDict_.size()) > maxCacheEntry_ && !cacheArray_.empty()) {
        auto oldest = cacheArray_.front();
        cacheArray_.erase(cacheArray_.begin());
        cacheDict_.erase(oldest->packageId);
    }
    // A key held already is replaced, not listed twice.
    if (auto held = cacheDict_.find(key); held != cacheDict_.end())
        std::erase(cacheArray_, held->second);
    cacheArray_.push_back(package);
    cacheDict_[key] = std::move(package);
}

void ZDBrowserCache::removeObjectForKey(const std::string& key) {
    std::lock_guard guard(ZDBrowserDataManager::storeLock());
    auto held = cacheDict_.find(key);
    if (held == cacheDict_.end()) return;
    std::erase(cacheArray_, held->second);
    cacheDict_.erase(held);
}

std::shared_ptr<const ZDBrowserPackage> ZDBrowserCache::objectForKey(const std::string& key) const {
    std::lock_guard guard(ZDBrowserDataManager::storeLock());
    auto held = cacheDict_.find(key);
    return held == cacheDict_.end() ? nullptr : held->second;
}

size_t ZDBrowserCache::count() const {
    std::lock_guard guard(ZDBrowserDataManager::storeLock());
    return cacheDict_.size();
}

int ZDBrowserCache::maxCacheEntry() const {
    std::lock_guard guard(ZDBrowserDataManager::storeLock());
    return maxCacheEntry_;
}

void ZDBrowserCache::setMaxCacheEntry(int value) {
    std::lock_guard guard(ZDBrowserDataManager::storeLock());
    maxCacheEntry_ = value;
}
