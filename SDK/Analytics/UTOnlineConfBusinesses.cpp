#include "SDK/Analytics/UTOnlineConfBusinesses.h"

#include <mutex>

#include "base/AppSettings.h"
#include "SDK/Analytics/UTBuiltInSettings.h"
#include "SDK/Analytics/UTEventIDStrategier.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTNumberUtils.h"
#include "SDK/Analytics/UTOnlineConfManager.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTTracer.h"
#include "SDK/Analytics/UTVariables.h"
#include "base/Lock.h"
#include "base/StringUtil.h"
#include "base/UserDefaults.h"
#include "net/UrlParts.h"

namespace {

std::shared_ptr<UTVariables> variablesOf(const UTRuntimeModule& module) {
    auto runtime = module.mRuntime();
    return runtime ? runtime->mVariables() : nullptr;
}

}  // namespace

bool UTEndpointPolicy::isAllowedEndpoint(const std::string& url) {
    // splitUrl gives the scheme and host in lower case.
    const auto parts = net::splitUrl(url);
    if (parts.scheme != "https" || parts.host.empty())
        return false;
    base::Json section = base::AppSettings::value("analytics");
    if (!section.is_object() || !section.contains("endpointHosts") ||
        !section["endpointHosts"].is_array())
        return false;
    for (const auto& allowed : section["endpointHosts"])
        if (allowed.is_string() && base::asciiLowercase(allowed.get<std::string>()) == parts.host)
            return true;
    return false;
}

void UTNetworkTimestampBusiness::onArrived(const std::string& name, const base::Json& content) {
    if (name != kServerTime || content.is_null())
        return;
    std::lock_guard guard(base::namedLock(UTSimpleEventIDStrategier::kLockName));
    if (!content.is_number_integer() && !content.is_string())
        return;
    const std::optional<int64_t> read = UTNumberUtils::int64Of(content);
    if (!read)
        return;
    const int64_t serverMillis = *read;
    UTLogger::i(1, "Server Timestamp", "%lld", static_cast<long long>(serverMillis));
    notifyTimestmapArrived(serverMillis);
}

void UTNetworkTimestampBusiness::notifyTimestmapArrived(int64_t serverMillis) {
    auto runtime = mRuntime();
    if (auto tracer = runtime ? runtime->mTracer() : nullptr)
        tracer->updateServerTimestamp(serverMillis);
}

void UTRealTimeDebugBusiness::onArrived(const std::string& name, const base::Json& content) {
    if (name != kRealTimeDebug)
        return;
    std::string url = content.is_string() ? content.get<std::string>()
                                          : (content.is_null() ? std::string() : base::dumpJson(content));
    if (url.empty())
        return;
    if (!UTEndpointPolicy::isAllowedEndpoint(url)) {
        UTLogger::e(1, "RealTimeDebug", "debug upload URL refused: host not allowed");
        return;
    }
    if (auto variables = variablesOf(*this)) {
        variables->setMUploadUrl(url);
        variables->setMRealTimeDebug(true);
    }
    auto defaults = base::UserDefaults::standard();
    defaults->setObject(base::jsonFromData(base::Data(url.begin(), url.end())), kStoredUrlKey);
    defaults->synchronize();
}

void UTRealTimeDebugBusiness::onNoConfArrived(const std::string& name) {
    if (name != kRealTimeDebug)
        return;
    if (auto variables = variablesOf(*this))
        variables->setMRealTimeDebug(false);
    auto defaults = base::UserDefaults::standard();
    defaults->removeObjectForKey(kStoredUrlKey);
    defaults->synchronize();
}

void UTGrayReleaseBusiness::apply(const std::string& name, const base::Json& content) {
    if (name != kGrayRelease || !content.is_object())
        return;
    auto variables = variablesOf(*this);
    if (!variables)
        return;
    auto take = [&content](const char* key) -> std::optional<std::string> {
        if (!content.contains(key) || !content[key].is_string())
            return std::nullopt;
        std::string url = content[key].get<std::string>();
        if (!UTEndpointPolicy::isAllowedEndpoint(url)) {
            UTLogger::e(1, "GrayRelease", "endpoint refused: host not allowed");
            return std::nullopt;
        }
        return url;
    };
    if (auto url = take("gc"))
        variables->setMConfigurationUrl(*url);
    if (auto url = take("ur"))
        variables->setMUploadUrl(*url);
    if (auto url = take("er"))
        variables->setMExceptionRepoterURL(*url);
}

void UTGrayReleaseBusiness::onPreLoad(const std::string& name, const base::Json& content) {
    apply(name, content);
}

void UTGrayReleaseBusiness::onArrived(const std::string& name, const base::Json& content) {
    apply(name, content);
}

void UTGrayReleaseBusiness::onNoConfArrived(const std::string& name) {
    if (name != kGrayRelease)
        return;
    auto manager = mConfManager();
    if (!manager || !manager->localConfCacheForKey(kGrayRelease))
        return;
    auto entry = std::make_shared<UTConfEntry>();
    entry->mContent = base::Json{{"gc", UTBuiltInSettings::configurationUrl()},
                                 {"ur", UTBuiltInSettings::uploadUrl()},
                                 {"er", UTBuiltInSettings::exceptionReportUrl()}};
    entry->mT = 0;
    manager->updateConfEntryToCache(kGrayRelease, entry);
    manager->saveAllConfigEntry();
}

void UTGrayReleaseBusiness::onFail(const base::Json& /*error*/) { onNoConfArrived(kGrayRelease); }
