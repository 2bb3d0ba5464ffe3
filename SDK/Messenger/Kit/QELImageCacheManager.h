// An image cache in memory and on disk (PNG files under Documents/images), keyed by the
// percent-escaped URL, so a URL becomes one flat file name.
//
// Contract: one shared instance, created under a lock on first use; folder creation runs
// under the manager's lock. The caches take no other lock: a caller must not use the manager
// from two threads at once. No size limit, no eviction.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/OperationQueue.h"

namespace ui {
class Image;
}

namespace messenger {

class QELImageCacheManager final {
public:
    static std::shared_ptr<QELImageCacheManager> sharedManager();

    void saveImage(const std::shared_ptr<ui::Image>& image, const std::string& url) { saveImageWithKey(image, getKeyFromUrl(url)); }
    void saveImageWithKey(const std::shared_ptr<ui::Image>& image, const std::string& key);
    std::shared_ptr<ui::Image> getImageFromCacheWithUrl(const std::string& url) { return getImageFromCacheWithKey(getKeyFromUrl(url)); }
    std::shared_ptr<ui::Image> getImageFromCacheWithKey(const std::string& key);
    bool isImageInMemoryCacheWithUrl(const std::string& url) const { return isImageInMemoryCache(getKeyFromUrl(url)); }
    bool isImageInMemoryCache(const std::string& key) const;
    void saveToMemory(const std::shared_ptr<ui::Image>& image, const std::string& key);
    std::shared_ptr<ui::Image> getImageFromMemoryCache(const std::string& key) const;

    static std::string getKeyFromUrl(const std::string& url) { return encodeURL(url); }
    static std::string encodeURL(const std::string& url);
    std::string getImageFolder() const;
    // "" for a key that is no plain file name ("", ".", "..").
    std::string getPathByFileName(const std::string& key) const;
    bool createDirectorysAtPath(const std::string& path);
    void clearDiskCache();
    void clearMemoryCache();

    std::shared_ptr<base::OperationQueue> imageQueue;

private:
    QELImageCacheManager() = default;
    mutable std::mutex lock_;
    std::map<std::string, std::shared_ptr<ui::Image>> memory_;
};

}  // namespace messenger

void resetQELImageCacheManagerForTesting();
