#include "SDK/Analytics/UTVariables.h"

#include "SDK/Analytics/UTBuiltInSettings.h"

UTVariables::UTVariables()
    : mUploadUrl_(UTBuiltInSettings::uploadUrl()),
      mConfigurationUrl_(UTBuiltInSettings::configurationUrl()),
      mExceptionRepoterURL_(UTBuiltInSettings::exceptionReportUrl()) {}

std::string UTVariables::mUploadUrl() const {
    std::lock_guard guard(lock_);
    return mUploadUrl_;
}

void UTVariables::setMUploadUrl(std::string url) {
    std::lock_guard guard(lock_);
    mUploadUrl_ = std::move(url);
}

std::string UTVariables::mConfigurationUrl() const {
    std::lock_guard guard(lock_);
    return mConfigurationUrl_;
}

void UTVariables::setMConfigurationUrl(std::string url) {
    std::lock_guard guard(lock_);
    mConfigurationUrl_ = std::move(url);
}

std::string UTVariables::mExceptionRepoterURL() const {
    std::lock_guard guard(lock_);
    return mExceptionRepoterURL_;
}

void UTVariables::setMExceptionRepoterURL(std::string url) {
    std::lock_guard guard(lock_);
    mExceptionRepoterURL_ = std::move(url);
}
