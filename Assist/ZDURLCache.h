// The process-wide cache of downloaded images and documents, in three layers:
// - memory: raw data and decoded images keyed by URL text (or a named entry's name), held
//   within a byte budget fixed at creation (100 MB on a tablet, else 50 MB, and never more
//   than a fifth of the memory free then), evicted in order of last insertion (reading never
//   moves an entry), emptied on memory warnings;
// - disk: two ZDDownloadCache instances in Library/Caches/ImageCaches, the permanent one
//   (any stored reply is used) and the revalidating one (always asks the server);
// - named ("owned") entries in Library/Caches/ImageCaches/Owned, each a body file named by
//   the MD5 of its name and a ".cachedheaders" property list with its last-update date and
//   its validity in seconds (0: never expires), measured on base::Clock.
//
// Contract: any thread may call. One recursive lock guards the memory layer; the counters are
// atomic; the named entries' header lists are read and written under a lock of their own.
// Images are measured by their decoded pixels (4 bytes a pixel), data by its length.
// Decoding a downloaded picture can take long (a large one, or one made to be costly until the
// codec refuses it): the main thread takes decoded images only (decodedImageWithUrl) and has
// data decoded on a worker (imageWithUrlInBackground).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <deque>
#include <functional>
#include <vector>

#include "base/Data.h"
#include "base/Json.h"

class ZDDownloadCache;
class ZDImageQualityStrategy;
namespace ui {
class Image;
}

// What the memory layer holds: data, a decoded image, or nothing (nil).
class ZDCacheObject {
public:
    ZDCacheObject() = default;
    ZDCacheObject(base::Data data);  // NOLINT: implicit, as the platform's objects convert
    ZDCacheObject(std::shared_ptr<const base::Data> data);  // NOLINT
    ZDCacheObject(std::shared_ptr<ui::Image> image);        // NOLINT

    bool isNil() const { return !data_ && !image_; }
    explicit operator bool() const { return !isNil(); }
    bool isData() const { return data_ != nullptr; }
    bool isImage() const { return image_ != nullptr; }
    const std::shared_ptr<const base::Data>& data() const { return data_; }
    const std::shared_ptr<ui::Image>& image() const { return image_; }

private:
    std::shared_ptr<const base::Data> data_;
    std::shared_ptr<ui::Image> image_;
};

class ZDURLCache final : public std::enable_shared_from_this<ZDURLCache> {
public:
    // Type bits of cacheExistWithUrl (0 asks both layers).
    static constexpr unsigned kCacheTypeMemory = 2;
    static constexpr unsigned kCacheTypeDisk = 4;
    static constexpr char kOwnedCacheLastUpdateDate[] = "kOwnedCacheLastUpdateDate";
    static constexpr char kOwnedCacheValidTimeInterval[] = "kOwnedCacheValidTimeInterval";

    static std::shared_ptr<ZDURLCache> sharedCache();
    // Made on first call, storing in imageCacheDir().
    static std::shared_ptr<ZDDownloadCache> permanenceCache();   // uses any stored reply
    static std::shared_ptr<ZDDownloadCache> lastmodifyCache();   // always revalidates
    // The budget the shared cache takes at creation, from the device's current facts:
    // min(100 MB on a tablet else 50 MB, free MB / 5) in bytes; the first alone when free
    // memory cannot be read.
    static uint32_t defaultMemoryCapacity();

    ZDURLCache(const ZDURLCache&) = delete;
    ZDURLCache& operator=(const ZDURLCache&) = delete;
    ~ZDURLCache();

    // --- URL look-ups --------------------------------------------------------------------
    // The image for a URL: memory, then (when allowed) the disk caches. Data found is decoded;
    // with addMemoryCache the image replaces it in memory. nullptr when nothing decodes.
    std::shared_ptr<ui::Image> imageWithUrl(const std::string& url, bool addMemoryCache = true,
                                            bool useDiskCache = true);
    // The same look-up and decoding on a worker queue (the image replaces the data in memory):
    // `done` runs on the main thread with the image, nullptr when nothing decodes, and whether
    // any data was found for the URL (false: nothing is cached yet, true with no image: the
    // data is no picture the codecs accept).
    using ImageArrival = std::function<void(std::shared_ptr<ui::Image> image, bool found)>;
    void imageWithUrlInBackground(const std::string& url, bool useDiskCache, ImageArrival done);
    // The image memory holds for the URL text exactly as given, without decoding anything or
    // reading the disk: nullptr when it holds data or nothing. Not counted as a hit or miss.
    std::shared_ptr<ui::Image> decodedImageWithUrl(const std::string& url) const;
    // What memory holds for the URL text exactly as given (data or image), else (when
    // allowed) the stored body of the permanent, then the revalidating disk cache, which with
    // addMemoryCache is put into memory. Nil when nothing is found or no URL can be made.
    ZDCacheObject dataWithUrl(const std::string& url, bool addMemoryCache = true,
                              bool useDiskCache = true);
    // Whether dataWithUrl may find something for the URL: memory holds an object under the
    // URL text exactly as given, or a disk cache a stored body for it. Reads and decodes
    // nothing, and counts no hit or miss: the main loop asks it before it has a picture read
    // and decoded on the worker (imageWithUrlInBackground) or downloads it.
    bool holdsDataWithUrl(const std::string& url);
    // Whether the memory layer (bit kCacheTypeMemory), the disk layers (kCacheTypeDisk) or
    // either (0) hold the URL, mapped to its base URL by the installed strategy.
    bool cacheExistWithUrl(const std::string& url, unsigned type);

