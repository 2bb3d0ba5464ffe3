// A bounded key-object cache of the scanner: in memory, or with every object in a file of its
// own (disk mode, the map then holds a placeholder). A named cache is registered by name and
// archived under the user's caches folder, so a cache asked for by the same name later, in
// this run or the next, finds its keys (and in disk mode its objects) again. The cache drops
// the least recently stored key when it is full, not the least recently read.
//
// Files of a cache named N: the archive "<caches>/Caches/<N percent-escaped>", its data folder
// the archive's path + "_files", an object's file there named by the upper-case hex MD5 of its
// key. The name is escaped whole ("/" included), so no name reaches outside "Caches".
//
// Contract: main thread only (caches, the registry and the shared caches alike). A named cache
// saves itself when it goes, when the application will terminate or resign active, and on
// save().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Data.h"
#include "base/Object.h"
#include "base/Reflection.h"

class LMMemoryCache : public base::Object {
    DAREV_OBJECT(LMMemoryCache, base::Object);

public:
    static constexpr uint32_t kDefaultCapacity = 1001;

    // The registered cache of that name, else the one archived under it, else a new one.
    static std::shared_ptr<LMMemoryCache> cacheWithName(const std::string& name) { return initWithName(name); }
    static std::shared_ptr<LMMemoryCache> initWithName(const std::string& name);
    static std::shared_ptr<LMMemoryCache> create(uint32_t capacity = kDefaultCapacity);
    static std::shared_ptr<LMMemoryCache> initWithCapacity(uint32_t capacity) { return create(capacity); }

    static std::shared_ptr<LMMemoryCache> sharedCache();
    static std::shared_ptr<LMMemoryCache> sharedImageCache();
    static std::shared_ptr<LMMemoryCache> sharedLargeImageCache();

    // Nothing (and the file deleted) when the archive cannot be read.
    static std::shared_ptr<LMMemoryCache> memoryCacheFromArchivedFile(const std::string& path);
    static std::string cacheFilePathForName(const std::string& name);
    static std::string cacheDataFilePathForName(const std::string& name, const std::string& fileName);
    static base::Data md5Hash(const base::Data& data);
    static std::string md5HashString(const base::Data& data);

    ~LMMemoryCache() override;

    // Disk mode: a copy read from the object's file; nothing when the file is missing.
    std::shared_ptr<base::Object> objectForKey(const std::string& key) const;
    void cacheObject(const std::shared_ptr<base::Object>& object, const std::string& key);
    // The key stays in allKeys (and counts towards the capacity) until evicted.
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    std::vector<std::string> allKeys() const { return keys_; }
    // Whether the map holds the key (disk mode: its placeholder).
    bool containsKey(const std::string& key) const { return map_.count(key) > 0; }

    uint32_t cacheCapacity() const { return capacity_; }
    void setCapacity(uint32_t capacity);
    const std::string& name() const { return name_; }
    bool dataSaveToDisk = false;

    bool save();
    bool saveToFile(const std::string& path);
    // Deletes the data folder and the archive; the entries in memory stay.
    void clearAllMemoryCache();

    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;

    LMMemoryCache() = default;
    // Test-only: forgets the registry and the shared caches.
    static void resetForTesting();

private:
    void observeSaveNotifications();
    std::string dataFilePath(const std::string& key) const;
    void removeOldest();

    uint32_t capacity_ = kDefaultCapacity;
    std::string name_;
    // Memory mode: the objects; disk mode: null placeholders (written as "").
    std::map<std::string, std::shared_ptr<base::Object>> map_;
    std::vector<std::string> keys_;
};
