// The analytics SDK's two persistent configurations: the device configuration "Pelmo"
// (device identifiers, written on every commit) and the common one "K_<app key>" ("IDX",
// "NK", "DSC"). Both are opened at pre-start and committed on every background switch and
// at stop.
//
// Contract: any thread; the configurations take their own lock ("S_READ_WRITE_LOCK").
// Either configuration is null before pre-start (and the common one without an app key).
#pragma once

#include <memory>
#include <mutex>

#include "SDK/Analytics/UTModule.h"

class UTPersistentConf;

class UTHardConfig : public UTRuntimeModule {
public:
    std::shared_ptr<UTPersistentConf> mCommonPersistentConfig() const;
    std::shared_ptr<UTPersistentConf> mDevicePersistentConfig() const;

    // Commits the device configuration, then the common one.
    void saveConfig();

protected:
    void onPreStart() override;
    void onSwitchBackground() override;
    void onStop() override;

private:
    mutable std::mutex lock_;
    std::shared_ptr<UTPersistentConf> common_;
    std::shared_ptr<UTPersistentConf> device_;
};
