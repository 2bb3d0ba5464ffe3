#include "Assist/ZDAudioManager.h"

#include "Assist/TestingReset.h"
#include "base/Bundle.h"
#include "base/SystemSound.h"

namespace {

std::shared_ptr<ZDAudioManager>& sharedAudioManager() {
    static std::shared_ptr<ZDAudioManager> manager;
    return manager;
}

}  // namespace

std::shared_ptr<ZDAudioManager> ZDAudioManager::sharedInstance() {
    auto& manager = sharedAudioManager();
    if (!manager) manager = std::make_shared<ZDAudioManager>();
    return manager;
}

void ZDAudioManager::playNotifySound(const std::string& fileName) {
    auto known = soundIds_.find(fileName);
    if (known == soundIds_.end()) {
        const std::string path = base::Bundle::pathForResource(fileName);
        const uint32_t made = path.empty() ? 0 : base::createSystemSoundID(path);
        if (made == 0) return;
        known = soundIds_.emplace(fileName, made).first;
    }
    base::playSystemSound(known->second);
}

void resetZDAudioManagerForTesting() { sharedAudioManager().reset(); }
