#include "SDK/Gateway/VADODConfigurationHelper.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"

#include <atomic>
#include <mutex>

#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/VADODDevice.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/VADODNetworkSDKUtil.h"
#include "base/Application.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"

namespace {

constexpr char kTimestampAPI[] = "zoze.common.getTimestamp";
constexpr char kTimestampQueue[] = "zoze.common.getTimestamp";
constexpr char kNewDeviceIdAPI[] = "zoze.sys.newDeviceId";
constexpr char kOffsetKey[] = "server time date offset key in userDefaults";
constexpr char kNewPhoneKey[] = "is newiphone";
constexpr char kNotFirst[] = "is not fist";
// Names of the operations in log lines written from their queued tasks.
constexpr char kFetchName[] = "fetchServerTimeIntervalAndSetToConfiguration";
constexpr char kRegistrationName[] = "getDeviceIDAndSetToConfigurationInBackground";
constexpr double kRegistrationPause = 1;  // seconds before a registration request
constexpr double kRetryStep = 12;         // each failed registration waits this much longer

// The device readers answer plain or optional text, depending on the reader.
std::string text(const std::string& value) { return value; }
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

struct Shared {
    std::mutex lock;
    std::shared_ptr<VADODConfigurationHelper> instance;
};
Shared& shared() {
    static Shared s;
    return s;
}

std::string errorCodeOf(const std::shared_ptr<VADODErrorResponse>& error) {
    return error && error->errorCode ? *error->errorCode : std::string();
}

}  // namespace

struct VADODConfigurationHelper::State {
    mutable std::mutex lock;
    std::shared_ptr<VADODConfiguration> configuration;
    double incremental = 0;
    // Whether the first activation (the one that follows the launch) has been seen.
    std::atomic<bool> appIsLaunch = false;
    // Registrations run one at a time here; getDeviceIDFromServer also takes the lock, as
    // it may be called from any thread.
    std::shared_ptr<base::DispatchQueue> registrationQueue =
        base::DispatchQueue::create("VADODConfigurationHelper.registration");
    std::mutex createDeviceIDLock;
};

VADODConfigurationHelper::VADODConfigurationHelper() : state_(std::make_unique<State>()) {}

VADODConfigurationHelper::~VADODConfigurationHelper() = default;

std::shared_ptr<VADODConfigurationHelper> VADODConfigurationHelper::shareInstance() {
    Shared& s = shared();
    std::lock_guard guard(s.lock);
    if (s.instance)
        return s.instance;
    auto made = std::make_shared<VADODConfigurationHelper>();
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<VADODConfigurationHelper> weak = made;
    center.addObserver(made, base::kApplicationDidFinishLaunchingNotification, nullptr,
                       [weak](const base::Notification&) {
                           if (auto self = weak.lock())
                               self->appDidFinishLaunching();
                       });
    center.addObserver(made, base::kApplicationDidBecomeActiveNotification, nullptr,
                       [weak](const base::Notification&) {
                           if (auto self = weak.lock())
                               self->appBecomeActive();
                       });
    s.instance = made;
    return made;
}

void VADODConfigurationHelper::resetForTesting() {
    std::shared_ptr<VADODConfigurationHelper> dropped;
    {
        Shared& s = shared();
        std::lock_guard guard(s.lock);
        dropped = std::move(s.instance);
    }
    if (!dropped)
        return;
    base::NotificationCenter::defaultCenter().removeObserver(dropped.get());
    // The configuration points back at its helper: break the pair so both can go.
    dropped->setConfiguration(nullptr);
}

void VADODConfigurationHelper::setConfiguration(
    const std::shared_ptr<VADODConfiguration>& configuration) {
    std::lock_guard guard(state_->lock);
    state_->configuration = configuration;
}

std::shared_ptr<VADODConfiguration> VADODConfigurationHelper::configuration() const {
    {
        std::lock_guard guard(state_->lock);
        if (state_->configuration)
            return state_->configuration;
    }
    // Made on its own first use, the configuration links itself to the shared helper.
    return VADODConfiguration::shareInstance();
}

double VADODConfigurationHelper::incremental() const {
    std::lock_guard guard(state_->lock);
    return state_->incremental;
}

void VADODConfigurationHelper::appDidFinishLaunching() {
    fetchServerTimeIntervalAndSetToConfiguration();
    getDeviceIDAndSetToConfigurationInBackground();
}

void VADODConfigurationHelper::appBecomeActive() {
    // The launch has just fetched the clock: only later activations fetch it again.
    if (!state_->appIsLaunch.exchange(true))
        return;
    fetchServerTimeIntervalAndSetToConfiguration();
}

