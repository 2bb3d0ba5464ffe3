#include "Assist/ZDURLCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "Assist/NSStringEX.h"
#include "Assist/NSURLEX.h"
#include "Assist/TestingReset.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImageQualityStrategy.h"
#include "Assist/ZDProjectConfiguration.h"
#include "base/Date.h"
#include "base/DispatchQueue.h"
#include "base/Device.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Plist.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/SharedInstance.h"
#include "ui/Image.h"
#include "ui/ViewController.h"

namespace {

constexpr uint32_t kMegabyte = 1048576;
constexpr char kImageCachesFolder[] = "ImageCaches";
constexpr char kOwnedFolder[] = "Owned";
constexpr char kHeadersExtension[] = ".cachedheaders";

bool isUsableURL(const std::string& url) {
    return !url.empty() && NSURLEX::URLWithStringAddingPercentEscapes(url).has_value();
}

// A download cache storing in the image cache folder, with the given default policy.
std::shared_ptr<ZDDownloadCache> makeImageDownloadCache(net::CachePolicy policy) {
    auto made = ZDDownloadCache::create();
    made->setStoragePath(ZDURLCache::imageCacheDir());
    made->setDefaultCachePolicy(policy);
    return made;
}

// The image of a cached object, decoding data; a decoded image replaces the data in memory
// when `addMemoryCache`, so each image is decoded once while it stays cached.
std::shared_ptr<ui::Image> imageOf(ZDURLCache& cache, const std::string& key, const ZDCacheObject& object,
                                   bool addMemoryCache) {
    if (object.isImage())
        return object.image();
    if (!object.isData())
        return nullptr;
    std::shared_ptr<ui::Image> image = ui::Image::withData(*object.data());
    if (image && addMemoryCache)
        cache.addUrl(key, image);
    return image;
}

}  // namespace

// --- objects -------------------------------------------------------------------------------

ZDCacheObject::ZDCacheObject(base::Data data)
    : data_(std::make_shared<const base::Data>(std::move(data))) {}

ZDCacheObject::ZDCacheObject(std::shared_ptr<const base::Data> data) : data_(std::move(data)) {}

ZDCacheObject::ZDCacheObject(std::shared_ptr<ui::Image> image) : image_(std::move(image)) {}

// --- creation ------------------------------------------------------------------------------

namespace {
base::SharedInstance<ZDURLCache>& sharedZDURLCache() {
    static auto* slot = new base::SharedInstance<ZDURLCache>();
    return *slot;
}
// The two picture caches on disk, one for each cache policy.
base::SharedInstance<ZDDownloadCache>& sharedPermanenceCache() {
    static auto* slot = new base::SharedInstance<ZDDownloadCache>();
    return *slot;
}
base::SharedInstance<ZDDownloadCache>& sharedLastmodifyCache() {
    static auto* slot = new base::SharedInstance<ZDDownloadCache>();
    return *slot;
}
}  // namespace

std::shared_ptr<ZDURLCache> ZDURLCache::sharedCache() {
    return sharedZDURLCache().get([] {
        std::shared_ptr<ZDURLCache> cache(new ZDURLCache());
        // The owner is held weakly, so the raw pointer is only used while the cache lives.
        base::NotificationCenter::defaultCenter().addObserver(
            cache, ui::kApplicationDidReceiveMemoryWarningNotification, nullptr,
            [raw = cache.get()](const base::Notification&) { raw->clearMemoryCache(); });
        return cache;
    });
}

void resetZDURLCacheForTesting() {
    sharedZDURLCache().resetForTesting();
    sharedPermanenceCache().resetForTesting();
    sharedLastmodifyCache().resetForTesting();
}

ZDURLCache::ZDURLCache() : memoryCapacity_(defaultMemoryCapacity()) {}

ZDURLCache::~ZDURLCache() { base::NotificationCenter::defaultCenter().removeObserver(this); }

uint32_t ZDURLCache::defaultMemoryCapacity() {
    uint32_t budget = base::Device::isTablet() ? 100 : 50;
    double freeMegabytes = UIDeviceEX::availableMemory();
    // Unreadable statistics keep the device's budget instead of turning the layer off.
    if (freeMegabytes > 0)
        budget = std::min(budget, static_cast<uint32_t>(freeMegabytes / 5));
    return budget * kMegabyte;
}

std::string ZDURLCache::imageCacheDir() {
    return base::appendPath(base::Sandbox::caches(), kImageCachesFolder);
}

std::shared_ptr<ZDDownloadCache> ZDURLCache::permanenceCache() {
    return sharedPermanenceCache().get(
        [] { return makeImageDownloadCache(net::OnlyLoadIfNotCachedCachePolicy); });
}

