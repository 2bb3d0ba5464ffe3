#include "SDK/Analytics/UTHardConfig.h"

#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTPersistentConf.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSoftConfig.h"

std::shared_ptr<UTPersistentConf> UTHardConfig::mCommonPersistentConfig() const {
    std::lock_guard guard(lock_);
    return common_;
}

std::shared_ptr<UTPersistentConf> UTHardConfig::mDevicePersistentConfig() const {
    std::lock_guard guard(lock_);
    return device_;
}

void UTHardConfig::saveConfig() {
    auto device = mDevicePersistentConfig();
    auto common = mCommonPersistentConfig();
    if (device)
        device->commit();
    if (common)
        common->commit();
}

void UTHardConfig::onPreStart() {
    auto device = UTPersistentConf::initWithIdentifier("Pelmo");
    if (device)
        device->setMAlwaysSyncWhenCommit(true);
    std::shared_ptr<UTPersistentConf> common;
    auto runtime = mRuntime();
    auto softConfig = runtime ? runtime->mSoftConfig() : nullptr;
    auto appKey = softConfig ? softConfig->mAppKey() : std::nullopt;
    if (appKey && !appKey->empty())
        common = UTPersistentConf::initWithIdentifier("K_" + *appKey);
    std::lock_guard guard(lock_);
    device_ = std::move(device);
    common_ = std::move(common);
}

void UTHardConfig::onSwitchBackground() {
    UTLogger::d(1, "UTHardConfig", "onSwitchBackground");
    saveConfig();
}

void UTHardConfig::onStop() {
    UTLogger::d(1, "UTHardConfig", "onStop");
    saveConfig();
}
