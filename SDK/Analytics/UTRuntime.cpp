#include "SDK/Analytics/UTRuntime.h"

#include "SDK/Analytics/KVSecretHelper.h"
#include "SDK/Analytics/UTCrashHandler.h"
#include "SDK/Analytics/UTDataUploader.h"
#include "SDK/Analytics/UTDevice2.h"
#include "SDK/Analytics/UTDeviceInfo.h"
#include "SDK/Analytics/UTExcptionReporter.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTHardConfig.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTMethods.h"
#include "SDK/Analytics/UTModuleManager.h"
#include "SDK/Analytics/UTOnlineConfBusinesses.h"
#include "SDK/Analytics/UTOnlineConfManager.h"
#include "SDK/Analytics/UTProtocol.h"
#include "SDK/Analytics/UTRecordManager.h"
#include "SDK/Analytics/UTSession.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "SDK/Analytics/UTStringUtils.h"
#include "SDK/Analytics/UTSystemHooks.h"
#include "SDK/Analytics/UTTracer.h"
#include "SDK/Analytics/UTUrlWrapper.h"
#include "SDK/Analytics/UTVariables.h"
#include "base/UserDefaults.h"
#include "net/UrlParts.h"

namespace {

// A debug upload URL is followed only when it points at the configured collector (same
// scheme and host): a stored value must not send the uploads anywhere else.
bool isAllowedDebugUrl(const std::string& url, const std::string& configuredUrl) {
    const auto wanted = net::splitUrl(url);
    const auto configured = net::splitUrl(configuredUrl);
    return !wanted.host.empty() && wanted.host == configured.host &&
           wanted.scheme == configured.scheme;
}

}  // namespace

UTRuntime::~UTRuntime() = default;

#define UT_RUNTIME_ACCESSOR(Type, Name)              \
    std::shared_ptr<Type> UTRuntime::Name() const {  \
        std::lock_guard guard(membersLock_);         \
        return Name##_;                              \
    }

UT_RUNTIME_ACCESSOR(UTExecProxy, mExecProxy)
UT_RUNTIME_ACCESSOR(UTSoftConfig, mSoftConfig)
UT_RUNTIME_ACCESSOR(UTTracer, mTracer)
UT_RUNTIME_ACCESSOR(UTProtocol, mProtocol)
UT_RUNTIME_ACCESSOR(UTUrlWrapper, mUrlWrapper)
UT_RUNTIME_ACCESSOR(UTOnlineConfManager, onlineConfManager)
UT_RUNTIME_ACCESSOR(UTVariables, mVariables)
UT_RUNTIME_ACCESSOR(UTDeviceInfo, mDeviceInfo)
UT_RUNTIME_ACCESSOR(UTSession, mSession)
UT_RUNTIME_ACCESSOR(UTDataUploader, mDataUploader)
UT_RUNTIME_ACCESSOR(UTHardConfig, mHardConfig)
UT_RUNTIME_ACCESSOR(UTMethods, mMethods)
UT_RUNTIME_ACCESSOR(UTSystemHooks, mSystemHooks)
UT_RUNTIME_ACCESSOR(UTModuleManager, mModuleManager)
UT_RUNTIME_ACCESSOR(UTExcptionReporter, mExceptionReporter)

#undef UT_RUNTIME_ACCESSOR

void UTRuntime::create() {
    auto self = shared_from_this();
    auto proxy = std::make_shared<UTExecProxy>();
    auto manager = std::make_shared<UTModuleManager>();
    {
        std::lock_guard guard(membersLock_);
        mVariables_ = std::make_shared<UTVariables>();
        mSoftConfig_ = std::make_shared<UTSoftConfig>();
        mExecProxy_ = proxy;
        mModuleManager_ = manager;
    }
    proxy->setMRuntime(self);
    proxy->preStart();
    manager->setMRuntime(self);
    // A crash of the last run becomes its event now (queued until the start), before the
    // handler opens a fresh record file.
    UTCrashHandler::commitPendingCrash(proxy);
    UTCrashHandler::enableCrashHandler(true);
}

