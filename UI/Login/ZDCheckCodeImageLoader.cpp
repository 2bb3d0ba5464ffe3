#include "UI/Login/ZDCheckCodeImageLoader.h"

#include <any>

#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "ui/Image.h"

namespace {
constexpr uint32_t kDownloaderCapacity = 20;
}

ZDCheckCodeImageLoader::ZDCheckCodeImageLoader(std::weak_ptr<void> owner, ImageHandler handler)
    : owner_(std::move(owner)), handler_(std::move(handler)) {}

ZDCheckCodeImageLoader::~ZDCheckCodeImageLoader() {
    if (downloader_) downloader_->delegate.reset();
}

void ZDCheckCodeImageLoader::load(const std::string& url) {
    if (!downloader_) {
        downloader_ = VariableOrderDownloader::create(kDownloaderCapacity);
        downloader_->delegate = owner_;
        downloader_->itemFinishedSelector = [owner = owner_, handler = handler_](
                                                const ZDCacheObject& object, const std::any&) {
            if (owner.expired()) return;
            if (auto image = imageOf(object)) handler(image);
        };
        downloader_->useMemoryCache = true;
        downloader_->downloadCache = ZDURLCache::permanenceCache();
    }
    downloader_->addTask(url);
    downloader_->startTaskAtIndex(downloader_->count() - 1, std::any{});
}

std::shared_ptr<ui::Image> ZDCheckCodeImageLoader::imageOf(const ZDCacheObject& object) {
    if (object.isImage()) return object.image();
    if (object.isData() && object.data()) return ui::Image::withData(*object.data());
    return nullptr;
}
