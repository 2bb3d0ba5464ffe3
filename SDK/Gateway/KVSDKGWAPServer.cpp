#include "SDK/Gateway/KVSDKGWAPServer.h"

#include <cmath>
#include <mutex>

#include "Core/AppSettings.h"
#include "SDK/Analytics/UTUTDID.h"
#include "SDK/Gateway/KVSDKGWAPRequestSignConfig.h"
#include "SDK/Gateway/VADOdSignUtility.h"
#include "base/Clock.h"
#include "base/Digest.h"

namespace {

constexpr const char* kNoImei = "1234567890";
constexpr const char* kImsi = "0987654321";

std::string textOf(const base::Json& section, const char* key) {
    if (!section.is_object()) return {};
    auto it = section.find(key);
    return it != section.end() && it->is_string() ? it->get<std::string>() : std::string();
}

KVSDKGWAPSettings packageSettings() {
    static const std::string imei = [] {
        UTUTDID device;
        auto id = device.value();
        return id && !id->empty() ? base::sha1Hex(*id) : std::string();
    }();
    const auto section = AppSettings::value("gateway");
    KVSDKGWAPSettings settings;
    settings.appKey = textOf(section, "appKey");
    settings.appSecret = textOf(section, "appSecret");
    settings.wapTTID = textOf(section, "ttid");
    settings.wapAPIURL = textOf(section, "apiURL");
    settings.imei = imei;
    return settings;
}

std::mutex& providerLock() {
    static std::mutex lock;
    return lock;
}
KVSDKGWAPServer::SettingsProvider& provider() {
    static KVSDKGWAPServer::SettingsProvider p = packageSettings;
    return p;
}

}  // namespace

void KVSDKGWAPServer::setSettingsProvider(SettingsProvider p) {
    std::lock_guard guard(providerLock());
    provider() = p ? std::move(p) : SettingsProvider(packageSettings);
}

KVSDKGWAPSettings KVSDKGWAPServer::currentSettings() {
    SettingsProvider p;
    {
        std::lock_guard guard(providerLock());
        p = provider();
    }
    return p();
}

std::shared_ptr<KVSDKGWAPServer> KVSDKGWAPServer::requestWithMethod(const std::string& api) {
    std::shared_ptr<KVSDKGWAPServer> request(new KVSDKGWAPServer);
    request->initWithMethod(api);
    return request;
}

void KVSDKGWAPServer::initWithMethod(const std::string& api) {
    perfromRequestStartSelector = true;
    apiMethod_ = api;
    setupZOZERequestProtocolParameters();
}

void KVSDKGWAPServer::setupZOZERequestProtocolParameters() {
    const auto settings = currentSettings();
    const double corrected = base::Clock::now() + settings.timestampOffset;
    addParam(apiMethod_, "api");
    addParam(settings.wapTTID, "ttid");
    addParam("md5", "authType");
    addParam("*", "v");
    addParam(std::to_string(static_cast<long long>(std::floor(corrected))), "t");
    addParam(settings.imei.empty() ? std::string(kNoImei) : settings.imei, "imei");
    addParam(kImsi, "imsi");
    addParam(settings.appKey, "appKey");
    if (!settings.deviceID.empty() && !params_.contains("deviceId"))
        addParam(settings.deviceID, "deviceId");
}

void KVSDKGWAPServer::addParam(const std::optional<std::string>& value, const std::string& key) {
    if (key.empty()) return;
    params_[key] = value.value_or(std::string());
}

void KVSDKGWAPServer::removeParam(const std::string& key) { params_.erase(key); }

void KVSDKGWAPServer::addDataParam(const base::Json& value, const std::string& key) {
    if (key.empty() || value.is_null()) return;
    params_["data"][key] = value;
}

void KVSDKGWAPServer::removeDataParam(const std::string& key) { params_["data"].erase(key); }

std::string KVSDKGWAPServer::param(const std::string& key) const {
    auto it = params_.find(key);
    return it != params_.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::string> KVSDKGWAPServer::signingEcode() const {
    if (needEcodeSign && !sid.empty() && !eCode.empty()) return eCode;
    if (needEcodeSign || KVSDKGWAPRequestSignConfig::needLoginSignForMethod(apiMethod_)) {
        const auto settings = currentSettings();
        if (!settings.accountSid.empty() && !settings.accountEcode.empty())
            return settings.accountEcode;
    }
    return std::nullopt;
}

std::optional<std::string> KVSDKGWAPServer::sign() const {
    const auto settings = currentSettings();
    return VADOdSignUtility::getZozeSignWithParm(
        dataDict(), param("api"), param("v"), signingEcode(), param("imei"), param("imsi"),
        param("t"), settings.appKey, settings.appSecret, settings.safeSecret);
}

void KVSDKGWAPServer::setupRequestDataSourceAndRequest() {
    const auto settings = currentSettings();
    if (!sid.empty())
        addParam(sid, "sid");
    else if (!settings.accountSid.empty())
        addParam(settings.accountSid, "sid");
    if (useHTTPCache && !httpCacheKey.empty()) addParam(httpCacheKey + param("sid"), "httpCacheKey");
    addParam(sign(), "sign");
    endpoint_ = !mainURLForRequest.empty() ? mainURLForRequest : settings.wapAPIURL;
}
