#include "base/SystemSound.h"

#include "base/TestingReset.h"

#include <mutex>

namespace base {

namespace {

std::mutex& soundLock() {
    static std::mutex lock;
    return lock;
}

std::vector<uint32_t>& played() {
    static std::vector<uint32_t> sounds;
    return sounds;
}

}  // namespace

void playSystemSound(uint32_t soundID) {
    std::lock_guard guard(soundLock());
    played().push_back(soundID);
}

void resetSystemSoundsForTesting() {
    std::lock_guard guard(soundLock());
    played().clear();
}

std::vector<uint32_t> playedSystemSounds() {
    std::lock_guard guard(soundLock());
    return played();
}

}  // namespace base
