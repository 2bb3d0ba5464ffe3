#include "UI/FrontPage/FrontPageModuleHost.h"

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Gateway/KVSDKEX.h"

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