    // --- memory layer --------------------------------------------------------------------
    // addUrl:toMemoryCache: — stores the object at the front; evicts the oldest insertions
    // while it does not fit; an object larger than the budget is not stored (and an older
    // one under the key is gone). Empty keys and nil objects do nothing.
    void addUrl(const std::string& key, const ZDCacheObject& object);
    void removeMemoryCacheWithUrl(const std::string& key);
    void clearMemoryCache();
    uint32_t currentSize() const;
    // The keys, most recently inserted first.
    std::vector<std::string> urlArray() const;

    // --- disk layers ---------------------------------------------------------------------
    // Deletes both disk caches' permanent replies; on a phone also the Owned folder and the
    // whole Library/Caches folder of the project configuration. Whether those folders are gone
    // afterwards (a tablet keeps its named entries: true).
    bool clearDiskCache();
    // Megabytes of the disk download caches (ImageCaches less Owned), truncated.
    uint64_t diskCacheFolderSize();
    static std::string imageCacheDir();  // Library/Caches/ImageCaches

    // --- named entries -------------------------------------------------------------------
    // Stores a body file (data as is, an image as JPEG at quality 1.0) and the header list;
    // the body's write decides the result. A nil object removes the entry and answers false.
    bool addCacheWithName(const std::string& name, const ZDCacheObject& object,
                          bool addMemoryCache, double validTimeInterval = 0);
    bool cacheValidWithName(const std::string& name);
    // Memory first, else the body file; nil when neither holds it or it has expired (an
    // expired entry is not deleted).
    ZDCacheObject dataWithName(const std::string& name, bool addMemoryCache);
    std::shared_ptr<ui::Image> imageWithName(const std::string& name, bool addMemoryCache);
    // Deletes the body and header files; memory is not touched.
    void removeCacheWithName(const std::string& name);
    std::string imageCacheOwnedDir();
    std::string ownedCacheHeadersPathWithName(const std::string& name);
    base::Json ownedCacheHeadersWithName(const std::string& name);
    void saveOwnedCacheHeadersWithDictionary(const base::Json& dictionary, const std::string& name);

    // --- helpers -------------------------------------------------------------------------
    // True when a directory stands there; a file there is deleted first; parents are not made.
    static bool createDir(const std::string& path);
    static uint32_t getMemorySizeWithData(const ZDCacheObject& object);
    static uint64_t fileSizeAtPath(const std::string& path);
    static uint64_t folderSizeAtPath(const std::string& path);

    // --- strategy and properties ---------------------------------------------------------
    // Keeps the strategy (or nullptr) and hands it to both disk caches.
    void setImageQualityStrategy(std::shared_ptr<ZDImageQualityStrategy> strategy);
    std::shared_ptr<ZDImageQualityStrategy> imageQualityStrategy() const;

    uint32_t hitNum() const { return hitNum_.load(); }
    void setHitNum(uint32_t n) { hitNum_.store(n); }
    uint32_t missNum() const { return missNum_.load(); }
    void setMissNum(uint32_t n) { missNum_.store(n); }
    uint32_t memoryCapacity() const;
    void setMemoryCapacity(uint32_t bytes);

private:
    ZDURLCache();
    // The memory layer's object for a key, under the lock.
    ZDCacheObject memoryObject(const std::string& key) const;
    void removeKeyLocked(const std::string& key);
    std::string ownedBodyPathWithName(const std::string& name);

    mutable std::recursive_mutex lock_;
    std::unordered_map<std::string, ZDCacheObject> urlCacheMap_;
    std::deque<std::string> urlArray_;  // most recent first
    uint32_t currentSize_ = 0;
    uint32_t memoryCapacity_ = 0;
    std::atomic<uint32_t> hitNum_{0};
    std::atomic<uint32_t> missNum_{0};

    mutable std::mutex strategyLock_;
    std::shared_ptr<ZDImageQualityStrategy> imageQualityStrategy_;
    std::mutex ownedHeadersLock_;
};
