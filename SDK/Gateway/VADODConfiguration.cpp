#include "SDK/Gateway/VADODConfiguration.h"

#include <algorithm>
#include <cctype>

#include "base/AppSettings.h"
#include "SDK/Gateway/KVSDKGWAPRequestSignConfig.h"
#include "SDK/Gateway/KVSecretMgr.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODAdaptationEngine.h"
#include "SDK/Gateway/VADODConfigurationHelper.h"
#include "base/Bundle.h"
#include "base/DateFormatter.h"
#include "base/StringUtil.h"
#include "base/UserDefaults.h"

namespace {

constexpr char kDeviceIDKey[] = "devicdID key";
constexpr char kDeviceIDVersionKey[] = "devicdID version key";
constexpr char kDeviceAppKeyKey[] = "device app key";
constexpr char kOldDeviceIdKey[] = "kVADODNetworkSDKOldDeviceIdKey";
constexpr char kBigpipePortKeyPrefix[] = "kUserDefaultsKeyForBigpipePort";
constexpr char kTimestampOffsetKey[] = "server time date offset key in userDefaults";
constexpr char kDefaultDateFormat[] = "HH:mm:ss";

// --- process-wide environment endpoints ------------------------------------------------------

struct Endpoints {
    std::string zapi, wap, wapSecurity, bigpipe;
};

struct EnvironmentState {
    std::mutex lock;
    bool loaded = false;  // `current` holds the start-up endpoints or an environment's
    Endpoints current;
};

EnvironmentState& environmentState() {
    static EnvironmentState state;
    return state;
}

// An environment's endpoints from the app package's settings; empty texts when missing.
Endpoints endpointsOf(int environment) {
    base::Json entry = base::AppSettings::value("gatewayEnvironments");
    Endpoints endpoints;
    if (!entry.is_object())
        return endpoints;
    auto found = entry.find(std::to_string(environment));
    if (found == entry.end() || !found->is_object())
        return endpoints;
    auto text = [&](const char* key) {
        auto value = found->find(key);
        return value != found->end() && value->is_string() ? value->get<std::string>()
                                                           : std::string();
    };
    endpoints.zapi = text("zapi");
    endpoints.wap = text("wap");
    endpoints.wapSecurity = text("wapSecurity");
    endpoints.bigpipe = text("bigpipe");
    return endpoints;
}

// Until an environment is set: production's endpoints, without a big-pipe endpoint.
Endpoints currentEndpoints() {
    EnvironmentState& state = environmentState();
    std::lock_guard guard(state.lock);
    if (!state.loaded) {
        state.current = endpointsOf(VADODConfiguration::Production);
        state.current.bigpipe.clear();
        state.loaded = true;
    }
    return state.current;
}

void setCurrentEndpoints(Endpoints endpoints) {
    EnvironmentState& state = environmentState();
    std::lock_guard guard(state.lock);
    state.current = std::move(endpoints);
    state.loaded = true;
}

// The explicit port of a URL as written ("" when it names none).
std::string explicitPort(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos
                                                                        : end - start);
    size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    size_t colon = authority.rfind(':');
    size_t bracket = authority.rfind(']');
    if (colon == std::string::npos || (bracket != std::string::npos && colon < bracket))
        return "";
    std::string port = authority.substr(colon + 1);
    bool digits = !port.empty() && std::all_of(port.begin(), port.end(), [](unsigned char c) {
        return std::isdigit(c);
    });
    return digits ? port : "";
}

// --- the singleton ---------------------------------------------------------------------------

struct Singleton {
    std::recursive_mutex lock;
    std::shared_ptr<VADODConfiguration> instance;
};

Singleton& singleton() {
    static Singleton s;
    return s;
}

std::shared_ptr<base::UserDefaults> defaults() { return base::UserDefaults::standard(); }

}  // namespace

VADODConfiguration::VADODConfiguration() = default;

std::shared_ptr<VADODConfiguration> VADODConfiguration::shareInstance() {
    Singleton& s = singleton();
    std::lock_guard guard(s.lock);
    if (s.instance)
        return s.instance;
    // Published before the set-up steps, so a step that asks for the configuration (on this
    // thread; others wait on the lock) gets this one instead of making a second.
    auto made = std::shared_ptr<VADODConfiguration>(new VADODConfiguration());
    s.instance = made;
    made->timestampOffset_ = defaults()->doubleForKey(kTimestampOffsetKey);
    made->helper_ = VADODConfigurationHelper::shareInstance();
    made->helper_->setConfiguration(made);
    VADODAdaptationEngine::adaptation();
    made->accountInfo_ = VADODAccountInfo::shareInstance();
    made->environment_ = Production;
    return made;
}

