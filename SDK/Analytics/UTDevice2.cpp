#include "SDK/Analytics/UTDevice2.h"

#include <algorithm>
#include <cstdio>

#include "SDK/Analytics/UTDataSyncHelper.h"
#include "SDK/Analytics/UTDeviceInfo.h"
#include "SDK/Analytics/UTPersistentConf.h"
#include "SDK/Analytics/UTUTDID.h"
#include "SDK/Analytics/UTUtils.h"
#include "base/Base64.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/Digest.h"
#include "base/Random.h"
#include "base/UserDefaults.h"

namespace {

std::optional<std::string> utf8Entry(const UTPersistentConf& conf, const std::string& key) {
    auto value = conf.objectForKey(key);
    if (!value) return std::nullopt;
    auto bytes = base::dataFromJson(*value);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

base::Json bytesOf(const std::string& text) {
    return base::jsonFromData(base::Data(text.begin(), text.end()));
}

std::optional<std::string> idTextOf(UTUTDID& store, const std::optional<base::Data>& packed) {
    if (!packed) return std::nullopt;
    auto record = store.dePackUtdid(*packed);
    if (!record) return std::nullopt;
    return base::base64Encode(*record);
}

// The start-up reconciliation of the device id with the configuration's copy under "c" and
// the older SDK's record; sets the record's id and answers the pending value for "c".
std::optional<base::Data> reconcileUtdid(UTPersistentConf& conf, UTDeviceInfo& info) {
    UTUTDID store;
    const auto defaultsCopy = store.preReadUTDID();
    std::optional<std::string> current = idTextOf(store, defaultsCopy);
    std::optional<base::Data> pending;

    auto stored = conf.objectForKey("c");
    if (auto bytes = stored ? base::dataFromJson(*stored) : std::nullopt) {
        auto confId = idTextOf(store, bytes);
        if (!current && confId) {
            current = confId;
            store.checkAndSave(*confId);
        } else if (current) {
            pending = defaultsCopy;
        }
    }
    if (!current) {
        auto older = UTDataSyncHelper::syncDeviceInfo();
        if (older && older->utdid && !older->utdid->empty()) {
            if (auto packed = store.checkAndSave(*older->utdid)) {
                current = older->utdid;
                pending = packed;
            }
        }
    }
    if (!current) {
        auto made = store.value();
        if (made && !made->empty()) {
            current = made;
            pending = store.checkAndSave(*made);
        }
    } else {
        store.checkAndSave(*current);
    }
    info.setMUtdid(current.value_or(""));
    return pending;
}

}  // namespace

std::shared_ptr<UTDeviceInfo> UTDevice2::getDevice(const std::shared_ptr<UTPersistentConf>& conf) {
    auto info = std::make_shared<UTDeviceInfo>();
    const auto facts = base::Device::current();
    info->setMOsName(facts.systemName.empty() ? "-" : facts.systemName);
    info->setMBrand("Apple");

    if (conf) {
        bool made = false;
        std::string imei;
        if (auto stored = utf8Entry(*conf, "a"); stored && !stored->empty()) {
            imei = *stored;
        } else {
            auto older = UTDataSyncHelper::syncDeviceInfo();
            if (older && older->deviceId && !older->deviceId->empty() && *older->deviceId != "-")
                imei = *older->deviceId;
            else
                imei = uniqueGlobalDeviceIdentifier();
            made = true;
        }
        std::string imsi;
        if (auto stored = utf8Entry(*conf, "b"); stored && !stored->empty() && *stored != "-") {
            imsi = *stored;
        } else {
            imsi = uniqueGlobalAdvertisingIdentifier().value_or("-");
            made = true;
        }
        info->setMImei(imei);
        info->setMImsi(imsi);
        const auto pending = reconcileUtdid(*conf, *info);
        if (made) {
            conf->setObject(bytesOf(imei), "a");
            conf->setObject(bytesOf(imsi), "b");
        }
        if (pending) conf->setObject(base::jsonFromData(*pending), "c");
        if (made || pending) conf->commit();
    } else {
        info->setMImsi("-");
        info->setMImei("");
        info->setMUtdid("");
    }
    info->setMDeviceId(info->mImei().value_or(""));

    info->setMDebugId(debugId());
    info->setMResolution(resolution());
    const std::string appVersion = [] {
        auto value = base::Bundle::version();
        return value.empty() ? std::string("-") : value;
    }();
    info->setMAppVersion(appVersion);
    info->setMOsVersion(facts.systemVersion);
    info->setMDeviceModel(platform().value_or("-"));

    if (facts.carrier) {
        auto orDash = [](const std::optional<std::string>& text) {
            return text && !text->empty() ? *text : std::string("-");
        };
        info->setMCarrier(orDash(facts.carrier->carrierName));
        info->setMCountry(orDash(facts.carrier->isoCountryCode));
    }

    switch (UTTelephony::networkStatus()) {
        case UTTelephony::kReachableViaWiFi:
            info->setMAccess("WiFi");
            info->setMAccessSubType("Unknown");
            break;
        case UTTelephony::kReachableViaWWAN: info->setMAccess("2G/3G"); break;
        default: info->setMAccess("Unknown"); break;
    }

    if (auto languages = base::UserDefaults::standard()->arrayForKey("AppleLanguages");
        languages && !languages->empty() && (*languages)[0].is_string())
        info->setMLanguage((*languages)[0].get<std::string>());
    if (auto machine = getMachineInfo()) info->setMCpu(*machine);
    return info;
}

std::optional<std::string> UTDevice2::platform() {
    auto machine = base::Device::current().machine;
    if (machine.empty()) return std::nullopt;
    return machine;
}

std::optional<std::string> UTDevice2::getMachineInfo() { return platform(); }

std::string UTDevice2::resolution() {
    const auto facts = base::Device::current();
    double longSide = std::max(facts.screenWidth, facts.screenHeight);
    double shortSide = std::min(facts.screenWidth, facts.screenHeight);
    int longPixels = static_cast<int>(longSide);
    int shortPixels = static_cast<int>(shortSide);
    if (facts.screenScale > 0) {
        longPixels = static_cast<int>(static_cast<double>(longPixels) * facts.screenScale);
        shortPixels = static_cast<int>(static_cast<double>(shortPixels) * facts.screenScale);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d*%d", longPixels, shortPixels);
    return text;
}

std::optional<std::string> UTDevice2::uniqueGlobalAdvertisingIdentifier() {
    if (UTUtils::compareSystemVersion(60000) == -1) return std::nullopt;
    const auto facts = base::Device::current();
    if (!facts.advertisingTrackingEnabled) return std::nullopt;
    return facts.advertisingIdentifier;
}

std::optional<std::string> UTDevice2::macAddress() {
    const auto mac = base::Device::current().macAddress;
    if (!mac) return std::nullopt;
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", (*mac)[0], (*mac)[1],
                  (*mac)[2], (*mac)[3], (*mac)[4], (*mac)[5]);
    return std::string(text);
}

std::string UTDevice2::getUniqueID() {
    base::Data bytes;
    for (int i = 0; i < 4; ++i) {
        uint32_t value = UTUtils::nextInt() % 4294967295u;
        const auto* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof value);
    }
    return base::base64Encode(bytes);
}

std::string UTDevice2::uniqueGlobalDeviceIdentifier() {
    auto mac = macAddress();
    if (!mac) return getUniqueID();
    return base::sha1Hex(*mac);
}

std::string UTDevice2::debugId() {
    auto mac = macAddress();
    if (!mac) return "";
    std::string upper = *mac;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return base::base64Encode(base::md5(upper));
}