std::shared_ptr<ZDDownloadCache> ZDURLCache::lastmodifyCache() {
    return sharedLastmodifyCache().get(
        [] { return makeImageDownloadCache(net::AskServerIfModifiedCachePolicy); });
}

// --- memory layer --------------------------------------------------------------------------

uint32_t ZDURLCache::getMemorySizeWithData(const ZDCacheObject& object) {
    if (object.isData()) {
        size_t size = object.data()->size();
        return size > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                           : static_cast<uint32_t>(size);
    }
    if (object.isImage()) {
        const ui::Image& image = *object.image();
        double scale = image.scale() > 0 ? image.scale() : 1;
        double bytes = (image.size().width * scale) * (image.size().height * scale) * 4;
        if (!(bytes > 0))
            return 0;
        return bytes >= 4294967295.0 ? std::numeric_limits<uint32_t>::max()
                                     : static_cast<uint32_t>(bytes);
    }
    return 0;
}

uint32_t ZDURLCache::memoryCapacity() const {
    std::lock_guard guard(lock_);
    return memoryCapacity_;
}

void ZDURLCache::setMemoryCapacity(uint32_t bytes) {
    std::lock_guard guard(lock_);
    memoryCapacity_ = bytes;
}

uint32_t ZDURLCache::currentSize() const {
    std::lock_guard guard(lock_);
    return currentSize_;
}

std::vector<std::string> ZDURLCache::urlArray() const {
    std::lock_guard guard(lock_);
    return {urlArray_.begin(), urlArray_.end()};
}

ZDCacheObject ZDURLCache::memoryObject(const std::string& key) const {
    std::lock_guard guard(lock_);
    auto found = urlCacheMap_.find(key);
    return found == urlCacheMap_.end() ? ZDCacheObject() : found->second;
}

void ZDURLCache::removeKeyLocked(const std::string& key) {
    if (auto found = urlCacheMap_.find(key); found != urlCacheMap_.end()) {
        currentSize_ -= std::min(currentSize_, getMemorySizeWithData(found->second));
        urlCacheMap_.erase(found);
    }
    auto last = std::find(urlArray_.rbegin(), urlArray_.rend(), key);
    if (last != urlArray_.rend())
        urlArray_.erase(std::next(last).base());
}

void ZDURLCache::addUrl(const std::string& key, const ZDCacheObject& object) {
    if (key.empty() || object.isNil())
        return;
    uint32_t size = getMemorySizeWithData(object);
    std::lock_guard guard(lock_);
    removeKeyLocked(key);
    if (size > memoryCapacity_)
        return;
    while (!urlArray_.empty() && uint64_t{currentSize_} + size > memoryCapacity_) {
        std::string oldest = std::move(urlArray_.back());
        urlArray_.pop_back();
        if (auto found = urlCacheMap_.find(oldest); found != urlCacheMap_.end()) {
            currentSize_ -= std::min(currentSize_, getMemorySizeWithData(found->second));
            urlCacheMap_.erase(found);
        }
    }
    urlArray_.push_front(key);
    urlCacheMap_[key] = object;
    currentSize_ += size;
}

void ZDURLCache::removeMemoryCacheWithUrl(const std::string& key) {
    if (key.empty())
        return;
    std::lock_guard guard(lock_);
    removeKeyLocked(key);
}

void ZDURLCache::clearMemoryCache() {
    std::lock_guard guard(lock_);
    urlCacheMap_.clear();
    urlArray_.clear();
    currentSize_ = 0;
}

// --- URL look-ups --------------------------------------------------------------------------

ZDCacheObject ZDURLCache::dataWithUrl(const std::string& url, bool addMemoryCache,
                                      bool useDiskCache) {
    if (!isUsableURL(url)) {
        ++missNum_;
        return {};
    }
    ZDCacheObject object = memoryObject(url);
    if (object.isNil() && useDiskCache) {
        // A stored body is read whatever its expiry: the disk caches' policies only govern
        // their own requests.
        std::optional<base::Data> body = permanenceCache()->cachedResponseDataForURL(url);
        if (!body)
            body = lastmodifyCache()->cachedResponseDataForURL(url);
        if (body) {
            object = ZDCacheObject(std::move(*body));
            if (addMemoryCache)
                addUrl(url, object);
        }
    }
    if (object.isNil())
        ++missNum_;
    else
        ++hitNum_;
    return object;
}

std::shared_ptr<ui::Image> ZDURLCache::imageWithUrl(const std::string& url, bool addMemoryCache,
                                                    bool useDiskCache) {
    if (url.empty()) {
        ++missNum_;
        return nullptr;
    }
    return imageOf(*this, url, dataWithUrl(url, addMemoryCache, useDiskCache), addMemoryCache);
}

