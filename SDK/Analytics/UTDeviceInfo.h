// The analytics device record: seventeen texts describing the phone, the app and the
// network, assembled once per start by UTDevice2::getDevice and read afterwards by the
// session header and the signed URLs. A field that was never set is nullopt (the readers
// write "-" for it); a field may also hold a text that is empty.
//
// Contract: any thread; each field is read and written under the record's lock.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#define UT_DEVICE_INFO_FIELD(Name, Setter)                                        \
public:                                                                     \
    std::optional<std::string> Name() const {                               \
        std::lock_guard guard(lock_);                                       \
        return Name##_;                                                     \
    }                                                                       \
    void Setter(std::optional<std::string> value) {                         \
        std::lock_guard guard(lock_);                                       \
        Name##_ = std::move(value);                                         \
    }                                                                       \
                                                                            \
private:                                                                    \
    std::optional<std::string> Name##_;

class UTDeviceInfo final {
    UT_DEVICE_INFO_FIELD(mOsName, setMOsName)
    UT_DEVICE_INFO_FIELD(mBrand, setMBrand)
    UT_DEVICE_INFO_FIELD(mImei, setMImei)
    UT_DEVICE_INFO_FIELD(mImsi, setMImsi)
    UT_DEVICE_INFO_FIELD(mUtdid, setMUtdid)
    UT_DEVICE_INFO_FIELD(mDeviceId, setMDeviceId)
    UT_DEVICE_INFO_FIELD(mDebugId, setMDebugId)
    UT_DEVICE_INFO_FIELD(mResolution, setMResolution)
    UT_DEVICE_INFO_FIELD(mAppVersion, setMAppVersion)
    UT_DEVICE_INFO_FIELD(mOsVersion, setMOsVersion)
    UT_DEVICE_INFO_FIELD(mDeviceModel, setMDeviceModel)
    UT_DEVICE_INFO_FIELD(mCarrier, setMCarrier)
    UT_DEVICE_INFO_FIELD(mCountry, setMCountry)
    UT_DEVICE_INFO_FIELD(mAccess, setMAccess)
    UT_DEVICE_INFO_FIELD(mAccessSubType, setMAccessSubType)
    UT_DEVICE_INFO_FIELD(mLanguage, setMLanguage)
    UT_DEVICE_INFO_FIELD(mCpu, setMCpu)

private:
    mutable std::mutex lock_;
};

#undef UT_DEVICE_INFO_FIELD
