#include "SDK/Analytics/UTUrlWrapper.h"

#include <cmath>

#include "SDK/Analytics/KVSecretHelper.h"
#include "SDK/Analytics/UTDeviceInfo.h"
#include "SDK/Analytics/UTMd5.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "SDK/Analytics/UTVariables.h"
#include "base/Clock.h"

std::string UTUrlWrapper::encodeURL(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

std::string UTUrlWrapper::redactedUrl(const std::string& url) {
    return url.substr(0, url.find('?'));
}

std::string UTUrlWrapper::sign(const std::string& appKey, const std::string& appSecret,
                               const std::string& channel, const std::string& appVersion,
                               const std::string& platform, const std::string& sdkVersion,
                               const std::string& utdid, const std::string& v, int32_t timestamp) {
    std::string inner = appKey + channel + appVersion + platform + sdkVersion + utdid +
                        std::to_string(timestamp) + v;
    std::string first = UTMd5::md5StrForNSString(inner).value_or("");
    return UTMd5::md5StrForNSString(first + appSecret).value_or("");
}

void UTUrlWrapper::setMembers(std::shared_ptr<UTSoftConfig> softConfig,
                              std::shared_ptr<UTDeviceInfo> deviceInfo,
                              std::shared_ptr<UTVariables> variables) {
    std::lock_guard guard(lock_);
    mSoftConfig = std::move(softConfig);
    mDeviceInfo = std::move(deviceInfo);
    mVariables = std::move(variables);
}

void UTUrlWrapper::onStart() {
    auto runtime = mRuntime();
    if (!runtime)
        return;
    setMembers(runtime->mSoftConfig(), runtime->mDeviceInfo(), runtime->mVariables());
}

std::string UTUrlWrapper::wrapUrl(const std::string& baseUrl, const std::string& version,
                                  bool isDD) const {
    std::shared_ptr<UTSoftConfig> softConfig;
    std::shared_ptr<UTDeviceInfo> device;
    {
        std::lock_guard guard(lock_);
        softConfig = mSoftConfig;
        device = mDeviceInfo;
    }
    std::string appKey = softConfig ? softConfig->mAppKey().value_or("") : "";
    std::string appSecret = softConfig ? softConfig->mAppSecret().value_or("") : "";
    std::string channel = softConfig ? softConfig->mChannel().value_or("") : "";
    std::string appVersion = device ? device->mAppVersion().value_or("") : "";
    std::string platform = device ? device->mOsName().value_or("") : "";
    std::string utdid = device ? device->mUtdid().value_or("") : "";
    auto timestamp = static_cast<int32_t>(std::floor(base::Clock::now()));

    std::string s;
    if (softConfig && softConfig->mIsSecuritySDKSupport()) {
        // The security component signs instead (empty without one); the secret is not used.
        s = KVSecretHelper::sign(timestamp).value_or("");
    } else {
        s = sign(appKey, appSecret, channel, appVersion, platform, kSdkVersion, utdid, version,
                 timestamp);
    }
    std::string url = baseUrl + "?ak=" + appKey + "&av=" + encodeURL(appVersion) +
                      "&c=" + encodeURL(channel) + "&v=" + encodeURL(version) + "&s=" + s +
                      "&d=" + encodeURL(utdid) + "&sv=" + kSdkVersion + "&p=" + encodeURL(platform) +
                      "&t=" + std::to_string(timestamp) + "&u=";
    if (isDD) {
        auto imei = device ? device->mImei() : std::nullopt;
        auto debugId = device ? device->mDebugId() : std::nullopt;
        url += "&dd=" + (imei && debugId ? encodeURL(*debugId) : std::string("-"));
    }
    return url;
}

std::string UTUrlWrapper::signedConfUrl() const {
    std::shared_ptr<UTVariables> variables;
    {
        std::lock_guard guard(lock_);
        variables = mVariables;
    }
    return variables ? wrapUrl(variables->mConfigurationUrl(), "2.0", true) : std::string();
}

std::string UTUrlWrapper::signedUploadUrl() const {
    std::shared_ptr<UTVariables> variables;
    {
        std::lock_guard guard(lock_);
        variables = mVariables;
    }
    return variables ? wrapUrl(variables->mUploadUrl(), "1.0", false) : std::string();
}

bool UTUrlWrapper::hasUploadUrl() const {
    std::lock_guard guard(lock_);
    return mVariables && !mVariables->mUploadUrl().empty();
}

std::string UTUrlWrapper::signedExceptionReportUrl() const {
    std::shared_ptr<UTVariables> variables;
    {
        std::lock_guard guard(lock_);
        variables = mVariables;
    }
    return variables ? wrapUrl(variables->mExceptionRepoterURL(), "1.0", false) : std::string();
}
