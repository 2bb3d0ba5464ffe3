#include "Logic/Gateway/KVImageUtilEX.h"

#include "SDK/Gateway/KVSDKEX.h"

std::string KVImageUtilEX::getImageUrl310(const std::string& url) {
    return url + "_310x310.jpg";
}

std::string KVImageUtilEX::getSlideImageUrl(const std::string& url) {
    return isHighResolutionMode() ? url : getImageUrl310(url);
}

bool KVImageUtilEX::isHighResolutionMode() {
    return KVSDKEX::isHighResolutionMode();
}

void KVImageUtilEX::setHighResolutionMode(bool on) {
    KVSDKEX::setHighResolutionMode(on);
}
