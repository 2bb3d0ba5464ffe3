#include "UI/MyCenter/ZDSettingManager.h"

#include "base/UserDefaults.h"

int64_t ZDSettingManager::getImageQuality() {
    return base::UserDefaults::standard()->integerForKey(kImageQualityKey);
}

void ZDSettingManager::setImageQuality(int64_t quality) {
    base::UserDefaults::standard()->setInteger(quality, kImageQualityKey);
}
