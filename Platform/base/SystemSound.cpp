#include "base/SystemSound.h"

#include "base/TestingReset.h"

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

namespace base {

namespace {

struct Sounds {
    std::mutex lock;
    std::vector<PlayedSound> played;
    std::map<uint32_t, std::string> created;  // number -> name
    uint32_t next = 0x10000;
};

Sounds& sounds() {
    static Sounds state;
    return state;
}

std::string nameOf(uint32_t soundID, const Sounds& state) {
    if (soundID == kSystemSoundIDVibrate)
        return "vibrate";
    if (auto found = state.created.find(soundID); found != state.created.end())
        return found->second;
    return "system " + std::to_string(soundID);
}

}  // namespace

void playSystemSound(uint32_t soundID) {
    Sounds& state = sounds();
    std::lock_guard guard(state.lock);
    state.played.push_back({soundID, nameOf(soundID, state)});
}

uint32_t createSystemSoundID(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char magic[4] = {};
    if (!file.read(magic, sizeof magic))
        return 0;
    if (std::memcmp(magic, "RIFF", 4) != 0 && std::memcmp(magic, "caff", 4) != 0 &&
        std::memcmp(magic, "FORM", 4) != 0)
        return 0;
    const size_t slash = path.find_last_of('/');
    Sounds& state = sounds();
    std::lock_guard guard(state.lock);
    const uint32_t id = state.next++;
    state.created[id] = slash == std::string::npos ? path : path.substr(slash + 1);
    return id;
}

void disposeSystemSoundID(uint32_t soundID) {
    Sounds& state = sounds();
    std::lock_guard guard(state.lock);
    state.created.erase(soundID);
}

void playSystemSoundNamed(const std::string& name) {
    Sounds& state = sounds();
    std::lock_guard guard(state.lock);
    state.played.push_back({0, name});
}

void resetSystemSoundsForTesting() {
    Sounds& state = sounds();
    std::lock_guard guard(state.lock);
    state.played.clear();
    state.created.clear();
}

std::vector<uint32_t> playedSystemSounds() {
    Sounds& state = sounds();
    std::lock_guard guard(state.lock);
    std::vector<uint32_t> ids;
    for (const auto& sound : state.played)
        if (sound.soundID != 0)
            ids.push_back(sound.soundID);
    return ids;
}

std::vector<PlayedSound> playedSounds() {
    Sounds& state = sounds();
    std::lock_guard guard(state.lock);
    return state.played;
}

}  // namespace base
