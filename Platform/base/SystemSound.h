// System sounds: short alert sounds the system plays by number, sounds of the app's package
// made into system sounds, and the vibrate alert.
//
// Contract: any thread; nothing is heard on this platform. Every sound played is recorded in
// order, with its name, for the test side and the device page's log to read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace base {

// The number of the vibrate alert.
inline constexpr uint32_t kSystemSoundIDVibrate = 4095;

void playSystemSound(uint32_t soundID);

// A sound file (a WAV, CAF or AIFF file of the package) made into a system sound: its number,
// or 0 when the file cannot be read or is not a sound. The name it plays under is the file's
// name.
uint32_t createSystemSoundID(const std::string& path);
void disposeSystemSoundID(uint32_t soundID);
// The system plays a sound by name (a notification's sound); "default" is its own.
void playSystemSoundNamed(const std::string& name);

// --- test side ------------------------------------------------------------------------------
struct PlayedSound {
    uint32_t soundID = 0;  // 0 for a sound played by name
    std::string name;      // the file's name, the name played, or "vibrate" / "system N"
};
std::vector<uint32_t> playedSystemSounds();
std::vector<PlayedSound> playedSounds();

}  // namespace base
