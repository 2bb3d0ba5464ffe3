#include "SDK/Analytics/UTSoftConfig.h"

std::optional<std::string> UTSoftConfig::mAppKey() const {
    std::lock_guard guard(lock_);
    return mAppKey_;
}

void UTSoftConfig::setMAppKey(std::optional<std::string> key) {
    std::lock_guard guard(lock_);
    mAppKey_ = std::move(key);
}

std::optional<std::string> UTSoftConfig::mAppSecret() const {
    std::lock_guard guard(lock_);
    return mAppSecret_;
}

void UTSoftConfig::setMAppSecret(std::optional<std::string> secret) {
    std::lock_guard guard(lock_);
    mAppSecret_ = std::move(secret);
}

std::optional<std::string> UTSoftConfig::mChannel() const {
    std::lock_guard guard(lock_);
    return mChannel_;
}

void UTSoftConfig::setMChannel(std::optional<std::string> channel) {
    std::lock_guard guard(lock_);
    mChannel_ = std::move(channel);
}