void VADODConfiguration::resetForTesting() {
    {
        Singleton& s = singleton();
        std::lock_guard guard(s.lock);
        s.instance.reset();
    }
    EnvironmentState& state = environmentState();
    std::lock_guard guard(state.lock);
    state.loaded = false;
    state.current = Endpoints();
}

// --- environment and endpoints -----------------------------------------------------------------

int VADODConfiguration::environment() const {
    std::lock_guard guard(lock_);
    return environment_;
}

void VADODConfiguration::setEnvironment(int environment) {
    {
        std::lock_guard guard(lock_);
        environment_ = environment;
    }
    if (environment == PreRelease || environment == DailyTest || environment == Production)
        setCurrentEndpoints(endpointsOf(environment));
}

std::string VADODConfiguration::zapiAPIURL() const {
    {
        std::lock_guard guard(lock_);
        if (!zapiAPIURL_.empty())
            return zapiAPIURL_;
    }
    return currentEndpoints().zapi;
}

void VADODConfiguration::setZapiAPIURL(const std::string& url) {
    std::lock_guard guard(lock_);
    zapiAPIURL_ = url;
}

std::string VADODConfiguration::wapAPIURL() const {
    {
        std::lock_guard guard(lock_);
        if (!wapAPIURL_.empty())
            return wapAPIURL_;
    }
    return currentEndpoints().wap;
}

void VADODConfiguration::setWapAPIURL(const std::string& url) {
    std::lock_guard guard(lock_);
    wapAPIURL_ = url;
}

std::string VADODConfiguration::wapAPISecurityURL() const {
    {
        std::lock_guard guard(lock_);
        if (!wapAPISecurityURL_.empty())
            return wapAPISecurityURL_;
    }
    return currentEndpoints().wapSecurity;
}

void VADODConfiguration::setWapAPISecurityURL(const std::string& url) {
    std::lock_guard guard(lock_);
    wapAPISecurityURL_ = url;
}

std::string VADODConfiguration::bigpipeURL() const {
    std::string endpoint = currentEndpoints().bigpipe;
    std::string port = bigpipePort();
    if (port.empty() || endpoint.empty())
        return endpoint;
    return base::replaceAll(endpoint, explicitPort(endpoint), port);
}

std::string VADODConfiguration::bigpipePort() const {
    return defaults()
        ->stringForKey(kBigpipePortKeyPrefix + std::to_string(environment()))
        .value_or("");
}

void VADODConfiguration::setBigpipePort(const std::string& port) {
    auto store = defaults();
    std::string key = kBigpipePortKeyPrefix + std::to_string(environment());
    if (port.empty())
        store->removeObjectForKey(key);
    else
        store->setString(port, key);
    store->synchronize();
}

// --- app identity ------------------------------------------------------------------------------

std::optional<std::string> VADODConfiguration::appKey() const {
    int environment;
    {
        std::lock_guard guard(lock_);
        if (!safeSecret_)
            return appKey_;
        environment = environment_;
    }
    std::shared_ptr<KVSecretMgr> manager = KVSecretMgr::sharedInstance();
    if (!manager)
        return std::nullopt;
    if (environment == DailyTest)
        manager->KVSetAPIEnvironment(DailyTest);
    return manager->getAppKeyWithIos();
}

void VADODConfiguration::setAppKey(const std::string& appKey) {
    std::lock_guard guard(lock_);
    appKey_ = appKey;
}

const std::string& VADODConfiguration::appSecret() const { return appSecret_; }

void VADODConfiguration::setAppSecret(const std::string& appSecret) {
    std::lock_guard guard(lock_);
    appSecret_ = appSecret;
}

const std::string& VADODConfiguration::wapTTID() const { return wapTTID_; }

void VADODConfiguration::setWapTTID(const std::string& ttid) {
    std::lock_guard guard(lock_);
    wapTTID_ = ttid;
}

std::string VADODConfiguration::appVersion() const { return base::Bundle::version(); }

bool VADODConfiguration::safeSecret() const {
    std::lock_guard guard(lock_);
    return safeSecret_;
}

void VADODConfiguration::setSafeSecret(bool on) {
    std::lock_guard guard(lock_);
    safeSecret_ = on;
}

