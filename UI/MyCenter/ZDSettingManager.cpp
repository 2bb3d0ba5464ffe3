#include "UI/MyCenter/ZDSettingManager.h"

#include <memory>

#include "Assist/ZDImageQualityStrategy.h"
#include "Assist/ZDURLCache.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "base/UserDefaults.h"

namespace {

std::shared_ptr<base::UserDefaults> defaults() { return base::UserDefaults::standard(); }

int storedInteger(const char* key, int absent) {
    auto store = defaults();
    return store->objectForKey(key).is_null() ? absent : static_cast<int>(store->integerForKey(key));
}

std::string storedText(const char* key) {
    const base::Json value = defaults()->objectForKey(key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace

int ZDSettingManager::getImageQuality() { return storedInteger(kImageQualityKey, 0); }

void ZDSettingManager::setImageQuality(int quality) {
    if (quality == 2) {
        KVSDKEX::setHighResolutionMode(false);
        ZDURLCache::sharedCache()->setImageQualityStrategy(std::make_shared<ZDWebPImageQualityStrategy>());
    } else {
        KVSDKEX::setHighResolutionMode(true);
        ZDURLCache::sharedCache()->setImageQualityStrategy(nullptr);
    }
    defaults()->setInteger(quality, kImageQualityKey);
}

bool ZDSettingManager::getPushStatus() {
    auto store = defaults();
    return store->objectForKey(kPushStatusKey).is_null() || store->boolForKey(kPushStatusKey);
}

void ZDSettingManager::setPushStatus(bool on) { defaults()->setBool(on, kPushStatusKey); }

int ZDSettingManager::getPushStartTime() { return storedInteger(kPushStartKey, 0); }

void ZDSettingManager::setPushStartTime(int hour) { defaults()->setInteger(hour, kPushStartKey); }

int ZDSettingManager::getPushEndTime() { return storedInteger(kPushEndKey, 23); }

void ZDSettingManager::setPushEndTime(int hour) { defaults()->setInteger(hour, kPushEndKey); }

std::string ZDSettingManager::getSinaWeiboAccount() { return storedText(kSinaAccountKey); }

void ZDSettingManager::setSinaWeiboAccount(const std::string& name) {
    defaults()->setString(name, kSinaAccountKey);
    defaults()->synchronize();
}

std::string ZDSettingManager::getTXWeiboAccount() { return storedText(kTXAccountKey); }

void ZDSettingManager::setTXWeiboAccount(const std::string& nick) {
    defaults()->setString(nick, kTXAccountKey);
    defaults()->synchronize();
}
