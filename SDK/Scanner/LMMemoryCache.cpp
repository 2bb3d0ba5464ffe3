#include "SDK/Scanner/LMMemoryCache.h"

#include "base/Application.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "base/TextEncoding.h"

#include <algorithm>

DAREV_REGISTER(LMMemoryCache);

namespace {

// Named caches by name, held strongly; a cache only the registry holds is dropped by the next
// cache made.
std::map<std::string, std::shared_ptr<LMMemoryCache>>& cacheRegistry() {
    static std::map<std::string, std::shared_ptr<LMMemoryCache>> registry;
    return registry;
}

struct SharedCaches {
    std::shared_ptr<LMMemoryCache> plain, images, largeImages;
};

SharedCaches& sharedCaches() {
    static SharedCaches caches;
    return caches;
}

void dropRegistryOnlyCaches() {
    auto& registry = cacheRegistry();
    for (auto it = registry.begin(); it != registry.end();) {
        if (it->second.use_count() == 1)
            it = registry.erase(it);
        else
            ++it;
    }
}

}  // namespace

std::shared_ptr<LMMemoryCache> LMMemoryCache::create(uint32_t capacity) {
    auto cache = std::make_shared<LMMemoryCache>();
    cache->capacity_ = capacity;
    cache->observeSaveNotifications();
    dropRegistryOnlyCaches();
    return cache;
}

std::shared_ptr<LMMemoryCache> LMMemoryCache::initWithName(const std::string& name) {
    auto& registry = cacheRegistry();
    if (auto found = registry.find(name); found != registry.end()) return found->second;
    auto cache = memoryCacheFromArchivedFile(cacheFilePathForName(name));
    if (!cache) cache = create(kDefaultCapacity);
    cache->name_ = name;
    registry[name] = cache;
    return cache;
}

std::shared_ptr<LMMemoryCache> LMMemoryCache::sharedCache() {
    auto& cache = sharedCaches().plain;
    if (!cache) cache = create(kDefaultCapacity);
    return cache;
}

std::shared_ptr<LMMemoryCache> LMMemoryCache::sharedImageCache() {
    auto& cache = sharedCaches().images;
    if (!cache) cache = create(kDefaultCapacity);
    return cache;
}

std::shared_ptr<LMMemoryCache> LMMemoryCache::sharedLargeImageCache() {
    auto& cache = sharedCaches().largeImages;
    if (!cache) cache = create(10);
    return cache;
}

void LMMemoryCache::resetForTesting() {
    cacheRegistry().clear();
    sharedCaches() = {};
}

std::shared_ptr<LMMemoryCache> LMMemoryCache::memoryCacheFromArchivedFile(const std::string& path) {
    if (!base::fileExists(path)) return nullptr;
    auto cache = base::KeyedArchive::unarchiveFromFile<LMMemoryCache>(path);
    if (!cache) {
        base::removeItem(path);
        return nullptr;
    }
    cache->observeSaveNotifications();
    return cache;
}

std::string LMMemoryCache::cacheFilePathForName(const std::string& name) {
    return base::appendPath(base::appendPath(base::Sandbox::caches(), "Caches"), base::percentEncode(name));
}

std::string LMMemoryCache::cacheDataFilePathForName(const std::string& name, const std::string& fileName) {
    return base::appendPath(cacheFilePathForName(name) + "_files", fileName);
}

base::Data LMMemoryCache::md5Hash(const base::Data& data) { return base::md5(data); }

std::string LMMemoryCache::md5HashString(const base::Data& data) { return base::md5Hex(data, base::HexCase::Upper); }

LMMemoryCache::~LMMemoryCache() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    save();
}

void LMMemoryCache::observeSaveNotifications() {
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<LMMemoryCache> weak = std::static_pointer_cast<LMMemoryCache>(shared_from_this());
    for (const char* name : {base::kApplicationWillTerminateNotification, base::kApplicationWillResignActiveNotification}) {
        center.add(this, weak, true, name, nullptr, [weak](const base::Notification&) {
            if (auto cache = weak.lock()) cache->save();
        });
    }
}

std::string LMMemoryCache::dataFilePath(const std::string& key) const {
    return cacheDataFilePathForName(name_, md5HashString(base::Data(key.begin(), key.end())));
}

