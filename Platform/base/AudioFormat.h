// Audio stream descriptions shared by the audio stand-ins (input queue, audio files, player).
#pragma once

#include <cstdint>

namespace base {

inline constexpr uint32_t kLinearPcmFormat = 0x6C70636D;  // "lpcm"
inline constexpr uint32_t kSignedIntegerFlag = 4;
inline constexpr uint32_t kPackedFlag = 8;

struct AudioStreamFormat {
    double sampleRate = 0;
    uint32_t formatID = 0;
    uint32_t formatFlags = 0;
    uint32_t bytesPerPacket = 0;
    uint32_t framesPerPacket = 0;
    uint32_t bytesPerFrame = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;
    uint32_t reserved = 0;
    bool operator==(const AudioStreamFormat&) const = default;
};

// The voice format of the phone's microphone: 8 kHz mono signed 16-bit packed PCM.
constexpr AudioStreamFormat voicePcmFormat() {
    return {8000, kLinearPcmFormat, kSignedIntegerFlag | kPackedFlag, 2, 1, 2, 1, 16, 0};
}

}  // namespace base