void VADODConfigurationHelper::fetchServerTimeIntervalAndSetToConfiguration() {
    auto configuration = this->configuration();
    configuration->setTimestampOffset(base::UserDefaults::standard()->doubleForKey(kOffsetKey));

    base::DispatchQueue::named(kTimestampQueue)->async([configuration] {
        auto request = KVSDKGWAPServer::requestWithMethod(kTimestampAPI);
        request->startSynchronous();
        if (request->vadodError) {
            openSDKNSLog("%s %d: server time not fetched, error %s", kFetchName, __LINE__,
                         errorCodeOf(request->vadodError).c_str());
            return;
        }
        const auto reply = request->responseJSON();
        const double seconds =
            reply ? base::jsonDouble(base::jsonObject(*reply, "data"), "t") / 1000 : 0;
        if (!(seconds > 0)) {
            openSDKNSLog("%s %d: server time reply without a time", kFetchName, __LINE__);
            return;
        }
        const double offset = seconds - base::Clock::now();
        configuration->setTimestampOffset(offset);
        auto defaults = base::UserDefaults::standard();
        defaults->setDouble(offset, kOffsetKey);
        defaults->synchronize();
        openSDKNSLog("%s %d: server clock offset %.3f s", kFetchName, __LINE__, offset);
    });
}

void VADODConfigurationHelper::getDeviceIDAndSetToConfigurationInBackground() {
    std::weak_ptr<VADODConfigurationHelper> weak = weak_from_this();
    // The task reaches its queue through the helper: a task that held the queue would be held
    // by it in turn, and neither would go if the task never ran (the program ending first).
    state_->registrationQueue->async([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        auto registered = [weak](const std::optional<std::string>& id) {
            auto self = weak.lock();
            if (!self)
                return;
            if (id && !id->empty()) {
                {
                    std::lock_guard guard(self->state_->lock);
                    self->state_->incremental = 0;
                }
                self->configuration()->setDeviceID(*id);
                return;
            }
            double wait;
            {
                std::lock_guard guard(self->state_->lock);
                wait = self->state_->incremental += kRetryStep;
            }
            openSDKNSLog("%s %d: device registration failed, next try in %.0f s",
                         kRegistrationName, __LINE__, wait);
            base::DispatchQueue::main()->after(wait, [weak] {
                if (auto self = weak.lock())
                    self->getDeviceIDAndSetToConfigurationInBackground();
            });
        };
        if (auto stored = self->configuration()->deviceID(); stored && !stored->empty()) {
            registered(stored);
            return;
        }
        // The pause and the retry waits are timers, so no thread sleeps through them.
        self->state_->registrationQueue->after(kRegistrationPause, [weak, registered] {
            auto self = weak.lock();
            if (!self)
                return;
            registered(self->getDeviceIDFromServer(nullptr));
        });
    });
}

std::optional<std::string> VADODConfigurationHelper::getDeviceIDFromServer(
    std::shared_ptr<VADODErrorResponse>* error) {
    std::lock_guard guard(state_->createDeviceIDLock);
    auto configuration = this->configuration();
    // A registration that ran meanwhile has stored an id.
    if (auto stored = configuration->deviceID(); stored && !stored->empty())
        return stored;

    auto request = KVSDKGWAPServer::requestWithMethod(kNewDeviceIdAPI);
    request->addParam(std::string("4.0"), "v");
    const std::string durable = text(VADODDevice::vadodMacaddress());
    const std::string utdid = text(VADODNetworkSDKUtil::utdid());
    request->addDataParam(durable, "device_global_id");
    request->addDataParam("apple", "c0");
    request->addDataParam(text(VADODDevice::vadodPlatform()), "c1");
    request->addDataParam(utdid.empty() ? UIDeviceVADODIdentifierAddition::installIdentifier() : utdid, "c2");
    request->addDataParam("0987654321", "c3");
    request->addDataParam(durable, "c4");
    request->addDataParam("CPUID", "c5");
    request->addDataParam("SDCARDID", "c6");
    request->addDataParam("true", "new_id_rule");
    std::string oldId = configuration->networkSDKOldDeviceId();
    if (oldId.empty())
        oldId = configuration->oldDeviceId();
    auto defaults = base::UserDefaults::standard();
    if (!oldId.empty())
        request->addDataParam(oldId, "old_device_id");
    else if (defaults->stringForKey(kNewPhoneKey).value_or("").empty())
        request->addDataParam("true", "new_device");

    request->startSynchronous();
    if (request->vadodError) {
        openSDKNSLog("%s %d: device registration failed, error %s", __func__, __LINE__,
                     errorCodeOf(request->vadodError).c_str());
        if (error)
            *error = request->vadodError;
        return std::nullopt;
    }
    const auto reply = request->responseJSON();
    const std::string id =
        reply ? base::jsonString(base::jsonObject(*reply, "data"), "device_id") : std::string();
    if (id.empty()) {
        openSDKNSLog("%s %d: device registration reply without an id", __func__, __LINE__);
        return std::nullopt;
    }
    defaults->setString(kNotFirst, kNewPhoneKey);
    defaults->synchronize();
    openSDKNSLog("%s %d: device registered (id of %zu characters)", __func__, __LINE__,
                 id.size());
    return id;
}