std::shared_ptr<base::Object> LMMemoryCache::objectForKey(const std::string& key) const {
    if (dataSaveToDisk) return base::KeyedArchive::unarchiveFromFile(dataFilePath(key));
    auto found = map_.find(key);
    return found == map_.end() ? nullptr : found->second;
}

void LMMemoryCache::cacheObject(const std::shared_ptr<base::Object>& object, const std::string& key) {
    if (!object) return;
    if (map_.count(key)) {
        removeObjectForKey(key);
        std::erase(keys_, key);
    }
    std::shared_ptr<base::Object> value = object;
    if (dataSaveToDisk) {
        base::createDirectories(cacheFilePathForName(name_) + "_files");
        base::KeyedArchive::archiveToFile(dataFilePath(key), *object);
        value = nullptr;
    }
    map_[key] = value;
    if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) keys_.push_back(key);
    if (keys_.size() > capacity_) removeOldest();
}

void LMMemoryCache::removeOldest() {
    if (keys_.empty()) return;
    const std::string oldest = keys_.front();
    removeObjectForKey(oldest);
    keys_.erase(keys_.begin());
}

void LMMemoryCache::removeObjectForKey(const std::string& key) {
    map_.erase(key);
    if (dataSaveToDisk) base::removeItem(dataFilePath(key));
}

void LMMemoryCache::removeAllObjects() {
    for (const auto& key : std::vector<std::string>(keys_)) removeObjectForKey(key);
    keys_.clear();
}

void LMMemoryCache::setCapacity(uint32_t capacity) {
    if (capacity < capacity_)
        while (keys_.size() > capacity) removeOldest();
    capacity_ = capacity;
}

bool LMMemoryCache::save() {
    if (name_.empty()) return false;
    return saveToFile(cacheFilePathForName(name_));
}

bool LMMemoryCache::saveToFile(const std::string& path) {
    base::createDirectories(base::deletingLastPathComponent(path));
    return base::KeyedArchive::archiveToFile(path, *this);
}

void LMMemoryCache::clearAllMemoryCache() {
    const std::string archive = cacheFilePathForName(name_);
    if (base::fileExists(archive + "_files")) base::removeItem(archive + "_files");
    if (base::fileExists(archive)) base::removeItem(archive);
}

void LMMemoryCache::encodeWithCoder(base::Coder& coder) const {
    coder.encodeInt("cacheCapacity", static_cast<int>(capacity_));
    coder.encodeJson("keys", base::Json(keys_));
    // Placeholders (disk mode) are written as ""; objects held in memory go alongside by key.
    base::Json placeholders = base::Json::object();
    std::vector<std::string> objectKeys;
    std::vector<std::shared_ptr<base::Object>> objects;
    for (const auto& [key, object] : map_) {
        if (object) {
            objectKeys.push_back(key);
            objects.push_back(object);
        } else {
            placeholders[key] = "";
        }
    }
    coder.encodeJson("maps", placeholders);
    coder.encodeJson("mapObjectKeys", base::Json(objectKeys));
    coder.encodeObjects("mapObjects", objects);
    coder.encodeString("name", name_);
    coder.encodeBool("dataSaveToDisk", dataSaveToDisk);
}

bool LMMemoryCache::initWithCoder(const base::Coder& coder) {
    capacity_ = static_cast<uint32_t>(coder.decodeInt("cacheCapacity"));
    keys_.clear();
    for (const auto& key : coder.decodeJson("keys"))
        if (key.is_string()) keys_.push_back(key.get<std::string>());
    map_.clear();
    const auto placeholders = coder.decodeJson("maps");
    if (placeholders.is_object())
        for (const auto& [key, value] : placeholders.items()) map_[key] = nullptr;
    const auto objectKeys = coder.decodeJson("mapObjectKeys");
    const auto objects = coder.decodeObjects("mapObjects");
    if (objectKeys.is_array() && objectKeys.size() == objects.size())
        for (size_t i = 0; i < objects.size(); ++i)
            if (objectKeys[i].is_string()) map_[objectKeys[i].get<std::string>()] = objects[i];
    name_ = coder.decodeString("name");
    dataSaveToDisk = coder.decodeBool("dataSaveToDisk");
    return true;
}
