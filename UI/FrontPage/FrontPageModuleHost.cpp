#include "UI/FrontPage/FrontPageModuleHost.h"

#include <any>

#include "Assist/UIDeviceEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "UI/Kit/ZDImageView.h"
#include "ui/Button.h"
#include "ui/Image.h"

std::shared_ptr<FrontPageModuleHost> frontPageModuleHost(const std::weak_ptr<FrontPageModuleDelegate>& del) {
    return std::dynamic_pointer_cast<FrontPageModuleHost>(del.lock());
}

std::string sizedPictureURL(const std::string& url, double widthPoints, double heightPoints) {
    const double scale = UIDeviceEX::screenScale();
    double width = scale * widthPoints;
    double height = scale * heightPoints;
    const bool full = ZDURLCache::sharedCache()->cacheExistWithUrl(url, ZDURLCache::kCacheTypeDisk) ||
                      KVSDKEX::isHighResolutionMode();
    if (!full) {
        width /= 1.5;
        height /= 1.5;
    }
    return KVImageUtilEX::getImageUrl(url, static_cast<int>(width), static_cast<int>(height));
}

bool isHttpPicture(const std::optional<std::string>& url) { return url && url->starts_with("http"); }

std::shared_ptr<VariableOrderDownloader> brandPictureDownloader(std::weak_ptr<void> delegate) {
    auto downloader = VariableOrderDownloader::create(20);
    downloader->delegate = std::move(delegate);
    downloader->useMemoryCache = true;
    downloader->downloadCache = ZDURLCache::permanenceCache();
    downloader->itemFinishedSelector = [](const ZDCacheObject& object, const std::any& userInfo) {
        const auto* target = std::any_cast<std::weak_ptr<ui::View>>(&userInfo);
        auto view = target ? target->lock() : nullptr;
        if (!view) return;
        std::shared_ptr<ui::Image> image = object.image();
        if (!image && object.data()) image = ui::Image::withData(*object.data());
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) {
            button->setImage(image, ui::ControlStateNormal);
            button->setImage(image, ui::ControlStateHighlighted);
        } else if (auto picture = std::dynamic_pointer_cast<ZDImageView>(view)) {
            picture->setImage(image);
        }
    };
    return downloader;
}