// --- clock -----------------------------------------------------------------------------------

double VADODConfiguration::timestampOffset() const {
    std::lock_guard guard(lock_);
    return timestampOffset_;
}

void VADODConfiguration::setTimestampOffset(double offset) {
    std::lock_guard guard(lock_);
    timestampOffset_ = offset;
}

// --- device ids ------------------------------------------------------------------------------

std::optional<std::string> VADODConfiguration::deviceID() const {
    auto store = defaults();
    std::string stored = store->stringForKey(kDeviceIDKey).value_or("");
    if (stored.empty())
        return std::nullopt;
    std::string storedVersion = store->stringForKey(kDeviceIDVersionKey).value_or("");
    std::string storedAppKey = store->stringForKey(kDeviceAppKeyKey).value_or("");
    std::string version = appVersion();
    if (base::equalsIgnoringAsciiCase(storedVersion, version) &&
        base::equalsIgnoringAsciiCase(storedAppKey, appKey().value_or("")))
        return stored;
    if (storedVersion.empty() && version.empty())
        return stored;
    return std::nullopt;
}

void VADODConfiguration::setDeviceID(const std::string& deviceID) {
    auto store = defaults();
    if (deviceID.empty()) {
        store->removeObjectForKey(kDeviceIDKey);
        store->removeObjectForKey(kDeviceIDVersionKey);
        store->removeObjectForKey(kDeviceAppKeyKey);
        store->synchronize();
        return;
    }
    store->setString(deviceID, kDeviceIDKey);
    store->setString(appVersion(), kDeviceIDVersionKey);
    store->setString(appKey().value_or(""), kDeviceAppKeyKey);
    setNetworkSDKOldDeviceId(deviceID);  // saves the store
}

std::string VADODConfiguration::networkSDKOldDeviceId() const {
    return defaults()->stringForKey(kOldDeviceIdKey).value_or("");
}

void VADODConfiguration::setNetworkSDKOldDeviceId(const std::string& id) {
    auto store = defaults();
    if (id.empty())
        store->removeObjectForKey(kOldDeviceIdKey);
    else
        store->setString(id, kOldDeviceIdKey);
    store->synchronize();
}

const std::string& VADODConfiguration::oldDeviceId() const { return oldDeviceId_; }

void VADODConfiguration::setOldDeviceId(const std::string& id) {
    std::lock_guard guard(lock_);
    oldDeviceId_ = id;
}

// --- collaborators -----------------------------------------------------------------------------

std::shared_ptr<VADODAccountInfo> VADODConfiguration::accountInfo() const { return accountInfo_; }

std::shared_ptr<VADODConfigurationHelper> VADODConfiguration::configurationHelper() const {
    return helper_;
}

void VADODConfiguration::addEcodeSignAPI(const std::vector<std::string>& apis) {
    KVSDKGWAPRequestSignConfig::addEcodeSignAPI(apis);
}

// --- date helpers ------------------------------------------------------------------------------

namespace {

// One formatter per helper, rebuilt when its pattern or locale changes.
struct SharedFormatter {
    std::mutex lock;
    std::optional<base::DateFormatter> formatter;
    std::string locale = "en_US_POSIX";

    const base::DateFormatter& use(const std::string& format) {
        std::string pattern = format.empty() ? kDefaultDateFormat : format;
        if (!formatter || formatter->pattern() != pattern || formatter->locale() != locale)
            formatter.emplace(pattern, base::TimeZone::local(), locale);
        return *formatter;
    }
};

}  // namespace

std::string vadodStringWithFormat(double secondsSince1970, const std::string& format) {
    static SharedFormatter shared;
    std::lock_guard guard(shared.lock);
    return shared.use(format).format(base::Date(secondsSince1970));
}

std::optional<double> vadodDateFromString(const std::string& text, const std::string& format) {
    static SharedFormatter shared;
    std::lock_guard guard(shared.lock);
    std::optional<base::Date> date = shared.use(format).parse(text);
    return date ? std::optional<double>(date->timeIntervalSince1970()) : std::nullopt;
}

std::optional<double> vadodDateFromString(const std::string& text, const std::string& format,
                                          const std::optional<std::string>& locale) {
    static SharedFormatter shared;
    std::lock_guard guard(shared.lock);
    if (locale)
        shared.locale = *locale;
    std::optional<base::Date> date = shared.use(format).parse(text);
    return date ? std::optional<double>(date->timeIntervalSince1970()) : std::nullopt;
}
