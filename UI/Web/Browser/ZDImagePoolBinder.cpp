#include "UI/Web/Browser/ZDImagePoolBinder.h"

#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "base/TextEncoding.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

namespace {


// What rides with a picture's download ("binderView", weakly, and "binderRepeat").
struct BinderContext {
    std::weak_ptr<ui::ImageView> binderView;
    bool binderRepeat = false;
};

// Characters a URL may carry as they are; everything else is escaped.
constexpr std::string_view kBinderUrlCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=%";

}  // namespace

std::shared_ptr<ZDImagePoolBinder> ZDImagePoolBinder::create() {
    std::shared_ptr<ZDImagePoolBinder> binder(new ZDImagePoolBinder());
    auto downloader = VariableOrderDownloader::create(kDownloaderCapacity);
    downloader->delegate = std::static_pointer_cast<void>(binder);
    std::weak_ptr<ZDImagePoolBinder> weak = binder;
    downloader->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
        if (auto me = weak.lock()) me->loadImageFinished(object, userInfo);
    };
    downloader->useMemoryCache = true;
    downloader->downloadCache = ZDURLCache::permanenceCache();
    downloader->convertDataToImage = true;
    downloader->continueDownload();
    binder->varDownloader_ = downloader;
    return binder;
}

ZDImagePoolBinder::~ZDImagePoolBinder() {
    if (varDownloader_) {
        varDownloader_->delegate.reset();
        varDownloader_->itemFinishedSelector = nullptr;
    }
}

std::string ZDImagePoolBinder::sizedImageUrl(const std::string& url, double width, double height) {
    const double scale = ui::Screen::mainScreen()->scale();
    double w = width * scale, h = height * scale;
    const bool fullSize = ZDURLCache::sharedCache()->cacheExistWithUrl(url, ZDURLCache::kCacheTypeDisk) ||
                          KVImageUtilEX::isHighResolutionMode();
    if (!fullSize) {
        w /= 1.5;
        h /= 1.5;
    }
    return KVImageUtilEX::getImageUrl(url, static_cast<int>(w), static_cast<int>(h));
}

void ZDImagePoolBinder::setImageDrawableURL(const std::string& url, const std::shared_ptr<ui::ImageView>& view,
                                            bool repeat) {
    if (url.empty() || !view || !varDownloader_) return;
    const ui::Rect frame = view->frame();
    const std::string address = base::percentEncode(sizedImageUrl(url, frame.size.width, frame.size.height),
                                                    kBinderUrlCharacters);
    varDownloader_->addTask(address);
    varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, BinderContext{view, repeat});
}

std::shared_ptr<ui::Image> ZDImagePoolBinder::tileImage(const std::shared_ptr<ui::Image>& picture) const {
    const double screenWidth = ui::Screen::mainScreen()->bounds().size.width;
    if (!picture || deviceWidth <= 0 || screenWidth <= 0) return picture;
    const double k = deviceWidth / screenWidth;
    const ui::Size size = picture->size();
    return picture->resized({size.width / k, size.height / k});
}

void ZDImagePoolBinder::loadImageFinished(const ZDCacheObject& object, const std::any& userInfo) {
    const auto* context = std::any_cast<BinderContext>(&userInfo);
    if (!context || !object.isImage()) return;
    auto view = context->binderView.lock();
    if (!view) return;
    if (context->binderRepeat) {
        if (auto tile = tileImage(object.image())) view->setBackgroundColor(ui::Color::patternImage(tile));
    } else {
        view->setImage(object.image());
    }
}
