#include "SDK/Messenger/Kit/QELImageCacheManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/AppLog.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/TextEncoding.h"
#include "ui/Image.h"

namespace messenger {

namespace {

std::mutex g_imageCacheLock;
std::shared_ptr<QELImageCacheManager> g_imageCacheShared;

}  // namespace

std::shared_ptr<QELImageCacheManager> QELImageCacheManager::sharedManager() {
    std::lock_guard guard(g_imageCacheLock);
    if (!g_imageCacheShared) {
        g_imageCacheShared.reset(new QELImageCacheManager());
        g_imageCacheShared->imageQueue = base::OperationQueue::create("image queue");
        g_imageCacheShared->imageQueue->setMaxConcurrentOperationCount(10);
        g_imageCacheShared->createDirectorysAtPath(g_imageCacheShared->getImageFolder());
    }
    return g_imageCacheShared;
}

std::string QELImageCacheManager::encodeURL(const std::string& url) {
    // Beside what is always escaped (controls, non-ASCII), every character listed here is:
    // :/?#[]@!$ &'()*+,;="<>%{}|\^~` — what stays is letters, digits, "-", "." and "_".
    return base::percentEncode(url, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._");
}

std::string QELImageCacheManager::getImageFolder() const { return base::Sandbox::documents() + "/images"; }

std::string QELImageCacheManager::getPathByFileName(const std::string& key) const {
    if (key.empty() || key == "." || key == ".." || key.find('/') != std::string::npos)
        return "";
    return getImageFolder() + "/" + key;
}

bool QELImageCacheManager::createDirectorysAtPath(const std::string& path) {
    std::lock_guard guard(lock_);
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return true;
    if (std::filesystem::create_directories(path, error))
        return true;
    base::appLogf("%s(%d): error : %s", __func__, __LINE__, error.message().c_str());
    return false;
}

void QELImageCacheManager::saveImageWithKey(const std::shared_ptr<ui::Image>& image, const std::string& key) {
    const std::string path = getPathByFileName(key);
    if (path.empty() || !image)
        return;
    if (auto png = image->pngData())
        base::writeFileAtomically(path, *png);
    saveToMemory(image, key);
}

std::shared_ptr<ui::Image> QELImageCacheManager::getImageFromCacheWithKey(const std::string& key) {
    if (auto image = getImageFromMemoryCache(key))
        return image;
    const std::string path = getPathByFileName(key);
    if (path.empty())
        return nullptr;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    const base::Data data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto image = ui::Image::withData(data);
    if (image)
        saveToMemory(image, key);
    return image;
}

bool QELImageCacheManager::isImageInMemoryCache(const std::string& key) const {
    return getImageFromMemoryCache(key) != nullptr;
}

void QELImageCacheManager::saveToMemory(const std::shared_ptr<ui::Image>& image, const std::string& key) {
    if (image)
        memory_[key] = image;
}

std::shared_ptr<ui::Image> QELImageCacheManager::getImageFromMemoryCache(const std::string& key) const {
    auto found = memory_.find(key);
    return found == memory_.end() ? nullptr : found->second;
}

void QELImageCacheManager::clearDiskCache() {
    std::error_code error;
    std::filesystem::remove_all(getImageFolder(), error);
    createDirectorysAtPath(getImageFolder());
}

void QELImageCacheManager::clearMemoryCache() { memory_.clear(); }

}  // namespace messenger

void resetQELImageCacheManagerForTesting() {
    std::lock_guard guard(messenger::g_imageCacheLock);
    messenger::g_imageCacheShared.reset();
}
