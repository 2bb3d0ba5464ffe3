// System sounds: short alert sounds the system plays by number, and the vibrate alert.
//
// Contract: any thread; nothing is heard on this platform. Every sound asked for is recorded
// in order for the test side to read.
#pragma once

#include <cstdint>
#include <vector>

namespace base {

// The number of the vibrate alert.
inline constexpr uint32_t kSystemSoundIDVibrate = 4095;

void playSystemSound(uint32_t soundID);

// --- test side ------------------------------------------------------------------------------
std::vector<uint32_t> playedSystemSounds();

}  // namespace base
