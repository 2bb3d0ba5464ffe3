// Plays sounds of the app's package as system sounds: each file is made into a system sound
// on its first use and kept under its name.
//
// Contract: main thread only. One shared instance.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ZDAudioManager final {
public:
    static std::shared_ptr<ZDAudioManager> sharedInstance();

    // playNotifySound: the package's sound file (name with extension); nothing for a file the
    // package lacks or that is no sound.
    void playNotifySound(const std::string& fileName);

private:
    std::map<std::string, uint32_t> soundIds_;
};
