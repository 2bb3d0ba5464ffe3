#include "Logic/Gateway/KVImageUtilEX.h"

#include <atomic>

namespace {
std::atomic<bool> highResolutionMode{true};
}

std::string KVImageUtilEX::getImageUrl310(const std::string& url) {
    return url + "_310x310.jpg";
}

std::string KVImageUtilEX::getSlideImageUrl(const std::string& url) {
    return isHighResolutionMode() ? url : getImageUrl310(url);
}

bool KVImageUtilEX::isHighResolutionMode() {
    return highResolutionMode.load();
}

void KVImageUtilEX::setHighResolutionMode(bool on) {
    highResolutionMode.store(on);
}
