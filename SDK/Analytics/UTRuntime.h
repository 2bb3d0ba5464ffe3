// The analytics runtime: creates every member of the SDK, wires them together and drives
// them through one life cycle. Only the engine calls create, preInit, init_, preUninit and
// uninit, in that order; switchBackground/switchForeground come from the executor.
//
// create:    variables, soft configuration, exec proxy (pre-started: executor and API
//            queue, dispatching off), module manager.
// preInit:   NO for an empty app key. Otherwise creates the hard configuration, UTMethods,
//            protocol, URL wrapper, tracer, session, exception reporter; then the data
//            uploader; adds them to the manager in the order exception reporter, hard
//            configuration, UTMethods, URL wrapper, online-configuration manager,
//            protocol, record manager, session, tracer, data uploader, system hooks;
//            pre-starts them; assembles the device record; applies the "DD" user default.
// init_:     adds the exec proxy as the last module and starts every module.
// preUninit: pre-stops every module (reverse order).
// uninit:    stops every module (reverse order; the exec proxy first, which drains the API
//            queue), drains the queue once more and releases the members.
//
// The crash handler is switched on at create and off at the engine's stop.
//
// Contract: the accessors may be called from any thread (each member read is locked and
// answers a shared_ptr copy, null when the member does not exist). Modules hold the runtime
// weakly; the engine owns it.
#pragma once

#include <memory>
#include <mutex>

class UTExecProxy;
class UTSoftConfig;
class UTTracer;
class UTProtocol;
class UTUrlWrapper;
class UTOnlineConfManager;
class UTVariables;
class UTDeviceInfo;
class UTSession;
class UTDataUploader;
class UTHardConfig;
class UTMethods;
class UTSystemHooks;
class UTModuleManager;
class UTExcptionReporter;

class UTRuntime : public std::enable_shared_from_this<UTRuntime> {
public:
    UTRuntime() = default;
    ~UTRuntime();
    UTRuntime(const UTRuntime&) = delete;
    UTRuntime& operator=(const UTRuntime&) = delete;

    void create();
    bool preInit();
    void init_();
    void preUninit();
    void uninit();

    void switchBackground();
    void switchForeground();
    void onCrashOccurred();

    std::shared_ptr<UTExecProxy> mExecProxy() const;
    std::shared_ptr<UTSoftConfig> mSoftConfig() const;
    std::shared_ptr<UTTracer> mTracer() const;
    std::shared_ptr<UTProtocol> mProtocol() const;
    std::shared_ptr<UTUrlWrapper> mUrlWrapper() const;
    std::shared_ptr<UTOnlineConfManager> onlineConfManager() const;
    std::shared_ptr<UTVariables> mVariables() const;
    std::shared_ptr<UTDeviceInfo> mDeviceInfo() const;
    std::shared_ptr<UTSession> mSession() const;
    std::shared_ptr<UTDataUploader> mDataUploader() const;
    std::shared_ptr<UTHardConfig> mHardConfig() const;
    std::shared_ptr<UTMethods> mMethods() const;
    std::shared_ptr<UTSystemHooks> mSystemHooks() const;
    std::shared_ptr<UTModuleManager> mModuleManager() const;
    std::shared_ptr<UTExcptionReporter> mExceptionReporter() const;

    // Plain getters of the first two members (same value as the accessors).
    std::shared_ptr<UTExecProxy> getMExecProxy() const { return mExecProxy(); }
    std::shared_ptr<UTSoftConfig> getMSoftConfig() const { return mSoftConfig(); }

private:
    mutable std::mutex membersLock_;
    std::shared_ptr<UTExecProxy> mExecProxy_;
    std::shared_ptr<UTSoftConfig> mSoftConfig_;
    std::shared_ptr<UTTracer> mTracer_;
    std::shared_ptr<UTProtocol> mProtocol_;
    std::shared_ptr<UTUrlWrapper> mUrlWrapper_;
    std::shared_ptr<UTOnlineConfManager> onlineConfManager_;
    std::shared_ptr<UTVariables> mVariables_;
    std::shared_ptr<UTDeviceInfo> mDeviceInfo_;
    std::shared_ptr<UTSession> mSession_;
    std::shared_ptr<UTDataUploader> mDataUploader_;
    std::shared_ptr<UTHardConfig> mHardConfig_;
    std::shared_ptr<UTMethods> mMethods_;
    std::shared_ptr<UTSystemHooks> mSystemHooks_;
    std::shared_ptr<UTModuleManager> mModuleManager_;
    std::shared_ptr<UTExcptionReporter> mExceptionReporter_;
};