void ZDURLCache::imageWithUrlInBackground(const std::string& url, bool useDiskCache, ImageArrival done) {
    static const std::shared_ptr<base::DispatchQueue> decoding =
        base::DispatchQueue::named("com.darev.urlcache.decode", base::QueueKind::Concurrent);
    decoding->async([self = shared_from_this(), url, useDiskCache, done = std::move(done)]() mutable {
        ZDCacheObject object = url.empty() ? ZDCacheObject() : self->dataWithUrl(url, true, useDiskCache);
        std::shared_ptr<ui::Image> image = imageOf(*self, url, object, true);
        if (!done)
            return;
        base::dispatchMain([done = std::move(done), image = std::move(image), found = !object.isNil()] {
            done(image, found);
        });
    });
}

std::shared_ptr<ui::Image> ZDURLCache::decodedImageWithUrl(const std::string& url) const {
    return url.empty() ? nullptr : memoryObject(url).image();
}

bool ZDURLCache::holdsDataWithUrl(const std::string& url) {
    if (url.empty())
        return false;
    if (!memoryObject(url).isNil())
        return isUsableURL(url);
    // A text from which no URL can be made has no path in either disk cache.
    return !permanenceCache()->pathToCachedResponseDataForURL(url).empty() ||
           !lastmodifyCache()->pathToCachedResponseDataForURL(url).empty();
}

bool ZDURLCache::cacheExistWithUrl(const std::string& url, unsigned type) {
    std::string text = url;
    if (auto strategy = imageQualityStrategy(); strategy && !text.empty())
        text = strategy->getBaseURL(text);
    if (!isUsableURL(text)) {
        ++missNum_;
        return false;
    }
    if (type == 0 || (type & kCacheTypeMemory)) {
        std::lock_guard guard(lock_);
        if (urlCacheMap_.count(text)) {
            ++hitNum_;
            return true;
        }
    }
    if (type == 0 || (type & kCacheTypeDisk)) {
        std::string path = permanenceCache()->pathToCachedResponseDataForURL(text);
        if (path.empty())
            path = lastmodifyCache()->pathToCachedResponseDataForURL(text);
        if (!path.empty() && base::fileExists(path)) {
            ++hitNum_;
            return true;
        }
    }
    ++missNum_;
    return false;
}

// --- strategy ------------------------------------------------------------------------------

void ZDURLCache::setImageQualityStrategy(std::shared_ptr<ZDImageQualityStrategy> strategy) {
    std::lock_guard guard(strategyLock_);
    imageQualityStrategy_ = std::move(strategy);
    permanenceCache()->setImageStrategy(imageQualityStrategy_);
    lastmodifyCache()->setImageStrategy(imageQualityStrategy_);
}

std::shared_ptr<ZDImageQualityStrategy> ZDURLCache::imageQualityStrategy() const {
    std::lock_guard guard(strategyLock_);
    return imageQualityStrategy_;
}

// --- disk layers ---------------------------------------------------------------------------

bool ZDURLCache::clearDiskCache() {
    // Replies still waiting for the worker are written first, so none lands after the clear.
    for (const auto& cache : {permanenceCache(), lastmodifyCache()}) {
        cache->writePendingEntries();
        cache->clearCachedResponsesForStoragePolicy(net::CacheStoragePolicy::Permanently);
    }
    if (base::Device::isTablet())
        return true;  // a tablet keeps its named entries and the rest of the caches folder
    const std::string owned = imageCacheOwnedDir();
    const std::string caches = ZDProjectConfiguration::libDir() + "/Caches";
    base::removeItem(owned);
    base::removeItem(caches);
    return !base::fileExists(owned) && !base::fileExists(caches);
}