bool UTRuntime::preInit() {
    auto softConfig = mSoftConfig();
    if (!softConfig) return false;
    if (softConfig->mIsSecuritySDKSupport()) softConfig->setMAppKey(KVSecretHelper::appKey());
    if (UTStringUtils::isEmpty(softConfig->mAppKey())) {
        UTLogger::e(1, "Fatal Error", "Appkey can't be empty.");
        return false;
    }

    auto hardConfig = std::make_shared<UTHardConfig>();
    auto methods = std::make_shared<UTMethods>();
    auto protocol = std::make_shared<UTProtocol>();
    auto urlWrapper = std::make_shared<UTUrlWrapper>();
    auto tracer = std::make_shared<UTTracer>();
    auto session = std::make_shared<UTSession>();
    auto reporter = std::make_shared<UTExcptionReporter>();
    auto onlineConf = std::make_shared<UTOnlineConfManager>();
    onlineConf->addConfBusiness(std::make_shared<UTRealTimeDebugBusiness>());
    onlineConf->addConfBusiness(std::make_shared<UTNetworkTimestampBusiness>());
    onlineConf->addConfBusiness(tracer);
    onlineConf->addConfBusiness(std::make_shared<UTGrayReleaseBusiness>());
    auto uploader = std::make_shared<UTDataUploader>();
    auto systemHooks = std::make_shared<UTSystemHooks>();
    std::shared_ptr<UTModuleManager> manager;
    {
        std::lock_guard guard(membersLock_);
        mHardConfig_ = hardConfig;
        mMethods_ = methods;
        mProtocol_ = protocol;
        mUrlWrapper_ = urlWrapper;
        mTracer_ = tracer;
        mSession_ = session;
        mExceptionReporter_ = reporter;
        onlineConfManager_ = onlineConf;
        mDataUploader_ = uploader;
        mSystemHooks_ = systemHooks;
        manager = mModuleManager_;
    }
    if (!manager) return false;
    manager->addModule(reporter);
    manager->addModule(hardConfig);
    manager->addModule(methods);
    manager->addModule(urlWrapper);
    manager->addModule(onlineConf);
    manager->addModule(protocol);
    manager->addModule(protocol->mRecordManager());
    manager->addModule(session);
    manager->addModule(tracer);
    manager->addModule(uploader);
    manager->addModule(systemHooks);
    manager->preStart();

    auto deviceInfo = UTDevice2::getDevice(hardConfig->mDevicePersistentConfig());
    {
        std::lock_guard guard(membersLock_);
        mDeviceInfo_ = deviceInfo;
    }
    auto variables = mVariables();
    if (variables && deviceInfo->mAccess() == std::optional<std::string>("2G/3G"))
        variables->setMIs2G_3G(true);

    if (auto stored = base::UserDefaults::standard()->dataForKey("DD"); stored && variables) {
        const std::string url(stored->begin(), stored->end());
        if (!url.empty() && isAllowedDebugUrl(url, variables->mUploadUrl())) {
            variables->setMRealTimeDebug(true);
            variables->setMUploadUrl(url);
        }
    }
    return true;
}

void UTRuntime::init_() {
    auto manager = mModuleManager();
    if (!manager) return;
    manager->addModule(mExecProxy());
    manager->start();
}

void UTRuntime::preUninit() {
    if (auto manager = mModuleManager()) manager->preStop();
}

void UTRuntime::uninit() {
    if (auto manager = mModuleManager()) manager->stop();
    // Whatever a stop hook queued still runs before the members go.
    if (auto proxy = mExecProxy()) proxy->waitingForDispatchComplete();

    // Taken out under the lock and released outside it, in the runtime's order, so that a
    // member's destructor may still read the runtime.
    std::shared_ptr<void> members[15];
    {
        std::lock_guard guard(membersLock_);
        members[0] = std::move(mModuleManager_);
        members[1] = std::move(mExceptionReporter_);
        members[2] = std::move(mExecProxy_);
        members[3] = std::move(mSoftConfig_);
        members[4] = std::move(mTracer_);
        members[5] = std::move(mProtocol_);
        members[6] = std::move(mUrlWrapper_);
        members[7] = std::move(onlineConfManager_);
        members[8] = std::move(mVariables_);
        members[9] = std::move(mDeviceInfo_);
        members[10] = std::move(mSession_);
        members[11] = std::move(mDataUploader_);
        members[12] = std::move(mHardConfig_);
        members[13] = std::move(mMethods_);
        members[14] = std::move(mSystemHooks_);
    }
    for (auto& member : members) member.reset();
}

void UTRuntime::switchBackground() {
    if (auto manager = mModuleManager()) manager->switchBackground();
}

void UTRuntime::switchForeground() {
    if (auto manager = mModuleManager()) manager->switchForeground();
}

void UTRuntime::onCrashOccurred() {
    if (auto manager = mModuleManager()) manager->crashOccurred();
}