uint64_t ZDURLCache::fileSizeAtPath(const std::string& path) {
    // The size the file system gives whatever stands there, a folder or a link included (a
    // link is not followed).
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

uint64_t ZDURLCache::folderSizeAtPath(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_directory(path, error))
        return 0;
    uint64_t total = 0;
    // Every sub-path counts, sub-folders too.
    for (auto it = std::filesystem::recursive_directory_iterator(path, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        total += fileSizeAtPath(it->path().string());
    return total;
}

uint64_t ZDURLCache::diskCacheFolderSize() {
    std::string folder = imageCacheDir();
    uint64_t all = folderSizeAtPath(folder);
    uint64_t owned = folderSizeAtPath(base::appendPath(folder, kOwnedFolder));
    return (all - std::min(all, owned)) / kMegabyte;
}

bool ZDURLCache::createDir(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code error;
    if (std::filesystem::create_directory(path, error) || base::isDirectory(path))
        return true;
    // A file stands where the folder goes: it makes way. Only that one entry is removed, never a
    // folder's contents, so a folder another thread has just made (and may be writing into)
    // survives this thread's late look.
    if (!base::isDirectory(path))
        std::filesystem::remove(path, error);
    error.clear();
    std::filesystem::create_directory(path, error);
    return base::isDirectory(path);
}

// --- named entries -------------------------------------------------------------------------

std::string ZDURLCache::imageCacheOwnedDir() {
    return base::appendPath(imageCacheDir(), kOwnedFolder);
}

std::string ZDURLCache::ownedBodyPathWithName(const std::string& name) {
    return base::appendPath(imageCacheOwnedDir(), NSStringEX::md5Value(name));
}

std::string ZDURLCache::ownedCacheHeadersPathWithName(const std::string& name) {
    return ownedBodyPathWithName(name) + kHeadersExtension;
}

base::Json ZDURLCache::ownedCacheHeadersWithName(const std::string& name) {
    std::optional<base::Json> list = base::Plist::readFile(ownedCacheHeadersPathWithName(name));
    if (list && list->is_object())
        return std::move(*list);
    return base::Json::object();
}

void ZDURLCache::saveOwnedCacheHeadersWithDictionary(const base::Json& dictionary,
                                                     const std::string& name) {
    base::Plist::writeFile(ownedCacheHeadersPathWithName(name), dictionary);
}

bool ZDURLCache::addCacheWithName(const std::string& name, const ZDCacheObject& object,
                                  bool addMemoryCache, double validTimeInterval) {
    if (name.empty())
        return false;
    if (object.isNil()) {
        removeCacheWithName(name);
        return false;
    }
    createDir(imageCacheDir());
    createDir(imageCacheOwnedDir());
    bool written = false;
    if (object.isData()) {
        written = base::writeFileAtomically(ownedBodyPathWithName(name), *object.data());
    } else if (std::optional<base::Data> jpeg = object.image()->jpegData(1.0)) {
        written = base::writeFileAtomically(ownedBodyPathWithName(name), *jpeg);
    }
    {
        // Read, change and write back as one step: two threads storing must not lose one.
        std::lock_guard guard(ownedHeadersLock_);
        base::Json headers = ownedCacheHeadersWithName(name);
        headers[kOwnedCacheLastUpdateDate] = base::jsonFromDate(base::Date::now());
        headers[kOwnedCacheValidTimeInterval] = validTimeInterval;
        saveOwnedCacheHeadersWithDictionary(headers, name);
    }
    if (addMemoryCache)
        addUrl(name, object);
    return written;
}

bool ZDURLCache::cacheValidWithName(const std::string& name) {
    base::Json headers;
    {
        std::lock_guard guard(ownedHeadersLock_);
        headers = ownedCacheHeadersWithName(name);
    }
    auto valid = headers.find(kOwnedCacheValidTimeInterval);
    double validity = valid != headers.end() && valid->is_number() ? valid->get<double>() : 0;
    if (!(validity > 0))
        return true;
    auto updated = headers.find(kOwnedCacheLastUpdateDate);
    std::optional<base::Date> lastUpdate =
        updated != headers.end() ? base::dateFromJson(*updated) : std::nullopt;
    if (!lastUpdate)
        return false;  // a limited validity with no start cannot be vouched for
    double elapsed = base::Date::now().timeIntervalSince1970() - lastUpdate->timeIntervalSince1970();
    return elapsed <= validity;
}

ZDCacheObject ZDURLCache::dataWithName(const std::string& name, bool addMemoryCache) {
    if (name.empty()) {
        ++missNum_;
        return {};
    }
    ZDCacheObject object = memoryObject(name);
    std::string bodyPath = ownedBodyPathWithName(name);
    if ((object.isNil() && !base::fileExists(bodyPath)) || !cacheValidWithName(name)) {
        ++missNum_;
        return {};
    }
    if (object.isNil()) {
        if (std::optional<base::Data> body = base::readFile(bodyPath))
            object = ZDCacheObject(std::move(*body));
    }
    if (object.isNil()) {
        ++missNum_;
        return {};
    }
    if (addMemoryCache)
        addUrl(name, object);
    ++hitNum_;
    return object;
}

std::shared_ptr<ui::Image> ZDURLCache::imageWithName(const std::string& name, bool addMemoryCache) {
    return imageOf(*this, name, dataWithName(name, addMemoryCache), addMemoryCache);
}

void ZDURLCache::removeCacheWithName(const std::string& name) {
    if (name.empty())
        return;
    base::removeItem(ownedBodyPathWithName(name));
    std::lock_guard guard(ownedHeadersLock_);
    base::removeItem(ownedCacheHeadersPathWithName(name));
}
